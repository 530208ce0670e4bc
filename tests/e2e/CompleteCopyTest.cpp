// A complete offline copy browsed as its user would: the headless binary mirrors a page with a
// stylesheet that imports another and uses a font and pictures, a script, a style block and a
// srcset; the server is then stopped and headless Chromium loads the saved page from disk. Every
// stylesheet, picture, font and script must load from the copy, and nothing may point at the net,
// also when those parts come from other servers than the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "support/HeadlessChromium.h"
#include "support/TestPictures.h"

namespace pagoro {
namespace {

using test::E2eTest;
using test::HttpResponse;

// Loads the copy in a frame, then lists what the page uses: each stylesheet with its rule count
// (an imported one too), each picture shown or broken, and every address it refers to, read back
// from the disk. Any address that is not a local file is reported as remote, and so is any fetch
// the page made from the net (resource timing lists those, not the files read from disk). Last,
// the colour the stylesheets give the body.
constexpr const char* Harness = R"(<html><body><pre id="log"></pre>
<iframe id="page" src="PAGE"></iframe>
<script>
var lines = [];
function note(text) { lines.push(text); document.getElementById('log').textContent = lines.join('\n') + '\n'; }
function check(url) {
  if (url.indexOf('file:') != 0) { note('remote ' + url); return; }
  var request = new XMLHttpRequest();
  try {
    request.open('GET', url, false);
    request.send();
    note((request.responseText.length > 0 ? 'local ' : 'missing ') + url.substring(url.lastIndexOf('/') + 1));
  } catch (e) { note('missing ' + url); }
}
function urlsIn(text, base) {
  var found = [], pattern = /url\(\s*["']?([^"')]+)["']?\s*\)/g, match;
  while ((match = pattern.exec(text))) found.push(new URL(match[1], base).href);
  return found;
}
function walk(sheet) {
  note('sheet ' + sheet.href.substring(sheet.href.lastIndexOf('/') + 1) + ' rules ' + sheet.cssRules.length);
  for (var i = 0; i < sheet.cssRules.length; ++i) {
    var rule = sheet.cssRules[i];
    if (rule.styleSheet) walk(rule.styleSheet); else urlsIn(rule.cssText, sheet.href).forEach(check);
  }
}
var frame = document.getElementById('page');
frame.addEventListener('load', function () {
  try {
    var d = frame.contentDocument;
    for (var i = 0; i < d.styleSheets.length; ++i) {
      var sheet = d.styleSheets[i];
      if (sheet.href) walk(sheet); else urlsIn(sheet.ownerNode.textContent, d.baseURI).forEach(check);
    }
    d.querySelectorAll('img').forEach(function (img) {
      note('picture ' + (img.complete && img.naturalWidth > 0 ? 'shown' : 'broken') + ' ' + img.getAttribute('src'));
      check(img.src);
      (img.getAttribute('srcset') || '').split(',').forEach(function (candidate) {
        var address = candidate.trim().split(/\s+/)[0];
        if (address) check(new URL(address, d.baseURI).href);
      });
    });
    d.querySelectorAll('script[src], link[href]').forEach(function (e) { check(e.src || e.href); });
    d.querySelectorAll('[style]').forEach(function (e) { urlsIn(e.getAttribute('style'), d.baseURI).forEach(check); });
    frame.contentWindow.performance.getEntriesByType('resource').forEach(function (entry) {
      if (entry.name.indexOf('file:') != 0) note('remote fetch ' + entry.name);
    });
    note('color ' + frame.contentWindow.getComputedStyle(d.body).color);
  } catch (e) { note('failed ' + e); }
  note('done');
});
</script></body></html>
)";

TEST_F(E2eTest, ACompleteCopyBrowsesOfflineWithEveryStylesheetPictureAndFont) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    site->serve("/docs/index.html",
                HttpResponse::ok("<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"../theme/main.css?v=7\">"
                                 "<script src=\"../js/app.js\"></script>"
                                 "<style>header { background: url('../img/head.png') }</style></head>"
                                 "<body style=\"background-image: url(../img/body.png)\"><header>Docs</header>"
                                 "<img src=\"../img/logo.png\" srcset=\"../img/logo.png 1x, ../img/logo2.png 2x, "
                                 "../img/logo3.png 3x\"><a href=\"page.html#intro\">page</a></body></html>"));
    site->serve("/docs/page.html", HttpResponse::ok("<html><body><a href=\"index.html\">home</a></body></html>"));
    site->serve("/theme/main.css",
                HttpResponse::ok("@import url(\"print.css\");\n"
                                 "@font-face { font-family: Doc; src: url(\"../fonts/doc.woff2\") format(\"woff2\"); }\n"
                                 "html { font-family: Doc; background: url(../img/paper.png) }\n",
                                 "text/css"));
    site->serve("/theme/print.css", HttpResponse::ok("h1 { background-image: url('../img/h1.png') }\n", "text/css"));
    site->serve("/js/app.js", HttpResponse::ok("document.title = document.title + '!';", "text/javascript"));
    site->serve("/fonts/doc.woff2", HttpResponse::ok("wOF2 not really a font", "font/woff2"));
    for (const char* picture : {"/img/head.png", "/img/body.png", "/img/logo.png", "/img/logo2.png", "/img/logo3.png",
                                "/img/paper.png", "/img/h1.png"})
        site->serve(picture, HttpResponse::ok(test::transparentPixelPng(), "image/png"));

