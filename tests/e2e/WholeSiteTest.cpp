// A whole site copied with WholeSite: the headless binary mirrors a site twelve levels deep from
// a start page in /site/start/ with Level 1. Every page below the start directory arrives however
// deep, the directory above it and another server keep the level, a page that only a gzip-packed
// sitemap index names is found, and the copy's paths stay short. Headless Chromium then walks the
// copy offline from the start page down to the deepest page.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "E2eFixture.h"
#include "SavedPageLinks.h"
#include "support/Gzip.h"
#include "support/HeadlessChromium.h"
#include "support/TestPictures.h"

namespace pagoro {
namespace {

using test::E2eTest;
using test::HttpResponse;

constexpr int Depth = 12;

// The directory of level n below the start directory: "" for the start page, "d1/", "d1/d2/" ...
std::string levelDirectory(int n) {
    std::string directory;
    for (int i = 1; i <= n; ++i) directory += "d" + std::to_string(i) + "/";
    return directory;
}

// Walks the copy in a frame: at each page it notes where the page came from, its heading and
// whether its picture shows, then clicks its "down" link, until a page has none.
constexpr const char* Harness = R"(<html><body><pre id="log"></pre>
<iframe id="page" src="PAGE"></iframe>
<script>
var lines = [];
function note(text) { lines.push(text); document.getElementById('log').textContent = lines.join('\n') + '\n'; }
function wait(ms) { return new Promise(function (done) { setTimeout(done, ms); }); }
var frame = document.getElementById('page');
async function walk() {
  var seen = '';
  for (var step = 0; step <= 20; ++step) {
    var d = null;
    for (var i = 0; i < 200; ++i) {
      try {
        d = frame.contentDocument;
        var img = d.querySelector('img');
        if (d.readyState == 'complete' && d.location.href != seen && d.querySelector('h1') && img && img.complete) break;
      } catch (e) {}
      d = null;
      await wait(50);
    }
    if (!d) { note('stuck after ' + seen); break; }
    seen = d.location.href;
    note(d.location.protocol + ' ' + d.querySelector('h1').textContent + ' picture ' +
         (d.querySelector('img').naturalWidth > 0 ? 'shown' : 'broken'));
    var down = d.querySelector('a.down');
    if (!down) break;
    down.click();
  }
  note('done');
}
walk();
</script></body></html>
)";

TEST_F(E2eTest, AWholeSiteTwelveLevelsDeepIsCopiedWithItsSitemapPagesAndBrowsesOffline) {
    const std::string start = "/site/start/";
    for (int n = 0; n <= Depth; ++n) {
        const std::string here = start + levelDirectory(n);
        std::string body = "<html><body><h1>level " + std::to_string(n) + "</h1><img src=\"dot.png\">";
        if (n < Depth)
            body += "<a class=\"down\" href=\"d" + std::to_string(n + 1) + "/index.html\">down</a> ";
        body += "<a href=\"more.html\">more</a> ";
        if (n > 0) body += "<a href=\"../index.html\">up</a> ";
        if (n == 0) body += "<a href=\"" + other.url("/near.html") + "\">near</a> ";  // within Level 1
        if (n == 5) body += "<a href=\"" + other.url("/far.html") + "\">far</a> ";    // beyond it
        if (n == 7)
            body += "<a href=\"/site/index.html\">site home</a> <a href=\"/site/other/page.html\">other</a>";
        server.serve(here + "index.html", HttpResponse::ok(body + "</body></html>"));
        server.serve(here + "more.html", HttpResponse::ok("<html><body>more of level " + std::to_string(n) +
                                                          " <a href=\"index.html\">back</a></body></html>"));
        server.serve(here + "dot.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));
    }
    server.serve("/site/index.html", HttpResponse::ok("<html><body>above the start</body></html>"));
    server.serve("/site/other/page.html", HttpResponse::ok("<html><body>beside the start</body></html>"));
    other.serve("/near.html", HttpResponse::ok("<html><body>near</body></html>"));
    other.serve("/far.html", HttpResponse::ok("<html><body>far</body></html>"));
    server.serve("/site/start/hidden/only-in-sitemap.html",
                 HttpResponse::ok("<html><body><h1>found by the sitemap</h1></body></html>"));
    // robots.txt names a sitemap index packed with gzip (a file, not a content encoding); the index
    // names a plain sitemap with the hidden page, a page already linked, and pages outside the
    // start directory or on another server, which stay alone.
    server.serve("/robots.txt", HttpResponse::ok("User-agent: *\nDisallow: /private/\nSitemap: " +
                                                     server.url("/maps/index.xml.gz") + "\n",
                                                 "text/plain"));
    server.serve(
        "/maps/index.xml.gz",
        HttpResponse::ok(test::gzip("<?xml version=\"1.0\"?><sitemapindex xmlns=\"http://www.sitemaps.org/"
                                    "schemas/sitemap/0.9\"><sitemap><loc>" +
                                    server.url("/maps/pages.xml") + "</loc></sitemap></sitemapindex>"),
                         "application/gzip"));
    server.serve("/maps/pages.xml",
                 HttpResponse::ok(
                     "<?xml version=\"1.0\"?><urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                     "<url><loc>" +
                         server.url("/site/start/hidden/only-in-sitemap.html") +
                         "</loc></url>"
                         "<url><loc>" +
                         server.url("/site/start/d1/d2/d3/index.html") +
                         "</loc></url>"
                         "<url><loc>" +
                         server.url("/site/index.html") +
                         "</loc></url>"
                         "<url><loc>" +
                         other.url("/elsewhere.html") + "</loc></url></urlset>",
                     "application/xml"));

    const std::string job = writeJob("Level=1\r\nCompleteCopy=1\r\nWholeSite=1\r\n");
    const auto result =
        run({job, "--import", server.url(start + "index.html"), "--title", "Site", "--no-gui"}, 60000);
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

    // Every page of every level once, with its picture; the sitemap page; nothing above the start
    // directory or beside it; the other server only within the level.
    const auto asked = requestedPaths(server);
    const std::multiset<std::string> counted(asked.begin(), asked.end());
    for (int n = 0; n <= Depth; ++n) {
        for (const char* file : {"index.html", "more.html", "dot.png"}) {
            const std::string path = start + levelDirectory(n) + file;
            EXPECT_EQ(counted.count(path), 1u) << path;
        }
    }
    EXPECT_EQ(counted.count("/site/start/hidden/only-in-sitemap.html"), 1u);
    EXPECT_EQ(counted.count("/maps/index.xml.gz"), 1u);
    EXPECT_EQ(counted.count("/maps/pages.xml"), 1u);
    EXPECT_EQ(counted.count("/site/index.html"), 0u);
    EXPECT_EQ(counted.count("/site/other/page.html"), 0u);
    const auto fromOther = requestedPaths(other);
    EXPECT_NE(std::find(fromOther.begin(), fromOther.end(), "/near.html"), fromOther.end());
    EXPECT_EQ(std::find(fromOther.begin(), fromOther.end(), "/far.html"), fromOther.end());
    EXPECT_EQ(std::find(fromOther.begin(), fromOther.end(), "/elsewhere.html"), fromOther.end());

    // However deep the site, no file lies more than a few directories below the import.
    const std::string copy = dl() + "Site/";
    std::size_t deepest = 0;
    bool sitemapPageSaved = false;
    for (const std::string& file : test::filesBelow(copy)) {
        deepest = std::max<std::size_t>(deepest, std::count(file.begin(), file.end(), '/'));
        if (file.starts_with("index.html-links/") && file.ends_with("-only-in-sitemap.html") &&
            test::readFile(copy + file).find("found by the sitemap") != std::string::npos)
            sitemapPageSaved = true;
    }
    EXPECT_LE(deepest, 6u);
    EXPECT_TRUE(sitemapPageSaved) << testing::PrintToString(test::filesBelow(copy));
    const test::LinkCheck check = test::checkSavedPageLinks(copy);
    EXPECT_TRUE(check.broken.empty()) << testing::PrintToString(check.broken);

    PAGORO_SKIP_WITHOUT_CHROMIUM();
    const std::string harness = std::string(Harness).replace(std::string(Harness).find("PAGE"), 4,
                                                             test::fileUrl(copy + "index.html"));
    dir.write("harness.htm", harness);
    const test::ChromiumPage loaded =
        test::HeadlessChromium::dumpDom(test::fileUrl(dir.path() + "harness.htm"), 30000);
    ASSERT_TRUE(loaded.ended) << loaded.log;
    const std::string log = test::elementText(loaded.dom, "log");
    std::string expected;
    for (int n = 0; n <= Depth; ++n) expected += "file: level " + std::to_string(n) + " picture shown\n";
    EXPECT_EQ(log, expected + "done\n") << loaded.log;
}

}  // namespace
}  // namespace pagoro
