// The sitemaps of a whole-site import in the engine: without a "Sitemap:" line (or with only lines
// naming other servers) /sitemap.xml is asked for; its pages of the start directory are fetched and
// followed, the others are not, and a run without WholeSite asks for no sitemap at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "EngineFixture.h"
#include "import/ImportCopies.h"
#include "import/PagoroShortcut.h"

namespace pagoro {
namespace {

using test::HttpResponse;

class WholeSiteSitemapTest : public test::EngineTest, public ::testing::WithParamInterface<bool> {
protected:
    WholeSiteSitemapTest() {
        settings.setBool(Setting::CompleteCopy, true);
        settings.setBool(Setting::WholeSite, GetParam());
        settings.setInteger(Setting::Level, 0);
        pageSaving.copies = &copies;
        pageSaving.selectedPatterns = [] { return std::string(); };
    }
    ImportCopies copies;
};

TEST_P(WholeSiteSitemapTest, TheDefaultSitemapAddsThePagesOfTheStartDirectory) {
    const bool wholeSite = GetParam();
    server.serve("/robots.txt", HttpResponse::ok("User-agent: *\nDisallow: /docs/secret/\nSitemap: "
                                                 "http://127.0.0.1:1/elsewhere.xml\n",
                                                 "text/plain"));
    server.serve("/docs/index.html", HttpResponse::ok("<html><body>start</body></html>"));
    server.serve("/docs/lonely.html",
                 HttpResponse::ok("<html><body>lonely <a href=\"next/page.html\">next</a></body></html>"));
    server.serve("/docs/next/page.html", HttpResponse::ok("<html><body>next page</body></html>"));
    server.serve("/docs/secret/page.html", HttpResponse::ok("<html><body>secret</body></html>"));
    server.serve("/blog/post.html", HttpResponse::ok("<html><body>post</body></html>"));
    server.serve(
        "/sitemap.xml",
        HttpResponse::ok("<urlset><url><loc>" + server.url("/docs/lonely.html") + "</loc></url><url><loc>" +
                             server.url("/docs/secret/page.html") + "</loc></url><url><loc>" +
                             server.url("/blog/post.html") + "</loc></url><url><loc>" +
                             server.url("/docs/index.html#again") + "</loc></url></urlset>",
                         "application/xml"));
    std::filesystem::create_directories(dl() + "site/");
    ASSERT_TRUE(writePagoroShortcut(dl() + "site/", server.url("/docs/index.html")));

    QueueRecord start = fileLine(server.url("/docs/index.html"), dl() + "site/index.html");
    start.setLinkLevel(0);
    start.thumbs = true;
    start.end = QueueLineEnd::AfterLists;
    const std::size_t before = observer.finished.size();
    queue(start);
    ASSERT_TRUE(waitQueueDone(before));

    std::vector<std::string> asked = requestTargets();
    std::sort(asked.begin(), asked.end());
    if (!wholeSite) {
        EXPECT_EQ(asked, (std::vector<std::string>{"/docs/index.html"}));
        return;
    }
    // The sitemap page is followed on, whatever the level; robots.txt keeps the secret page out,
    // the directory above stays alone, and the start page is not fetched twice.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"/docs/index.html", "/docs/lonely.html", "/docs/next/page.html",
                                        "/robots.txt", "/robots.txt", "/sitemap.xml"}));
    bool lonelySaved = false;
    for (const auto& entry : std::filesystem::directory_iterator(dl() + "site/index.html-links/"))
        if (entry.path().filename().string().ends_with("-lonely.html")) lonelySaved = true;
    EXPECT_TRUE(lonelySaved);
}

INSTANTIATE_TEST_SUITE_P(WholeSiteOnAndOff, WholeSiteSitemapTest, ::testing::Bool());

}  // namespace
}  // namespace pagoro
