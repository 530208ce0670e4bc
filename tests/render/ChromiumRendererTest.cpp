// The rendering browser on its own: which program it takes, and pages drawn by Debian's Chromium
// from loopback servers: what the drawn document keeps and loses, where the login goes, and how a
// page ends when there is no browser.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <optional>

#include "render/BrowserSession.h"
#include "render/ChromiumRenderer.h"
#include "render/DevToolsClient.h"
#include "render/DevToolsConnection.h"
#include "support/EventLoop.h"
#include "support/HeadlessChromium.h"
#include "support/ScopedEnvVar.h"
#include "support/TempDirectory.h"
#include "support/TestHttpServer.h"

namespace pagoro {
namespace {

using test::HttpResponse;

void executable(const test::TempDirectory& dir, const std::string& name) {
    const std::string path = dir.write(name, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
}

TEST(RenderBrowserProgram, TakesAChromiumFamilyBrowserOnlyAndElseLooksOnThePath) {
    test::ensureCoreApplication();
    test::TempDirectory bin;
    executable(bin, "chromium-browser");
    executable(bin, "google-chrome");
    executable(bin, "firefox");
    executable(bin, "brave-browser");
    test::ScopedEnvVar path("PATH", bin.path());
    struct Case {
        std::string configured;
        std::string expected;  // below bin
    };
    for (const Case& c : {Case{"", "chromium-browser"},                 // chromium missing: the next one
                          Case{"firefox", "chromium-browser"},          // not of the family
                          Case{"brave-browser", "brave-browser"},       // found on the PATH
                          Case{bin.path() + "google-chrome --incognito", "google-chrome"},  // arguments after it
                          Case{"/nowhere/chromium", "chromium-browser"}}) {
        SCOPED_TRACE(c.configured);
        EXPECT_EQ(renderBrowserProgram(c.configured), bin.path() + c.expected);
    }
    test::ScopedEnvVar none("PATH", bin.path() + "empty");
    EXPECT_EQ(renderBrowserProgram("firefox"), "");
}

// Renders one page and waits for its answer.
std::optional<RenderResult> renderOnce(ChromiumRenderer& renderer, const RenderRequest& request) {
    std::optional<RenderResult> answer;
    renderer.render(request, [&](RenderResult result) { answer = std::move(result); });
    test::spinUntil([&] { return answer.has_value(); }, 60000);
    return answer;
}

TEST(ChromiumRenderer, WithoutABrowserEveryPageEndsAsNoBrowserFromTheEventLoop) {
    test::ensureCoreApplication();
    ChromiumRenderer renderer([] { return std::string(); }, nullptr, [] { return 'e'; });
    bool answered = false;
    renderer.render(RenderRequest{"http://127.0.0.1:1/", {}, {}, false, 1, 4}, [&](RenderResult result) {
        answered = true;
        EXPECT_EQ(result.status, RenderResult::Status::NoBrowser);
    });
    EXPECT_FALSE(answered);  // never from inside render()
    test::spinUntil([&] { return answered; }, 5000);
    EXPECT_TRUE(answered);
}

TEST(ChromiumRenderer, TheDrawnPageLosesWhatWouldRebuildItAndTheLoginGoesToItsOwnServerOnly) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    test::ensureCoreApplication();
    test::TestHttpServer site, other;
    ASSERT_TRUE(site.start());
    ASSERT_TRUE(other.start());
    HttpResponse page = HttpResponse::ok(
        "<html><head><meta charset=\"iso-8859-1\"><style id=\"made\"></style><script>\n"
        "addEventListener('DOMContentLoaded', function () {\n"
        "  var base = document.createElement('base'); base.href = '/deep/er/'; document.head.appendChild(base);\n"
        "  document.getElementById('made').sheet.insertRule('p { color: rgb(4, 5, 6) }');\n"
        "  var p = document.createElement('p'); p.textContent = 'drawn text in ' + innerWidth + 'x' + innerHeight; p.setAttribute('onmouseover', 'x()');\n"
        "  document.body.appendChild(p);\n"
        "  var a = document.createElement('a'); a.href = 'page.html'; a.textContent = 'made link';\n"
        "  document.body.appendChild(a);\n"
        "  var card = document.createElement('x-card');\n"
        "  card.attachShadow({mode: 'open'}).innerHTML = '<b onclick=\"y()\">shadow text</b><slot></slot>';\n"
        "  card.appendChild(document.createTextNode('light text')); document.body.appendChild(card);\n"
        "  var img = new Image(); img.src = '" + other.url("/pic.png") + "'; document.body.appendChild(img);\n"
        "});\n"
        "</script><script src=\"lib.js\"></script></head><body onload=\"start()\">caf\xe9</body></html>");
    page.login = std::make_pair(std::string("user"), std::string("secret"));
    site.serve("/app/index.html", page);
    HttpResponse script = HttpResponse::ok("var lib = 1;", "text/javascript");
    script.login = page.login;
    site.serve("/app/lib.js", script);
    other.serve("/pic.png", HttpResponse::ok("not a picture", "image/png"));

    std::string said;
    ChromiumRenderer renderer([] { return test::HeadlessChromium::program(); },
                              [&](const std::string& text) { said += text + "\n"; }, [] { return 'e'; });
    RenderRequest request;
    request.url = site.url("/app/index.html");
    request.referer = site.url("/from.html");
    request.authorization = "Basic dXNlcjpzZWNyZXQ=";  // user:secret
    request.waitSeconds = 20;
    const auto result = renderOnce(renderer, request);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->status, RenderResult::Status::Rendered) << result->detail;
    const std::string& html = result->html;
    // Drawn in a desktop's window, whatever the browser's own.
    EXPECT_NE(html.find("drawn text in 1280x900"), std::string::npos) << html;
    // Sent in Latin-1, drawn in UTF-8, and saying so.
    EXPECT_NE(html.find("caf\xc3\xa9"), std::string::npos) << html;
    EXPECT_NE(html.find("<head><meta charset=\"utf-8\">"), std::string::npos) << html;
    EXPECT_EQ(html.find("iso-8859-1"), std::string::npos) << html;
    EXPECT_EQ(html.find("<base"), std::string::npos) << html;
    EXPECT_EQ(html.find("onmouseover"), std::string::npos) << html;
    // An open shadow root is flattened into its host, its slot filled, its handlers gone as well.
    EXPECT_NE(html.find("<x-card><b>shadow text</b>light text</x-card>"), std::string::npos) << html;
    EXPECT_EQ(html.find("onload"), std::string::npos) << html;
    EXPECT_EQ(html.find("DOMContentLoaded"), std::string::npos) << html;
    // The link the base bent is written out whole; the script file stays named, inert.
    EXPECT_NE(html.find("href=\"" + site.url("/deep/er/page.html") + "\""), std::string::npos) << html;
    EXPECT_NE(html.find("<script type=\"text/x-pagoro-saved-script\" src=\"" + site.url("/app/lib.js") + "\"></script>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("p { color: rgb(4, 5, 6); }"), std::string::npos) << html;

    // The login and the referrer reached the page's server; the other server never saw the login.
    bool pageAsked = false;
    for (const auto& asked : site.requests()) {
        if (asked.target != "/app/index.html") continue;
        pageAsked = true;
        EXPECT_EQ(asked.header("Authorization").value_or(""), "Basic dXNlcjpzZWNyZXQ=");
        EXPECT_EQ(asked.header("Referer").value_or(""), site.url("/from.html"));
    }
    EXPECT_TRUE(pageAsked);
    ASSERT_FALSE(other.requests().empty());
    for (const auto& asked : other.requests()) EXPECT_FALSE(asked.header("Authorization").has_value()) << asked.head;
    EXPECT_NE(std::find(result->fetched.begin(), result->fetched.end(), other.url("/pic.png")), result->fetched.end());
    if (::geteuid() == 0) {
        EXPECT_NE(said.find("--no-sandbox"), std::string::npos) << said;
    }
}

// A tab that crashes while its page is drawn (Page.crash, sent by the test over the tab's own
// socket) ends the page as Crashed at once, not when RenderWait runs out; the next page draws.
TEST(ChromiumRenderer, ATabThatCrashesEndsItsPageAsCrashed) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    test::ensureCoreApplication();
    test::TestHttpServer site;
    ASSERT_TRUE(site.start());
    // Never settles: its fetch is never answered. (A page that asks again and again settles in a
    // background tab, whose timers the browser slows to one a second.)
    site.serve("/busy.html",
               HttpResponse::ok("<html><head><script>fetch('tick.txt');</script></head><body>busy</body></html>"));
    HttpResponse never = HttpResponse::ok("tick", "text/plain");
    never.fault = test::HttpFault::Hang;
    site.serve("/tick.txt", never);
    site.serve("/calm.html", HttpResponse::ok("<html><head><script></script></head><body>calm page</body></html>"));
    test::DebuggedChromium browser;
    ASSERT_TRUE(browser.start("about:blank")) << browser.log();
    const DevToolsClient client(*loopbackDebugAddress(browser.address()));

    ChromiumRenderer renderer([] { return std::string(); }, nullptr, [] { return 'e'; });
    renderer.setRunningBrowser([&] { return loopbackDebugAddress(browser.address()); });
    RenderRequest request;
    request.url = site.url("/busy.html");
    request.waitSeconds = 60;
    std::optional<RenderResult> answer;
    renderer.render(request, [&](RenderResult result) { answer = std::move(result); });
    std::optional<DevToolsTarget> tab;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            if (const auto pages = client.pages(500))
                for (const DevToolsTarget& page : *pages)
                    if (page.url.find("/busy.html") != std::string::npos) tab = page;
            return tab.has_value();
        },
        30000));
    DevToolsConnection tabSocket;
    bool opened = false;
    tabSocket.open(static_cast<quint16>(browser.port()), QString::fromStdString(tab->webSocketPath),
                   [&](bool ok) { opened = ok; });
    ASSERT_TRUE(test::spinUntil([&] { return opened; }, 10000));
    // The page runs: its fetch came.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            for (const auto& asked : site.requests())
                if (asked.target == "/tick.txt") return true;
            return false;
        },
        30000));
    tabSocket.send(QStringLiteral("Page.crash"), {}, {}, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return answer.has_value(); }, 20000)) << "still drawing after the crash";
    EXPECT_EQ(answer->status, RenderResult::Status::Crashed) << answer->detail;
    EXPECT_TRUE(answer->html.empty());

    RenderRequest calm;
    calm.url = site.url("/calm.html");
    calm.waitSeconds = 20;
    const auto drawn = renderOnce(renderer, calm);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->status, RenderResult::Status::Rendered) << drawn->detail;
    EXPECT_NE(drawn->html.find("calm page"), std::string::npos) << drawn->html;
}

}  // namespace
}  // namespace pagoro