    const std::string job = writeJob("Level=1\r\nCompleteCopy=1\r\n");
    const auto result = run({job, "--import", site->url("/docs/index.html"), "--title", "Docs", "--no-gui"});
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    site.reset();  // from now on nothing can be fetched

    const std::string copy = dl() + "Docs/index.html";
    dir.write("harness.htm", std::string(Harness).replace(std::string(Harness).find("PAGE"), 4, test::fileUrl(copy)));
    const test::ChromiumPage loaded = test::HeadlessChromium::dumpDom(test::fileUrl(dir.path() + "harness.htm"), 3000);
    ASSERT_TRUE(loaded.ended) << loaded.log;
    const std::string log = test::elementText(loaded.dom, "log");
    EXPECT_NE(log.find("done"), std::string::npos) << log << loaded.log;
    for (const char* expected : {"sheet main.css rules 3", "sheet print.css rules 1", "local doc.woff2", "local paper.png",
                                 "local h1.png", "local head.png", "local body.png", "local logo2.png",
                                 "local logo3.png", "local app.js", "picture shown"}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
    EXPECT_EQ(log.find("remote"), std::string::npos) << log;
    EXPECT_EQ(log.find("missing"), std::string::npos) << log;
    EXPECT_EQ(log.find("broken"), std::string::npos) << log;
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
    // The page linked with a fragment is the copy's own, fragment kept.
    const std::string page = test::readFile(copy);
    EXPECT_NE(page.find("href=\"index.html-links/page.html#intro\""), std::string::npos) << page;
}


// A page of server A with its stylesheet, script and picture on server B; the stylesheet uses a
// font on server C and a picture on B. The import is limited to A's server.
struct PartsElsewhere {
    std::unique_ptr<test::TestHttpServer> a = std::make_unique<test::TestHttpServer>();
    std::unique_ptr<test::TestHttpServer> b = std::make_unique<test::TestHttpServer>();
    std::unique_ptr<test::TestHttpServer> c = std::make_unique<test::TestHttpServer>();

    bool start() {
        if (!a->start() || !b->start() || !c->start()) return false;
        a->serve("/docs/index.html",
                 HttpResponse::ok("<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"" +
                                  b->url("/cdn/site.css") + "\"><script src=\"" + b->url("/cdn/app.js") +
                                  "\"></script></head><body><header>Docs</header><img src=\"" +
                                  b->url("/images/logo.png") + "\"><a href=\"" + b->url("/other.html") +
                                  "\">elsewhere</a> <a href=\"page.html\">page</a></body></html>"));
        a->serve("/docs/page.html", HttpResponse::ok("<html><body><a href=\"index.html\">home</a></body></html>"));
        b->serve("/cdn/site.css",
                 HttpResponse::ok("@font-face { font-family: Doc; src: url(\"" + c->url("/fonts/doc.woff2") +
                                      "\") format(\"woff2\"); }\n"
                                      "body { font-family: Doc, serif; color: rgb(1, 2, 3) }\n"
                                      "header { background-image: url(../images/paper.png) }\n",
                                  "text/css"));
        b->serve("/cdn/app.js", HttpResponse::ok("document.title += '!';", "text/javascript"));
        b->serve("/images/logo.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));
        b->serve("/images/paper.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));
        b->serve("/other.html", HttpResponse::ok("<html><body>a page of B</body></html>"));
        c->serve("/fonts/doc.woff2", HttpResponse::ok("wOF2 not really a font", "font/woff2"));
        return true;
    }
};

std::vector<std::string> withoutRobots(std::vector<std::string> paths) {
    std::erase(paths, std::string("/robots.txt"));
    return paths;
}

TEST_F(E2eTest, PartsOfAPageOnOtherServersArriveWhileItsLinksKeepToItsServer) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    PartsElsewhere servers;
    ASSERT_TRUE(servers.start());
    const std::string job = writeJob("Level=1\r\nCompleteCopy=1\r\nSameServer=1\r\n");
    const auto result = run({job, "--import", servers.a->url("/docs/index.html"), "--title", "Docs", "--no-gui"});
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

    // Each part once; the page of B is no part and is not followed, A's own page is.
    auto fromB = withoutRobots(requestedPaths(*servers.b));
    std::sort(fromB.begin(), fromB.end());
    EXPECT_EQ(fromB, (std::vector<std::string>{"/cdn/app.js", "/cdn/site.css", "/images/logo.png", "/images/paper.png"}));
    EXPECT_EQ(withoutRobots(requestedPaths(*servers.c)), std::vector<std::string>{"/fonts/doc.woff2"});
    const auto fromA = requestedPaths(*servers.a);
    EXPECT_NE(std::find(fromA.begin(), fromA.end(), "/docs/page.html"), fromA.end());
    const std::string bServer = servers.b->url("");
    servers.a.reset();  // from now on nothing can be fetched
    servers.b.reset();
    servers.c.reset();

    const std::string copy = dl() + "Docs/index.html";
    const std::string page = test::readFile(copy);
    // The only address of another server left in the page is the page link not followed.
    for (std::size_t at = page.find("http:"); at != std::string::npos; at = page.find("http:", at + 1))
        EXPECT_EQ(page.compare(at, bServer.size() + 10, bServer + "other.html"), 0) << page.substr(at, 60);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dl() + "Docs")) {
        if (entry.path().extension() != ".css") continue;
        const std::string sheet = test::readFile(entry.path().string());
        EXPECT_EQ(sheet.find("http:"), std::string::npos) << entry.path() << "\n" << sheet;
    }

