// The browser bridge against real headless Chromium with a debugging port on 127.0.0.1: the page it
// shows, an import of that page as the browser holds it (content that only its cookie brings), pages
// shown in its window, and the messages when no browser answers.

#include <gtest/gtest.h>
#include <lz4.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Session.h"
#include "browser/DesktopBrowser.h"
#include "render/DevToolsClient.h"
#include "import/ImportFlows.h"
#include "import/ImportLog.h"
#include "platform/AssociatedProgram.h"
#include "platform/Environment.h"
#include "support/EventLoop.h"
#include "support/HeadlessChromium.h"
#include "support/ScopedEnvVar.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "support/TestHttpServer.h"

namespace pagoro {
namespace {

using test::HttpResponse;

// The content appears only where the browser holds the cookie the page set.
const std::string MembersPage = R"(<!DOCTYPE html>
<html><head><title>Shop - [Members page]</title></head><body>
<div id="content">please log in</div>
<a href="linked.htm">next</a>
<script>
if (document.cookie.indexOf('member=yes') >= 0)
  document.getElementById('content').textContent = 'members only: ' + document.cookie;
</script>
</body></html>)";

// The dialogs with the extra button each message offered.
struct RecordingDialogs : test::ScriptedDialogs {
    // Grows by one entry per message, in step with asked, so the same index in both lists means
    // the same message. Tests that clear one list and go on counting must clear the other too.
    std::vector<std::string> extraButtons;
    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override {
        // Read before the base class answers, so the caption recorded is the one set for this very
        // message.
        extraButtons.push_back(options.ExtraButtonCaption);
        return ScriptedDialogs::ShowMessageDialog(text, kind, language, buttons);
    }
};

struct DataHomeEnvironment : Environment {
    std::string data;
    std::string dataHome() const override { return data; }
};

// Swallows every request to the desktop, so that an import in a test opens no file manager or page
// on the machine it runs on.
struct NoShell : Shell {
    void openDirectory(const std::string&) override {}
    void openPage(const std::string&, bool) override {}
    void beep() override {}
};

// Every file below the directory whose content holds the text.
std::vector<std::string> filesHolding(const std::string& directory, const std::string& text) {
    std::vector<std::string> found;
    // With the error code, a directory that does not exist yet gives an empty walk and not an
    // exception. The tests rely on this when they poll a download directory before the import has
    // created it.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, error)) {
        if (!entry.is_regular_file()) continue;
        // Binary mode and a plain byte search: the text must stand in the file exactly as given,
        // in one piece and in the same encoding.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        if (content.str().find(text) != std::string::npos) found.push_back(entry.path().string());
    }
    return found;
}

// Compares the whole target, so a request for the same page with a query string would not be
// counted.
int requestsFor(const test::TestHttpServer& server, const std::string& target) {
    int count = 0;
    for (const auto& request : server.requests()) count += request.target == target ? 1 : 0;
    return count;
}

class BrowserBridgeTest : public ::testing::Test {
protected:
    BrowserBridgeTest() {
        test::ensureCoreApplication();
        environmentForTest.data = dir.path() + "share/";
        browser.homeDirectory = dir.path() + "home/";  // no Firefox there
        // Returning an empty name keeps the machine's real default browser out of the tests, and
        // the counter shows whether the bridge got as far as asking for it.
        browser.associatedProgram = [this](std::string_view) {
            ++associatedAsked;
            return std::string();
        };
        settings.setText(Setting::BrowserDebugAddress, "127.0.0.1:9");  // nothing listens there
        browser.useSettings(settings);
    }