namespace pagoro {
namespace {

// No more tabs draw at once than the request allows; the others wait their turn, and a page that
// never settles ends as timed out after its wait.
TEST(ChromiumRenderer, TabsDrawAtMostTheAllowedNumberAtOnceAndAnUnsettledPageTimesOut) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    test::ensureCoreApplication();
    test::TestHttpServer site;
    ASSERT_TRUE(site.start());
    HttpResponse never;
    never.fault = test::HttpFault::Hang;
    site.serve("/wait", never);
    constexpr int Pages = 5;
    for (int n = 0; n < Pages; ++n)
        site.serve("/page" + std::to_string(n) + ".html",
                   HttpResponse::ok("<html><head><script>fetch('/wait?" + std::to_string(n) + "');</script></head></html>"));
    const auto waitsAsked = [&] {
        int count = 0;
        for (const auto& asked : site.requests()) count += asked.target.rfind("/wait?", 0) == 0 ? 1 : 0;
        return count;
    };

    ChromiumRenderer renderer([] { return test::HeadlessChromium::program(); }, nullptr, [] { return 'e'; });
    std::vector<RenderResult::Status> ended;
    int askedAtFirstEnd = -1;
    for (int n = 0; n < Pages; ++n) {
        RenderRequest request;
        request.url = site.url("/page" + std::to_string(n) + ".html");
        request.waitSeconds = 1;
        request.maxTabs = 2;
        renderer.render(request, [&](RenderResult result) {
            if (ended.empty()) askedAtFirstEnd = waitsAsked();
            ended.push_back(result.status);
        });
    }
    ASSERT_TRUE(test::spinUntil([&] { return ended.size() == Pages; }, 90000));
    EXPECT_GE(askedAtFirstEnd, 1);
    EXPECT_LE(askedAtFirstEnd, 2);
    EXPECT_EQ(waitsAsked(), Pages);
    for (RenderResult::Status status : ended) EXPECT_EQ(status, RenderResult::Status::TimedOut);
}

}  // namespace
}  // namespace pagoro

