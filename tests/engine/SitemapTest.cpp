// Reading sitemaps: pages and sitemap indexes, packed or plain, robots.txt's "Sitemap:" lines,
// and the limits of a body cut short.

#include <gtest/gtest.h>

#include "engine/Sitemap.h"
#include "support/Gzip.h"

namespace pagoro {
namespace {

using Addresses = std::vector<std::string>;

TEST(Sitemap, ReadsTheLocationsOfPagesAndOfIndexes) {
    const SitemapDocument pages = readSitemap(
        "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
        "<url><loc> http://h/a.html </loc><lastmod>2026-01-01</lastmod></url>\n"
        "<url><loc>http://h/find?a=1&amp;b=&lt;2&gt;</loc></url>\n"
        "<url><loc><![CDATA[http://h/c&d.html]]></loc></url>\n"
        "<url><location>http://h/not-a-loc.html</location><loc >http://h/e.html</loc></url>\n"
        "<url><loc></loc></url><url><loc>http://h/cut-off.ht");
    EXPECT_FALSE(pages.index);
    EXPECT_EQ(pages.locations, (Addresses{"http://h/a.html", "http://h/find?a=1&b=<2>", "http://h/c&d.html",
                                          "http://h/e.html"}));

    const SitemapDocument index = readSitemap(
        "<sitemapindex><sitemap><loc>http://h/one.xml</loc></sitemap><sitemap><loc>http://h/two.xml.gz</loc>"
        "</sitemap></sitemapindex>");
    EXPECT_TRUE(index.index);
    EXPECT_EQ(index.locations, (Addresses{"http://h/one.xml", "http://h/two.xml.gz"}));
    EXPECT_TRUE(readSitemap("not a sitemap at all").locations.empty());
}

TEST(Sitemap, RobotsTxtNamesItsSitemapsInAnyCase) {
    const std::string robots =
        "User-agent: *\r\nDisallow: /private/\r\nSitemap: http://h/map.xml\r\n# Sitemap: "
        "http://h/comment.xml\n"
        "SITEMAP:http://h/loud.xml  # trailing\nsitemap :\nAllow: /\nSitemap: http://h/last.xml";
    EXPECT_EQ(robotsSitemaps(robots, true),
              (Addresses{"http://h/map.xml", "http://h/loud.xml", "http://h/last.xml"}));
    // A robots.txt cut at its limit loses its last line, which may be cut too.
    EXPECT_EQ(robotsSitemaps(robots, false), (Addresses{"http://h/map.xml", "http://h/loud.xml"}));
}

TEST(Sitemap, APackedSitemapIsUnpackedNoFurtherThanTheLimit) {
    const std::string xml = "<urlset><url><loc>http://h/a.html</loc></url></urlset>";
    EXPECT_EQ(unpackedSitemap(test::gzip(xml), 1 << 20), xml);
    EXPECT_EQ(unpackedSitemap(xml, 1 << 20), xml);  // plain stays plain
    EXPECT_EQ(unpackedSitemap(test::gzip(xml), 20), xml.substr(0, 20));
    EXPECT_EQ(unpackedSitemap(xml, 20), xml.substr(0, 20));
    // Ten megabytes of zeros packed into a few kilobytes still cost no more than the limit.
    EXPECT_EQ(unpackedSitemap(test::gzip(std::string(10 << 20, '\0')), 4096).size(), 4096u);
    // A stream that breaks off keeps what came before.
    const std::string packed = test::gzip(xml);
    EXPECT_EQ(unpackedSitemap(packed.substr(0, packed.size() - 8), 1 << 20), xml);
}

}  // namespace
}  // namespace pagoro