    // The members page served with its cookie, the page it links to, and Chromium showing it.
    void startBrowserOnMembersPage(const std::vector<std::string>& moreCookies = {}) {
        ASSERT_TRUE(server.start());
        HttpResponse page = HttpResponse::ok(MembersPage);
        page.headers.push_back({"Set-Cookie", "member=yes; Path=/"});
        for (const std::string& cookie : moreCookies) page.headers.push_back({"Set-Cookie", cookie});
        server.serve("/shop/page.htm", page);
        server.serve("/shop/linked.htm", HttpResponse::ok("<html><body>the linked page</body></html>"));
        pageURL = server.url("/shop/page.htm");
        ASSERT_TRUE(chromium.start(pageURL)) << chromium.log();
        settings.setText(Setting::BrowserDebugAddress, chromium.address());
        // Loaded, with its script run.
        DevToolsClient client(*loopbackDebugAddress(chromium.address()));
        ASSERT_TRUE(test::spinUntil(
            [&] {
                const auto front = client.frontPage(1000);
                return front && front->url == pageURL &&
                       client.document(*front, 1000, 1000).html.find("members only") != std::string::npos;
            },
            30000));
    }

    // The windows' session of a job.pgr importing from the browser, with these keys beside the
    // import's own, the browser its Chromium; it ends with the test, or with windowsSession.reset().
    Session& startSession(const std::string& keys) {
        configHome.emplace("XDG_CONFIG_HOME", dir.path() + "cfg");
        const std::string configuration =
            dir.write("job.pgr", "[config]\r\nDir=" + dir.path() + "dl/\r\nShowDir=0\r\nSaveDateDir=0\r\n"
                                 "BrowserImport=1\r\nLoadFromNet=0\r\n" + keys);
        windowsSession = std::make_unique<Session>(SessionServices{dialogs, shell, observer, browser});
        EXPECT_FALSE(windowsSession->startUp(parseCommandLine({configuration})).has_value());
        windowsSession->settings.setText(Setting::Browser, test::HeadlessChromium::program());
        windowsSession->settings.setText(Setting::BrowserDebugAddress, chromium.address());
        browser.useSettings(windowsSession->settings);
        return *windowsSession;
    }

    test::TempDirectory dir;
    DataHomeEnvironment environmentForTest;
    ScopedEnvironment useEnvironment{environmentForTest};
    RecordingDialogs dialogs;
    ConfigSettings settings;
    DesktopBrowser browser{dialogs};
    int associatedAsked = 0;
    test::TestHttpServer server;
    test::DebuggedChromium chromium;
    std::string pageURL;
    std::optional<test::ScopedEnvVar> configHome;
    NoShell shell;
    TransferObserver observer;
    std::unique_ptr<Session> windowsSession;
};

TEST_F(BrowserBridgeTest, CapURLGivesTheFrontPageWithTheTitleRule) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    startBrowserOnMembersPage();
    const auto page = browser.CapURL();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, pageURL);
    // The page calls itself "Shop - [Members page]"; where a title has a part in square brackets,
    // that part alone is kept.
    EXPECT_EQ(page->title, "Members page");
    EXPECT_TRUE(browser.handsOverDocument());
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(BrowserBridgeTest, ImportSavesThePageAsTheBrowserShowsItAndFetchesItsLinks) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    startBrowserOnMembersPage();
    const int browserRequests = requestsFor(server, "/shop/page.htm");
    ASSERT_GE(browserRequests, 1);

    Session& session = startSession("Level=1\r\nShowReport=0\r\n");

    getallClick(session.imports());
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().text;

    // The saved copy holds what the cookie brought, and its link was fetched by Pagoro.
    const auto saved = filesHolding(dir.path() + "dl/", "members only: member=yes");
    ASSERT_EQ(saved.size(), 1u);
    // The whole document, as the browser serializes it, declared as the UTF-8 it is written in.
    const std::string start = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">";
    EXPECT_EQ(test::readFile(saved[0]).substr(0, start.size()), start);
    ASSERT_TRUE(test::spinUntil([&] { return !filesHolding(dir.path() + "dl/", "the linked page").empty(); },
                                20000));
    EXPECT_EQ(requestsFor(server, "/shop/page.htm"), browserRequests) << "the page came from the browser";
    const std::string copy = test::readFile(saved[0]);
    EXPECT_EQ(copy.find("href=\"linked.htm\""), std::string::npos) << "the link points at the local copy";
}