namespace pagoro {
namespace {

// Drawn in the user's running browser: a page reads the session cookie that browser holds (a
// private browser has none), its tab is closed after, and the browser goes on running when the
// renderer ends. A running browser that does not answer leaves the page undrawn with the reason.
TEST(ChromiumRenderer, InTheRunningBrowserThePagesSeeItsSessionAndTheirTabsAreClosed) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    test::ensureCoreApplication();
    test::TestHttpServer site;
    ASSERT_TRUE(site.start());
    HttpResponse login = HttpResponse::ok("<html><body>Signed in</body></html>");
    login.headers.push_back({"Set-Cookie", "session=anna-42; Path=/"});
    site.serve("/login.html", login);
    site.serve("/private/index.html",
               HttpResponse::ok("<html><head><script>addEventListener('DOMContentLoaded', function () {"
                                " document.body.textContent = 'cookie ' + document.cookie; });</script></head>"
                                "<body>Loading</body></html>"));
    test::DebuggedChromium browser;
    ASSERT_TRUE(browser.start(site.url("/login.html"))) << browser.log();
    const DevToolsClient client(*loopbackDebugAddress(browser.address()));
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const auto pages = client.pages(1000);
            return pages && std::any_of(pages->begin(), pages->end(), [](const DevToolsTarget& t) {
                       return t.url.find("/login.html") != std::string::npos;
                   });
        },
        30000));

    {
        ChromiumRenderer renderer([] { return std::string(); }, nullptr, [] { return 'e'; });
        renderer.setRunningBrowser([&] { return loopbackDebugAddress(browser.address()); });
        RenderRequest request;
        request.url = site.url("/private/index.html");
        request.waitSeconds = 20;
        const auto drawn = renderOnce(renderer, request);
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->status, RenderResult::Status::Rendered) << drawn->detail;
        EXPECT_NE(drawn->html.find("cookie session=anna-42"), std::string::npos) << drawn->html;
    }
    // The page's tab is gone, the user's tab and browser are still there.
    const auto pages = client.pages(2000);
    ASSERT_TRUE(pages);
    EXPECT_TRUE(std::none_of(pages->begin(), pages->end(),
                             [](const DevToolsTarget& t) { return t.url.find("/private/") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(pages->begin(), pages->end(),
                            [](const DevToolsTarget& t) { return t.url.find("/login.html") != std::string::npos; }));

    // Nothing answers at this port (the server's own, which is no debugging endpoint).
    ChromiumRenderer silent([] { return std::string(); }, nullptr, [] { return 'e'; });
    silent.setRunningBrowser([&] { return DebugAddress{QStringLiteral("127.0.0.1"), site.port()}; });
    RenderRequest request;
    request.url = site.url("/private/index.html");
    const auto undrawn = renderOnce(silent, request);
    ASSERT_TRUE(undrawn);
    EXPECT_EQ(undrawn->status, RenderResult::Status::Failed);
    EXPECT_EQ(undrawn->detail, "the running browser did not answer at 127.0.0.1:" + std::to_string(site.port()));
}

}  // namespace
}  // namespace pagoro
