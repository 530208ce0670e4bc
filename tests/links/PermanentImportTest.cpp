// A permanent entry of a page is an import like a dropped link: a complete copy (stylesheets,
// pictures, one copy per address, pages pointed at what arrived) in an import directory named
// after the entry's title within the date directory, which a browser opens offline.

#include <filesystem>
#include <memory>

#include "LinksFixture.h"
#include "import/ImportCopies.h"
#include "support/EventLoop.h"
#include "support/HeadlessChromium.h"
#include "support/TestPictures.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpResponse;

// Loads the copy in a frame and notes its stylesheet, its picture, each link of the page that
// leads off the disk, and any fetch the page made from the net.
constexpr const char* Harness = R"(<html><body><pre id="log"></pre>
<iframe id="page" src="PAGE"></iframe>
<script>
var lines = [];
function note(text) { lines.push(text); document.getElementById('log').textContent = lines.join('\n') + '\n'; }
var frame = document.getElementById('page');
frame.addEventListener('load', function () {
  try {
    var d = frame.contentDocument;
    for (var i = 0; i < d.styleSheets.length; ++i)
      note('sheet ' + (d.styleSheets[i].href || '').split('/').pop() + ' rules ' + d.styleSheets[i].cssRules.length);
    d.querySelectorAll('img').forEach(function (img) {
      note('picture ' + (img.complete && img.naturalWidth > 0 ? 'shown' : 'broken') + ' ' + img.src.split('/').pop());
    });
    d.querySelectorAll('a, img, link').forEach(function (e) {
      var url = e.href || e.src;
      if (url.indexOf('file:') != 0) note('remote ' + url);
    });
    frame.contentWindow.performance.getEntriesByType('resource').forEach(function (entry) {
      if (entry.name.indexOf('file:') != 0) note('remote fetch ' + entry.name);
    });
    note('color ' + frame.contentWindow.getComputedStyle(d.body).color);
  } catch (e) { note('failed ' + e); }
  note('done');
});
</script></body></html>
)";

class PermanentImport : public test::LinksTest {
protected:
    PermanentImport() {
        pageSaving.copies = &copies;
        pageSaving.selectedPatterns = [] { return std::string(); };
        settings.setBool(Setting::ObeyRobots, false);
    }
    ImportCopies copies;
};

std::string entry(const std::string& address, const std::string& name, const std::string& directory,
                  const std::string& level) {
    return "\"" + address + "\";;\"" + name + "\";\"" + directory + "\";1;0;0;;" + level + ";0;";
}

TEST_F(PermanentImport, APageEntryAtLevelOneIsACompleteCopyThatOpensOffline) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    site->serve("/news/", HttpResponse::ok("<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"/theme/news.css\">"
                                           "</head><body><img src=\"/img/logo.png\">"
                                           "<a href=\"story.html\">story</a> <a href=\"story.html#more\">more</a>"
                                           "</body></html>"));
    site->serve("/news/story.html",
                HttpResponse::ok("<html><body><img src=\"/img/logo.png\"><a href=\"/news/\">back</a></body></html>"));
    site->serve("/theme/news.css", HttpResponse::ok("body { color: rgb(1, 2, 3) }\n", "text/css"));
    site->serve("/img/logo.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));

    writeList({entry(site->url("/news/"), "Daily News", dl() + "news/", "1")});
    ASSERT_EQ(process(PermanentSender::Menu), 1u);
    ASSERT_TRUE(waitFinished(4, 20000));
    ASSERT_TRUE(test::spinUntil([&] { return engine.ActiveConnections() == 0 && engine.DownloadQueue.empty() && copies.empty(); },
                          10000));
    std::map<std::string, int> asked;
    for (const auto& request : site->requests()) ++asked[request.target];
    EXPECT_EQ(asked, (std::map<std::string, int>{
                         {"/news/", 1}, {"/news/story.html", 1}, {"/theme/news.css", 1}, {"/img/logo.png", 1}}));
    site.reset();  // from now on nothing can be fetched

    // The import directory is named after the entry within the date directory, as imports are.
    const std::string importDir = dl() + "news/14.12.2026/Daily News/";
    const std::string copy = importDir + "document.htm";
    ASSERT_TRUE(fs::exists(copy)) << test::readFile(dl() + "news/14.12.2026/document.htm");
    EXPECT_FALSE(fs::exists(dl() + "news/14.12.2026/document.htm"));
    EXPECT_TRUE(fs::exists(importDir + "Pagoro.url"));
    ASSERT_EQ(reportLists.PendingPermanentLines.size(), 1u);
    EXPECT_NE(reportLists.PendingPermanentLines[0].find(";\"news/14.12.2026/Daily News/document.htm\";\"Daily News\""),
              std::string::npos)
        << reportLists.PendingPermanentLines[0];

    dir.write("harness.htm", std::string(Harness).replace(std::string(Harness).find("PAGE"), 4, test::fileUrl(copy)));
    const test::ChromiumPage loaded = test::HeadlessChromium::dumpDom(test::fileUrl(dir.path() + "harness.htm"), 3000);
    ASSERT_TRUE(loaded.ended) << loaded.log;
    const std::string log = test::elementText(loaded.dom, "log");
    for (const char* expected : {"sheet news.css rules 1", "picture shown logo.png", "color rgb(1, 2, 3)", "done"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    EXPECT_EQ(log.find("remote"), std::string::npos) << log;
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
}

}  // namespace
}  // namespace pagoro