// The browser's session goes with the import: the pages Pagoro fetches itself carry the cookies the
// browser holds for the page's site, one its scripts cannot see (HttpOnly) too, so pages that need
// them arrive; no file of the copy holds a cookie the page did not show.
TEST_F(BrowserBridgeTest, ImportTakesTheBrowsersCookiesForThePagesItFetches) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    startBrowserOnMembersPage({"session=s3cr3t-v4lue; Path=/shop; HttpOnly", "elsewhere=no; Path=/admin"});
    HttpResponse linked = HttpResponse::ok("<html><body>the linked page <a href=\"deeper.htm\">on</a></body></html>");
    linked.needsCookie = "member=yes";
    server.serve("/shop/linked.htm", linked);
    HttpResponse deeper = HttpResponse::ok("<html><body>the deeper page</body></html>");
    deeper.needsCookie = "session=s3cr3t-v4lue";
    server.serve("/shop/deeper.htm", deeper);

    Session& session = startSession("Level=2\r\nShowReport=0\r\nTryAgain=0\r\n");

    getallClick(session.imports());
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().text;
    ASSERT_TRUE(test::spinUntil([&] { return !filesHolding(dir.path() + "dl/", "the deeper page").empty(); }, 20000));
    EXPECT_EQ(filesHolding(dir.path() + "dl/", "the linked page").size(), 1u);

    // The cookies of the page's address, and only those: a cookie of another path stays with the browser.
    for (const auto& request : server.requests()) {
        if (request.target != "/shop/linked.htm" && request.target != "/shop/deeper.htm") continue;
        const std::string cookies = request.header("Cookie").value_or("");
        EXPECT_NE(cookies.find("member=yes"), std::string::npos) << request.head;
        EXPECT_NE(cookies.find("session=s3cr3t-v4lue"), std::string::npos) << request.head;
        EXPECT_EQ(cookies.find("elsewhere"), std::string::npos) << request.head;
    }
    EXPECT_TRUE(filesHolding(dir.path() + "dl/", "s3cr3t-v4lue").empty());
    EXPECT_TRUE(filesHolding(dir.path(), "s3cr3t-v4lue").empty()) << "no list or log of the run holds it";
}