    dir.write("harness.htm",
              std::string(Harness).replace(std::string(Harness).find("PAGE"), 4, test::fileUrl(copy)));
    const test::ChromiumPage loaded = test::HeadlessChromium::dumpDom(test::fileUrl(dir.path() + "harness.htm"), 3000);
    ASSERT_TRUE(loaded.ended) << loaded.log;
    const std::string log = test::elementText(loaded.dom, "log");
    EXPECT_NE(log.find("done"), std::string::npos) << log << loaded.log;
    for (const char* expected : {"sheet site.css rules 3", "local doc.woff2", "local paper.png", "local app.js",
                                 "local logo.png", "picture shown", "color rgb(1, 2, 3)"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    EXPECT_EQ(log.find("remote"), std::string::npos) << log;
    EXPECT_EQ(log.find("missing"), std::string::npos) << log;
    EXPECT_EQ(log.find("broken"), std::string::npos) << log;
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
}

TEST_F(E2eTest, WithoutPartsFromAnyServerThePartsOfOtherServersStayOnline) {
    PartsElsewhere servers;
    ASSERT_TRUE(servers.start());
    const std::string job = writeJob("Level=1\r\nCompleteCopy=1\r\nSameServer=1\r\nRequisitesAnyServer=0\r\n");
    const auto result = run({job, "--import", servers.a->url("/docs/index.html"), "--title", "Docs", "--no-gui"});
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(withoutRobots(requestedPaths(*servers.b)).empty());
    EXPECT_TRUE(withoutRobots(requestedPaths(*servers.c)).empty());
    const std::string page = test::readFile(dl() + "Docs/index.html");
    for (const char* path : {"/cdn/site.css", "/cdn/app.js", "/images/logo.png"})
        EXPECT_NE(page.find("\"" + servers.b->url(path) + "\""), std::string::npos) << path << "\n" << page;
}


// A part on another server obeys that server's robots.txt as a part on the page's own server obeys
// its own: what it forbids is not fetched and the copy keeps its address.
TEST_F(E2eTest, PartsOnOtherServersObeyTheirServersRobotsTxt) {
    PartsElsewhere servers;
    ASSERT_TRUE(servers.start());
    servers.b->serve("/robots.txt", HttpResponse::ok("User-agent: *\nDisallow: /cdn/\n", "text/plain"));
    const std::string job = writeJob("Level=1\r\nCompleteCopy=1\r\nSameServer=1\r\nObeyRobots=1\r\n");
    const auto result = run({job, "--import", servers.a->url("/docs/index.html"), "--title", "Docs", "--no-gui"});
    ASSERT_TRUE(result.ended) << result.out << result.err;
    auto fromB = requestedPaths(*servers.b);
    std::sort(fromB.begin(), fromB.end());
    EXPECT_EQ(fromB, (std::vector<std::string>{"/images/logo.png", "/robots.txt"}));
    const std::string page = test::readFile(dl() + "Docs/index.html");
    for (const char* path : {"/cdn/site.css", "/cdn/app.js"})
        EXPECT_NE(page.find("\"" + servers.b->url(path) + "\""), std::string::npos) << path << "\n" << page;
    EXPECT_EQ(page.find(servers.b->url("/images/logo.png")), std::string::npos) << page;
}

}  // namespace
}  // namespace pagoro
