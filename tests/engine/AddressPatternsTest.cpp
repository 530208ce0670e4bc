// IncludeAddresses and ExcludeAddresses in a crawl: a page link they drop gets a placeholder page
// as one beyond the level does, a requisite only the exclude list drops; with and without a
// complete copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "EngineFixture.h"
#include "import/ImportCopies.h"

namespace pagoro {
namespace {

using test::HttpResponse;

class AddressPatternsTest : public test::EngineTest, public ::testing::WithParamInterface<bool> {
protected:
    AddressPatternsTest() {
        settings.setBool(Setting::ObeyRobots, false);
        settings.setBool(Setting::CompleteCopy, GetParam());
        if (GetParam()) pageSaving.copies = &copies;
        pageSaving.selectedPatterns = [] { return std::string(); };
    }
    ImportCopies copies;
};

TEST_P(AddressPatternsTest, FollowedLinksAndRequisitesObeyThePatterns) {
    server.serve("/docs/index.html",
                 HttpResponse::ok("<html><head><link rel=\"stylesheet\" href=\"/docs/site.css\"></head><body>"
                                  "<a href=\"guide.html\">guide</a> <a href=\"/blog/news.html\">news</a> "
                                  "<a href=\"old/v1.html\">v1</a> <a href=\"http://127.0.0.1:1/docs/far.html\">far</a>"
                                  "<img src=\"/img/logo.gif\"> <img src=\"/ads/banner.gif\"></body></html>"));
    server.serve("/docs/guide.html", HttpResponse::ok("<html><body><a href=\"index.html#top\">back</a> "
                                                       "<a href=\"old/v0.html\">v0</a></body></html>"));
    server.serve("/docs/site.css", HttpResponse::ok("body { background: url(/ads/dots.gif) }", "text/css"));
    for (const char* path : {"/blog/news.html", "/docs/old/v1.html", "/docs/old/v0.html"})
        server.serve(path, HttpResponse::ok("<html><body>page</body></html>"));
    for (const char* path : {"/img/logo.gif", "/ads/banner.gif", "/ads/dots.gif"})
        server.serve(path, HttpResponse::ok("GIF89a", "image/gif"));
    settings.setText(Setting::IncludeAddresses, "*/docs/*");
    settings.setText(Setting::ExcludeAddresses, "*/old/*; *127.0.0.1:1/*;*/ADS/*");

    QueueRecord start = fileLine(server.url("/docs/index.html"), dl() + "site/index.html");
    start.setLinkLevel(3);
    start.thumbs = true;
    start.end = QueueLineEnd::AfterLists;
    const std::size_t before = observer.finished.size();
    queue(start);
    ASSERT_TRUE(waitQueueDone(before));

    std::vector<std::string> asked = requestTargets();
    std::sort(asked.begin(), asked.end());
    // The stylesheet's picture is excluded too (a complete copy reads the stylesheet).
    EXPECT_EQ(asked, (std::vector<std::string>{"/docs/guide.html", "/docs/index.html", "/docs/site.css",
                                               "/img/logo.gif"}));

    // The saved page leads to the followed page; the dropped links lead to placeholder pages that
    // name their addresses, as links beyond the level do.
    const std::string index = dir.read("dl/site/index.html");
    EXPECT_NE(index.find("index.html-links/guide.html"), std::string::npos) << index;
    for (const std::string path : {"/blog/news.html", "/docs/old/v1.html"}) {
        bool placeholderFound = false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dl() + "site/index.html-links"))
            if (entry.is_regular_file() && test::readFile(entry.path().string()).find(server.url(path)) != std::string::npos)
                placeholderFound = true;
        EXPECT_TRUE(placeholderFound) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(CompleteCopyOnAndOff, AddressPatternsTest, ::testing::Bool());

}  // namespace
}  // namespace pagoro