// With RenderInBrowser the pages an import from the running browser fetches are drawn in that
// browser: the linked page's script sees the cookie the browser holds (a private browser has none),
// its background tab is closed after, and the browser goes on running with the user's tab.
TEST_F(BrowserBridgeTest, PagesOfABrowserImportAreDrawnInTheRunningBrowser) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    startBrowserOnMembersPage();
    server.serve("/shop/linked.htm",
                 HttpResponse::ok("<html><head><script>addEventListener('DOMContentLoaded', function () {"
                                  " document.getElementById('who').textContent = document.cookie.indexOf('member=yes') >= 0"
                                  " ? 'drawn for a member' : 'drawn for a stranger'; });</script></head>"
                                  "<body><div id=\"who\">not drawn</div></body></html>"));

    Session& session = startSession("Level=1\r\nShowReport=0\r\nCompleteCopy=1\r\n"
                                    "RenderPages=1\r\nRenderWait=20\r\nRenderInBrowser=1\r\n");
    getallClick(session.imports());
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().text;
    ASSERT_TRUE(test::spinUntil([&] { return !filesHolding(dir.path() + "dl/", "drawn for a").empty(); }, 30000));
    EXPECT_EQ(filesHolding(dir.path() + "dl/", "drawn for a member").size(), 1u);
    EXPECT_TRUE(filesHolding(dir.path() + "dl/", "drawn for a stranger").empty());
    EXPECT_TRUE(filesHolding(dir.path() + "dl/", "not drawn").empty());
    windowsSession.reset();
    const DevToolsClient client(*loopbackDebugAddress(chromium.address()));
    const auto pages = client.pages(2000);
    ASSERT_TRUE(pages) << "the browser goes on running";
    EXPECT_TRUE(std::none_of(pages->begin(), pages->end(),
                             [](const DevToolsTarget& t) { return t.url.find("/linked.htm") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(pages->begin(), pages->end(), [&](const DevToolsTarget& t) { return t.url == pageURL; }));
}

// Firefox tells only its page: the import fetches it from the net at once, without asking.
TEST_F(BrowserBridgeTest, ImportOfAFirefoxPageFetchesItFromTheNet) {
    ASSERT_TRUE(server.start());
    server.serve("/shop/page.htm", HttpResponse::ok(MembersPage));
    const std::string json = "{\"windows\":[{\"tabs\":[{\"entries\":[{\"url\":\"" + server.url("/shop/page.htm") +
                             "\",\"title\":\"Firefox - [Fox page]\"}],\"index\":1}]}]}";
    std::string store("mozLz40\0", 8);
    for (int shift = 0; shift < 32; shift += 8) store += static_cast<char>((json.size() >> shift) & 0xff);
    std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(json.size()))), '\0');
    block.resize(static_cast<std::size_t>(LZ4_compress_default(json.data(), block.data(), static_cast<int>(json.size()),
                                                               static_cast<int>(block.size()))));
    dir.write("home/.mozilla/firefox/x.default/sessionstore-backups/recovery.jsonlz4", store + block);

    Session& session = startSession("Level=0\r\nShowReport=0\r\n");
    session.settings.setText(Setting::Browser, "/usr/bin/firefox");
    session.settings.setText(Setting::BrowserDebugAddress, "127.0.0.1:9");
    browser.useSettings(session.settings);

    getallClick(session.imports());
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().text;
    ASSERT_TRUE(test::spinUntil([&] { return !filesHolding(dir.path() + "dl/", "please log in").empty(); }, 20000));
    EXPECT_EQ(requestsFor(server, "/shop/page.htm"), 1);
    EXPECT_NE(filesHolding(dir.path() + "dl/", "please log in")[0].find("Fox page"), std::string::npos)
        << "the import directory is named after the tab's title";
}

TEST_F(BrowserBridgeTest, PagesOpenInTheRunningBrowserInFront) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    startBrowserOnMembersPage();
    // The blank and the # are there on purpose. Unencoded, the # would begin a fragment and the
    // browser would look for a file named "all "; the address must carry %20 and %23.
    const std::string report = dir.write("report dir/all #1.htm", "<html><head><title>Report</title></head></html>");
    EXPECT_TRUE(browser.BrowserOpenHTML(report));
    const std::string address = QUrl::fromLocalFile(QString::fromStdString(report)).toString(QUrl::FullyEncoded).toStdString();
    DevToolsClient client(*loopbackDebugAddress(chromium.address()));
    // The new page loads on its own time, so address and title are polled. The title shows that
    // the file was really read and not just that a tab was opened.
    EXPECT_TRUE(test::spinUntil(
        [&] {
            const auto front = client.frontPage(1000);
            return front && front->url == address && front->title == "Report";
        },
        20000));
    EXPECT_EQ(associatedAsked, 0) << "no browser was started";
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(BrowserBridgeTest, WithoutABrowserTheMessagesAppear) {
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(browser.CapURL());
    // An address without a listener has to fail quickly, since the user waits for this call.
    EXPECT_LT(timer.elapsed(), 3000);

    // Nothing answers and no program is known.
    EXPECT_FALSE(browser.BrowserOpenHTML(dir.path() + "all.htm"));
    EXPECT_FALSE(browser.StartBrowser("https://example.org/"));
    // One message for each of the two calls above. The failed CapURL() before them added none: it
    // reports the lack of a page by its empty result alone.
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].text, "Please select a valid Browser and repeat your action !");
    // The 45 characters compared take in the line break, so the text after it can change without
    // breaking the test.
    EXPECT_EQ(dialogs.asked[1].text.substr(0, 45), "Pagoro could not find a connected Browser !\n\r");
    EXPECT_EQ(dialogs.asked[1].kind, MessageKind::Warning);

    // A debugging address elsewhere is refused before anything is contacted.
    dialogs.asked.clear();
    // The address belongs to a range reserved for documentation. A real attempt to connect would
    // normally wait for a timeout, so the tight limit below shows that none was made.
    settings.setText(Setting::BrowserDebugAddress, "192.0.2.1:9222");
    timer.restart();
    EXPECT_FALSE(browser.CapURL());
    EXPECT_LT(timer.elapsed(), 500);
    // Unlike an address where nobody answers, a refused one is a mistake in the settings, so
    // CapURL() speaks up here and names the address.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    EXPECT_NE(dialogs.asked[0].text.find("192.0.2.1:9222"), std::string::npos);
}

