// The part of a site a whole-site import copies without a level limit, and the names of its deep
// pages.

#include <gtest/gtest.h>

#include "import/DeepPageNames.h"
#include "import/SiteScope.h"

namespace pagoro {
namespace {

TEST(SiteScope, HoldsTheStartDirectoryAndBelowOnTheSameServer) {
    const struct {
        const char* start;
        const char* address;
        bool held;
    } cases[] = {
        {"http://host/docs/start/index.html", "http://host/docs/start/a/b/c.html", true},
        {"http://host/docs/start/index.html", "http://host/docs/start/", true},
        {"http://host/docs/start/index.html", "http://HOST/docs/start/x.html?q=/up/#f", true},
        {"http://host/docs/start/index.html", "http://host/docs/other.html", false},
        {"http://host/docs/start/index.html", "http://host/docs/starting/x.html", false},
        {"http://host/docs/start/index.html", "http://host/DOCS/start/x.html",
         false},  // paths keep their case
        {"http://host/docs/start/index.html", "https://host/docs/start/x.html", false},
        {"http://host/docs/start/index.html", "http://host:8080/docs/start/x.html", false},
        {"http://host/docs/start/index.html", "http://other/docs/start/x.html", false},
        {"http://host/docs/start/?page=/a/b/", "http://host/docs/start/x.html",
         true},  // the query is no directory
        {"http://host/docs", "http://host/anything.html", true},
        {"http://host", "http://host/anything/below.html", true},
    };
    for (const auto& c : cases) {
        const SiteScope site = siteScopeOf(c.start);
        EXPECT_EQ(followsWithoutLevelLimit(site, c.address), c.held) << c.start << " " << c.address;
    }
    // Only web pages start a site; an empty scope exempts nothing.
    EXPECT_TRUE(siteScopeOf("file:///home/me/page.html").empty());
    EXPECT_TRUE(siteScopeOf("ftp://host/pub/").empty());
    EXPECT_FALSE(followsWithoutLevelLimit(SiteScope{}, "http://host/x.html"));
}

TEST(DeepPageNames, DeepPagesGoToTheImportsOwnLinksDirectoryUnderNamesOfTheirAddress) {
    const std::string import = "/dl/Site/";
    EXPECT_FALSE(nestsTooDeep(import, "/dl/Site/"));
    EXPECT_FALSE(nestsTooDeep(import, "/dl/Site/a-links/b-links/c-links/"));
    EXPECT_TRUE(nestsTooDeep(import, "/dl/Site/a-links/b-links/c-links/d-links/"));
    EXPECT_FALSE(nestsTooDeep(import, "/dl/Other/a/b/c/d/e/"));
    EXPECT_EQ(sitePagesDirectory(import, "http://host/docs/", false), "/dl/Site/document.htm-links/");
    EXPECT_EQ(sitePagesDirectory("/dl/Site", "http://host/docs/find.cgi?q=1", true),
              "/dl/Site/find.html-links/");

    // One address, one name, in every run; pages of one name in different directories stay apart.
    const std::string a = markedPageName("http://host/docs/a/index.html", "index.html");
    EXPECT_EQ(a, markedPageName("http://host/docs/a/index.html", "index.html"));
    EXPECT_NE(a, markedPageName("http://host/docs/b/index.html", "index.html"));
    EXPECT_EQ(a.size(), 12u + 1 + 10);
    EXPECT_EQ(a.substr(12), "-index.html");
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), 12u);
}

}  // namespace
}  // namespace pagoro
