// The text rules of the browser bridge, each as a table of the cases that decide it.

#include <gtest/gtest.h>

#include <string>

#include "browser/BrowserText.h"
#include "render/DevToolsClient.h"
#include "platform/AssociatedProgram.h"

namespace pagoro {
namespace {

// The two limits count differently. The start marker must begin within the first 255 characters,
// and the text after it is searched for the end marker only within the characters looked at. A
// missing end marker gives an empty result, while an empty end marker means there is none to find
// and returns up to 254 characters.
TEST(BrowserTextTest, GetBetweenTakesTheTextBetweenMarkersWithinItsByteLimits) {
    struct Case {
        std::string text, start, end, expected;
    };
    // Longer than both limits, so the rows built from it can only pass if the limit applies: with
    // an end marker behind it the answer is empty, without one it is cut to 254.
    const std::string x300(300, 'x');
    const Case cases[] = {
        {"Program - [Page title]", "[", "]", "Page title"},
        {"\"http://a.example/p.htm\",\"Title\",\"\"", "\"", "\"", "http://a.example/p.htm"},
        {"\"http://a.example/p.htm\",\"Title\",\"\"", ",\"", "\"", "Title"},
        {"abc", "", "c", "ab"},           // no start marker: from the beginning
        {"abc", "x", "c", ""},            // start marker missing
        {"a[bc", "[", "]", ""},           // end marker missing
        {"[" + x300 + "]", "[", "]", ""},  // end marker beyond the 255 characters looked at
        {std::string(254, 'y') + "[ab]", "[", "]", "ab"},  // start marker at the 255th character
        {std::string(255, 'y') + "[ab]", "[", "]", ""},    // and one further
        {x300, "", "", std::string(254, 'x')},             // no end marker: the first 254
    };
    // Only the first 40 characters go into the failure message, since some rows run to 300
    // characters and more.
    for (const Case& c : cases)
        EXPECT_EQ(getBetween(c.text, c.start, c.end), c.expected) << c.text.substr(0, 40) << " / " << c.start;
}

// Each row holds one rule. The protocol is put in lower case but the host keeps its case, a bare
// host gets a closing slash, and a leading // only lacks "http:". Text with neither protocol nor
// // counts as a path behind an empty host, hence the three slashes. mailto: stays untouched, %20
// stays encoded, and a // inside a query is not taken for the start of a host.
TEST(BrowserTextTest, NormalizeBrowserURLCompletesProtocolAndHostPart) {
    const std::pair<std::string, std::string> cases[] = {
        {"mailto:Someone@Example.com", "mailto:Someone@Example.com"},
        {"host/page.htm", "http:///host/page.htm"},
        {"file:///home/u/a%20b.htm", "file:///home/u/a%20b.htm"},
        {"HTTP://Example.com/A.htm", "http://Example.com/A.htm"},
        {"http://host", "http://host/"},
        {"//host/x.htm", "http://host/x.htm"},
        {"https://a.example/c?d=//e", "https://a.example/c?d=//e"},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(normalizeBrowserURL(url), expected) << url;
}

TEST(BrowserTextTest, ServiceNameTitleProgramAndFamily) {
    // The name ends at the first dot, not the last: "my.browser.exe" gives "my", not "my.browser".
    EXPECT_EQ(browserServiceName("/opt/my.browser.exe"), "my");
    EXPECT_EQ(browserServiceName("/usr/bin/chromium"), "chromium");

    // A title without brackets is taken whole, but one whose bracket never closes gives an empty
    // title instead of falling back to the whole text.
    const std::pair<std::string, std::string> titles[] = {
        {"Netscape - [Page title]", "Page title"},
        {"Plain title", "Plain title"},
        {"open [bracket", ""},
    };
    for (const auto& [title, expected] : titles) EXPECT_EQ(browserPageTitle(title), expected) << title;

    // A quoted program keeps its spaces, an env prefix and its NAME=value assignment are passed
    // over, and a %U is cut off even when no space separates it from the program. A blank command
    // gives an empty program.
    const std::pair<std::string, std::string> commands[] = {
        {"\"/opt/My Browser/browser\" \"%1\"", "/opt/My Browser/browser"},
        {"chromium %U", "chromium"},
        {"/usr/bin/firefox-esr %u", "/usr/bin/firefox-esr"},
        {"env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/firefox.desktop /snap/bin/firefox %u", "/snap/bin/firefox"},
        {"browser%U", "browser"},
        {"  ", ""},
    };
    for (const auto& [command, expected] : commands) EXPECT_EQ(programOfCommand(command), expected) << command;

    // Full paths and bare command names both have to be recognised, with or without a suffix such
    // as -stable.
    for (const char* chromium : {"/usr/bin/chromium", "/usr/bin/google-chrome-stable", "microsoft-edge",
                                 "/usr/bin/brave-browser", "vivaldi-stable"})
        EXPECT_TRUE(isChromiumFamily(chromium)) << chromium;
    for (const char* other : {"/usr/bin/firefox", "/usr/bin/epiphany", "/tmp/browser.sh"})
        EXPECT_FALSE(isChromiumFamily(other)) << other;
}

TEST(BrowserTextTest, OnlyLoopbackDebugAddressesWithAPortAreTaken) {
    struct Case {
        std::string setting;
        std::string host;  // empty: refused
        int port = 0;
    };
    const Case cases[] = {
        {"127.0.0.1:9222", "127.0.0.1", 9222},
        {"127.1.2.3:80", "127.1.2.3", 80},
        {"LOCALHOST:9333", "127.0.0.1", 9333},  // never looked up
        {"[::1]:9222", "::1", 9222},
        {"10.0.0.1:9222", ""},
        {"192.0.2.7:9222", ""},
        {"example.com:9222", ""},
        {"[2001:db8::1]:9222", ""},
        {"::1:9222", ""},
        {"127.0.0.1", ""},
        {"127.0.0.1:0", ""},
        {"127.0.0.1:65536", ""},
        {"127.0.0.1:+80", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto address = loopbackDebugAddress(c.setting);
        if (c.host.empty()) {
            EXPECT_FALSE(address) << c.setting;
            continue;
        }
        // An assertion that ends the test, because the next lines reach into the result and must
        // not do so when it is empty.
        ASSERT_TRUE(address) << c.setting;
        EXPECT_EQ(address->host.toStdString(), c.host) << c.setting;
        EXPECT_EQ(address->port, c.port) << c.setting;
    }
}

// An existing declaration in the head is changed in place, keeping its quotes or lack of them and
// the rest of its tag. Otherwise a new one goes directly behind the head tag, without a head
// behind the html tag, and without either at the very start. A header element must not pass for
// the head.
TEST(BrowserTextTest, SavedDocumentDeclaresUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"<html><head><title>t</title></head><body>x</body></html>",
         "<html><head><meta charset=\"utf-8\"><title>t</title></head><body>x</body></html>"},
        {"<html><head><meta charset=\"iso-8859-1\"><title>t</title></head></html>",
         "<html><head><meta charset=\"utf-8\"><title>t</title></head></html>"},
        {"<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"></HEAD></HTML>",
         "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></HEAD></HTML>"},
        {"<html><head><meta charset=UTF-8></head></html>", "<html><head><meta charset=utf-8></head></html>"},
        // A declaration in the body counts for nothing: the head gets one.
        {"<html><head></head><body><meta charset=\"latin1\"></body></html>",
         "<html><head><meta charset=\"utf-8\"></head><body><meta charset=\"latin1\"></body></html>"},
        {"<html><body><header>x</header></body></html>",
         "<html><meta charset=\"utf-8\"><body><header>x</header></body></html>"},
        {"<p>no head</p>", "<meta charset=\"utf-8\"><p>no head</p>"},
    };
    for (const auto& [html, expected] : cases) EXPECT_EQ(declaredUtf8(html), expected) << html;
}

}  // namespace
}  // namespace pagoro