TEST_F(BrowserBridgeTest, ImportWithoutABrowserOffersTheAddressField) {
    test::ScopedEnvVar configHome("XDG_CONFIG_HOME", dir.path() + "cfg");
    const std::string configuration = dir.write(
        "job.pgr", "[config]\r\nDir=" + dir.path() + "dl/\r\nShowDir=0\r\nBrowserImport=1\r\nLoadFromNet=0\r\n");
    NoShell shell;
    TransferObserver observer;
    int addressFields = 0, browserPages = 0;
    std::vector<bool> windowsEnabled;
    SessionHooks hooks;
    hooks.enterAddress = [&] { ++addressFields; };
    hooks.showBrowserSettings = [&] { ++browserPages; };
    hooks.setWindowsEnabled = [&](bool enabled) { windowsEnabled.push_back(enabled); };
    Session session(SessionServices{dialogs, shell, observer, browser}, hooks);
    ASSERT_FALSE(session.startUp(parseCommandLine({configuration})).has_value());
    browser.useSettings(session.settings);
    // Set after useSettings() and still seen by the bridge, which reads the session's settings at
    // the time of each call.
    session.settings.setText(Setting::BrowserDebugAddress, "127.0.0.1:9");

    // No browser program: the configuration window shows its browser page.
    dialogs.asked.clear();
    dialogs.extraButtons.clear();
    getallClick(session.imports());
    // With no program set, the import stops at the settings: it shows the message, leads to the
    // browser page once and does not try to get an address.
    EXPECT_EQ(browserPages, 1);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text.substr(0, 46), "You wanted to import an URL from an Browser -\n");

    // A program, but nothing answering: no address, with the button to type one.
    session.settings.setText(Setting::Browser, "/usr/bin/chromium");
    dialogs.asked.clear();
    dialogs.extraButtons.clear();
    getallClick(session.imports());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Found no URL.\n\rPlease check whether the browser is available!");
    // Index 0 is right because both lists were cleared together before this import, which leaves
    // one entry in each.
    EXPECT_EQ(dialogs.extraButtons[0], "enter address");
    // Still the one call from the first import: with a program set, the missing answer is no
    // reason to send the user to the settings.
    EXPECT_EQ(browserPages, 1);

    // Cleaning the import log takes the windows away and gives them back.
    dialogs.answers = {DialogResult::OK};
    LogCompButtonClick(session.imports());
    // The order is the point. Windows are locked first and released last; a missing true would
    // leave the user with a program that takes no input.
    EXPECT_EQ(windowsEnabled, (std::vector<bool>{false, true}));
}

TEST_F(BrowserBridgeTest, StartedChromiumGetsThePortAndPagorosProfileAsSeparateArguments) {
    settings.setText(Setting::BrowserDebugAddress, "127.0.0.1:9555");
    browser.profileDirectory = dir.path() + "profile/";
    // A blank, a semicolon, a command substitution and a quote would each be changed or acted upon
    // by a shell. Encoded as a file address, the name has to stay one argument.
    const std::string page = dir.path() + "a b;$(touch x)\".htm";
    const std::string address = QUrl::fromLocalFile(QString::fromStdString(page)).toString(QUrl::FullyEncoded).toStdString();
    // The port is the one in the debugging address, so that the bridge can later talk to the
    // browser it started. The last argument, true, is what adds --new-window.
    EXPECT_EQ(browser.startArguments("/usr/bin/chromium", page, true),
              (std::vector<std::string>{"--remote-debugging-port=9555", "--user-data-dir=" + dir.path() + "profile/",
                                        "--new-window", address}));
    // Firefox gets the page and nothing else, although a local debugging address is set: port and
    // profile are options for Chromium.
    EXPECT_EQ(browser.startArguments("/usr/bin/firefox", "https://example.org/a", false),
              (std::vector<std::string>{"https://example.org/a"}));
    // With an address on another machine, Chromium gets neither port nor profile, since a browser
    // started here could not be reached there.
    settings.setText(Setting::BrowserDebugAddress, "10.1.1.1:9555");
    EXPECT_EQ(browser.startArguments("/usr/bin/chromium", "host/x.htm", false),
              (std::vector<std::string>{"http:///host/x.htm"}));

    // The program really gets them as they are, with no shell between.
    settings.setText(Setting::BrowserDebugAddress, "127.0.0.1:9555");
    // Writes each argument on a line of its own, so one that was split at a blank would show up as
    // two lines. The script's name begins with chromium, and it is given the Chromium arguments.
    const std::string script = dir.write("chromium-stand-in", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                                                   dir.path() + "args.txt\"\n");
    // A file just written is not executable, and the start would fail without the owner's execute
    // bit.
    QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings.setText(Setting::Browser, script);
    ASSERT_TRUE(browser.startNewBrowser(page));
    ASSERT_TRUE(test::spinUntil([&] { return QFile::exists(QString::fromStdString(dir.path() + "args.txt")); }, 5000));
    // The shell creates args.txt when it opens the redirection, before the loop has written
    // anything. The file's existence alone therefore does not mean that it is complete.
    test::spinFor(200);
    EXPECT_EQ(dir.read("args.txt"), "--remote-debugging-port=9555\n--user-data-dir=" + dir.path() + "profile/\n" +
                                        address + "\n");
    // The directory did not exist before; starting the browser has to create it.
    ASSERT_TRUE(QDir(QString::fromStdString(dir.path() + "profile")).exists());
    // The mask covers the Qt permission bits of group and others, three each; the owner's bits lie
    // above it and are not tested.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(dir.path() + "profile")) & 0x0077, 0)
        << "the profile with its sessions is the user's alone";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path() + "x")));
}

TEST_F(BrowserBridgeTest, AssociatedProgramComesFromXdgMimeAndTheDesktopEntry) {
    // These variables are inherited by xdg-mime as a child process. Together they hide the
    // machine's own associations, so that the entries written below decide the result.
    test::ScopedEnvVar configHome("XDG_CONFIG_HOME", dir.path() + "cfg");
    test::ScopedEnvVar dataHome("XDG_DATA_HOME", dir.path() + "share");
    test::ScopedEnvVar dataDirs("XDG_DATA_DIRS", dir.path() + "system");
    // Removed, because xdg-mime chooses its way of asking by the desktop it detects, and lists
    // made for one desktop can take precedence over mimeapps.list.
    test::ScopedEnvVar desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    // The same directory as XDG_DATA_HOME, so that code asking the Environment and programs
    // reading the variable find the same entries.
    environmentForTest.data = dir.path() + "share/";
    dir.write("cfg/mimeapps.list", "[Default Applications]\ntext/html=pagoro-test-browser.desktop\n");
    // xdg-mime names an entry only when its program exists.
    const std::string program = dir.write("bin/pagoro-browser", "#!/bin/sh\n");
    QFile::setPermissions(QString::fromStdString(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir.write("share/applications/pagoro-test-browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Test\nExec=" + program + " --new %U\nExec[de]=/wrong\n"
              "[Desktop Action new]\nExec=/also/wrong\n");
    // Of "--new %U" nothing may remain, and neither the translated Exec[de] nor the Exec of the
    // action group may win over the main entry.
    EXPECT_EQ(GetAssociatedProgram("htm"), program);
    EXPECT_EQ(GetAssociatedProgram("HTML"), program);
    // A program named without its directory is looked for on the PATH.
    dir.write("share/applications/plain.desktop", "[Desktop Entry]\nExec=sh -c x\n");
    // Only the ending is checked, since sh lies in different directories on different systems. The
    // argument -c x must be gone here too.
    const std::string onPath = programOfDesktopEntry("plain.desktop");
    EXPECT_TRUE(onPath.starts_with('/') && onPath.ends_with("/sh")) << onPath;
    EXPECT_EQ(GetAssociatedProgram("qqqunknown"), "");
    // An entry is named by its file name alone; one that climbs out of the applications directory
    // gives the same empty result as one that does not exist.
    EXPECT_EQ(programOfDesktopEntry("../escape.desktop"), "");
    EXPECT_EQ(programOfDesktopEntry("missing.desktop"), "");
}

// A desktop that names no program for pages still has a browser: sensible-browser, else the one
// x-www-browser leads to. The Browser field left empty then starts it for every page shown.
TEST_F(BrowserBridgeTest, WithoutADesktopDefaultPagesGoToSensibleBrowserThenXWwwBrowser) {
    test::ScopedEnvVar configHome("XDG_CONFIG_HOME", dir.path() + "cfg");
    test::ScopedEnvVar configDirs("XDG_CONFIG_DIRS", dir.path() + "sysconf");
    test::ScopedEnvVar dataHome("XDG_DATA_HOME", dir.path() + "share");
    test::ScopedEnvVar dataDirs("XDG_DATA_DIRS", dir.path() + "system");
    test::ScopedEnvVar desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    dir.write("cfg/mimeapps.list", "[Default Applications]\nimage/png=viewer.desktop\n");
    const std::string bin = dir.path() + "bin/";
    const auto executable = [&](const std::string& name, const std::string& text) {
        const std::string path = dir.write("bin/" + name, text);
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const std::string systemPath = qEnvironmentVariable("PATH").toStdString();

    // Only x-www-browser (and no xdg-mime): the browser it leads to, by its own name.
    const std::string chromium = executable("chromium", "#!/bin/sh\n");
    std::filesystem::create_symlink(chromium, bin + "x-www-browser");
    {
        test::ScopedEnvVar path("PATH", bin);
        EXPECT_EQ(GetAssociatedProgram("html"), chromium);
        std::filesystem::remove(bin + "x-www-browser");
        EXPECT_EQ(GetAssociatedProgram("html"), "");
        browser.associatedProgram = [](std::string_view extension) { return GetAssociatedProgram(extension); };
        EXPECT_FALSE(browser.hasDesktopBrowser());
        std::filesystem::create_symlink(chromium, bin + "x-www-browser");
    }

    // xdg-mime answers from the private mimeapps.list, which names nothing for pages: sensible-browser
    // comes first. Started for a page with the Browser field empty, it gets the page.
    test::ScopedEnvVar path("PATH", bin + ":" + systemPath);
    const std::string sensible = executable("sensible-browser", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" +
                                                                      dir.path() + "args.txt\"\n");
    EXPECT_EQ(GetAssociatedProgram("htm"), sensible);
    EXPECT_TRUE(browser.hasDesktopBrowser());
    settings.setText(Setting::Browser, "");
    ASSERT_TRUE(browser.startNewBrowser("https://example.org/help.htm"));
    ASSERT_TRUE(test::spinUntil([&] { return QFile::exists(QString::fromStdString(dir.path() + "args.txt")); }, 5000));
    test::spinFor(200);
    EXPECT_EQ(dir.read("args.txt"), "https://example.org/help.htm\n");
    EXPECT_TRUE(dialogs.asked.empty());

    // The desktop's own default comes before both.
    const std::string named = executable("named-browser", "#!/bin/sh\n");
    dir.write("share/applications/named.desktop", "[Desktop Entry]\nType=Application\nExec=" + named + " %U\n");
    dir.write("cfg/mimeapps.list", "[Default Applications]\ntext/html=named.desktop\n");
    EXPECT_EQ(GetAssociatedProgram("htm"), named);
}

}  // namespace
}  // namespace pagoro
