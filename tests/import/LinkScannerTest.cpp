#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "import/LinkScanner.h"
#include "text/HtmlPieces.h"

namespace pagoro {

// Readable failures: one line per entry, page text | address | local name.
void PrintTo(const LinkLists& lists, std::ostream* out) {
    *out << "\n";
    const std::size_t rows =
        std::max({lists.pagelinks.size(), lists.loadinglinks.size(), lists.savelinks.size()});
    const auto at = [](const std::vector<std::string>& list, std::size_t i) {
        return i < list.size() ? list[i] : std::string("<missing>");
    };
    for (std::size_t i = 0; i < rows; ++i)
        *out << "  " << at(lists.pagelinks, i) << " | " << at(lists.loadinglinks, i) << " | "
             << at(lists.savelinks, i) << "\n";
}

namespace {

const std::string PageURL = "http://www.site.de/dir/index.htm";
const std::array<std::string, 3> Closing{"Z", PageURL, "index.htm"};

// The lists as rows of pagelinks, loadinglinks and savelinks entries.
LinkLists rows(std::initializer_list<std::array<std::string, 3>> entries) {
    LinkLists lists;
    for (const auto& entry : entries) lists.append(entry[0], entry[1], entry[2]);
    return lists;
}

// A page saved as index.htm one level below the imported page; no placeholders, no filters.
ScanOptions plainOptions() {
    ScanOptions options;
    options.typeList = "*.htm*;*.gif;*.jpg;*.css";
    options.avoidQueries = false;
    options.level = 1;
    options.pageFileName = "index.htm";
    options.zeroLevelHTMLs = false;
    return options;
}

LinkLists scan(std::string_view page, const ScanOptions& options, std::string* base = nullptr,
               LinkLists lists = {}, std::string_view pageURL = PageURL) {
    const std::string href = generateLists(loadTagList(page), pageURL, lists, options);
    if (base != nullptr) *base = href;
    return lists;
}

TEST(RemoveScriptPieces, DropsEachSectionUpToItsEndTag) {
    std::vector<std::string> pieces{
        "<p>", "<script>", "x", "<a href=y>", "</SCRIPT>", "<b>", "<Script src=q.js>", "<img src=z.gif>",
        "rest"};
    removeScriptPieces(pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"<p>", "</SCRIPT>", "<b>"}));
}

TEST(LinkScanner, LinksInsideScriptsAreNeverSeen) {
    const char* page =
        "<html><head><script>document.write('<a href=\"x.htm\">x</a><img src=\"y.gif\">');</script></head>"
        "<body><SCRIPT language=\"JavaScript\"><a href=\"z.htm\">z</a></SCRIPT></body></html>";
    std::string base = "not set";
    EXPECT_EQ(scan(page, plainOptions(), &base), rows({Closing}));
    EXPECT_EQ(base, "");
}

TEST(LinkScanner, LevelZeroDropsAnchorsOrGivesThemPlaceholders) {
    const char* page =
        "<a href=\"news.htm\">N</a> <a href=\"http://other.de/x\">X</a> <a href=\"mailto:a@b.de\">M</a>";
    ScanOptions options = plainOptions();
    options.level = 0;
    // Only the relative link is recorded, to be made absolute.
    EXPECT_EQ(scan(page, options), rows({{"news.htm", "http://www.site.de/dir/news.htm", "Z"}, Closing}));

    options.zeroLevelHTMLs = true;
    EXPECT_EQ(scan(page, options),
              rows({{"http://other.de/x", "ohttp://other.de/x", "index.htm-links/x.html"},
                    {"news.htm", "ohttp://www.site.de/dir/news.htm", "index.htm-links/news.htm"},
                    Closing}));

    // A negative level ignores anchors entirely.
    options.level = -1;
    EXPECT_EQ(scan(page, options), rows({Closing}));
}

TEST(LinkScanner, PicturesOffIgnoresEmbeddedFilesEvenRelativeOnes) {
    const char* page =
        "<body background=\"bg.jpg\"><img src=\"a.gif\"><img src=\"http://www.site.de/b.gif\">"
        "<map><area href=\"map.htm\"></map><input type=image src=\"btn.gif\">"
        "<link rel=\"StyleSheet\" href=\"s.css\"><link rel=\"next\" href=\"n.htm\"><a href=\"p.htm\">P</a>";
    ScanOptions options = plainOptions();
    options.pictures = false;
    EXPECT_EQ(scan(page, options),
              rows({{"p.htm", "http://www.site.de/dir/p.htm", "index.htm-links/p.htm"}, Closing}));

    options.pictures = true;
    EXPECT_EQ(scan(page, options),
              rows({{"p.htm", "http://www.site.de/dir/p.htm", "index.htm-links/p.htm"},
                    {"s.css", "http://www.site.de/dir/s.css", "index.htm-img/s.css"},
                    {"btn.gif", "http://www.site.de/dir/btn.gif", "index.htm-img/btn.gif"},
                    {"map.htm", "http://www.site.de/dir/map.htm", "index.htm-links/map.htm"},
                    {"http://www.site.de/b.gif", "http://www.site.de/b.gif", "index.htm-img/b.gif"},
                    {"a.gif", "http://www.site.de/dir/a.gif", "index.htm-img/a.gif"},
                    {"bg.jpg", "http://www.site.de/dir/bg.jpg", "index.htm-img/bg.jpg"},
                    Closing}));
}

TEST(LinkScanner, FormActionsAreOnlyMadeAbsolute) {
    const char* page =
        "<form action=\"cgi/search.pl\" method=post></form><form action=\"http://www.site.de/x.pl\">";
    EXPECT_EQ(scan(page, plainOptions()),
              rows({{"cgi/search.pl", "http://www.site.de/dir/cgi/search.pl", "Z"}, Closing}));
}

TEST(LinkScanner, ALinkWrittenTwiceIsListedOnceAndEqualNamesAreNumbered) {
    const char* page =
        "<a href=\"a.htm\">1</a><img src=\"p.gif\"><a href=\"a.htm\">2</a><img src=\"p.gif\">"
        "<a href=\"http://one.de/index.htm\">3</a><a href=\"http://two.de/x/index.htm\">4</a>";
    EXPECT_EQ(scan(page, plainOptions()),
              rows({{"http://two.de/x/index.htm", "http://two.de/x/index.htm", "index.htm-links/index.htm"},
                    {"http://one.de/index.htm", "http://one.de/index.htm", "index.htm-links/index-00001.htm"},
                    {"p.gif", "http://www.site.de/dir/p.gif", "index.htm-img/p.gif"},
                    {"a.htm", "http://www.site.de/dir/a.htm", "index.htm-links/a.htm"},
                    Closing}));
}

TEST(LinkScanner, FilesOfAnAncestorAreReusedThroughItsName) {
    // The lists the imported page index.htm handed down to its link news.htm.
    const LinkLists parent =
        rows({{"news.htm", "http://www.site.de/dir/news.htm", "index.htm-links/news.htm"},
              {"logo.gif", "http://www.site.de/dir/logo.gif", "index.htm-img/logo.gif"},
              {"Z", PageURL, "index.htm"}});
    ScanOptions options = plainOptions();
    options.pageFileName = "news.htm";
    const char* page = "<img src=\"logo.gif\"><img src=\"new.gif\"><iframe src=\"index.htm\"></iframe>";
    EXPECT_EQ(scan(page, options, nullptr, parent, "http://www.site.de/dir/news.htm"),
              rows({{"Z", "http://www.site.de/dir/news.htm", "../index.htm-links/news.htm"},
                    {"logo.gif", "http://www.site.de/dir/logo.gif", "../index.htm-img/logo.gif"},
                    {"index.htm", PageURL, "../index.htm"},
                    {"new.gif", "http://www.site.de/dir/new.gif", "news.htm-img/new.gif"},
                    {"Z", "http://www.site.de/dir/news.htm", "news.htm"}}));

    // Lists of a damaged record are cut to their common length before anything is added.
    LinkLists damaged = parent;
    damaged.savelinks.push_back("stray");
    const LinkLists result =
        scan("<img src=\"new.gif\">", options, nullptr, damaged, "http://www.site.de/dir/news.htm");
    EXPECT_EQ(result.savelinks.size(), result.pagelinks.size());
    EXPECT_EQ(result.savelinks.size(), result.loadinglinks.size());
    EXPECT_EQ(result.savelinks.back(), "news.htm");
}

TEST(LinkScanner, FramesAreCollectedWhateverTheirTypeAndLevel) {
    const char* page =
        "<frameset><frame src=\"menu.htm\"><frame src=\"main.php\"></frameset>"
        "<iframe src=\"box.asp\"></iframe><img src=\"pic.jpg\">";
    ScanOptions options = plainOptions();
    options.typeList = "*.gif";
    options.level = 0;
    EXPECT_EQ(scan(page, options),
              rows({{"pic.jpg", "http://www.site.de/dir/pic.jpg", "Z"},
                    {"box.asp", "khttp://www.site.de/dir/box.asp", "index.htm-links/box"},
                    {"main.php", "http://www.site.de/dir/main.php", "index.htm-links/main.php"},
                    {"menu.htm", "http://www.site.de/dir/menu.htm", "index.htm-links/menu.htm"},
                    Closing}));

    // The slide show looks at pictures and anchors only.
    options.slideShowMode = true;
    options.typeList = "*.jpg";
    EXPECT_EQ(scan(page, options),
              rows({{"pic.jpg", "http://www.site.de/dir/pic.jpg", "index.htm-img/pic.jpg"}, Closing}));
}

TEST(LinkScanner, SameServerFilterDropsOnlyLowerCaseWebAddressesOfOtherServers) {
    const char* page =
        "<a href=\"HTTP://other.de/a.htm\">1</a><a href=\"http://other.de/b.htm\">2</a>"
        "<a href=\"https://other.de/c.htm\">3</a><a href=\"http://www.site.de/d.htm\">4</a><a "
        "href=\"e.htm\">5</a>";
    ScanOptions options = plainOptions();
    options.sameServer = true;
    EXPECT_EQ(scan(page, options),
              rows({{"e.htm", "http://www.site.de/dir/e.htm", "index.htm-links/e.htm"},
                    {"http://www.site.de/d.htm", "http://www.site.de/d.htm", "index.htm-links/d.htm"},
                    {"HTTP://other.de/a.htm", "HTTP://other.de/a.htm", "index.htm-links/a.htm"},
                    Closing}));
}

TEST(LinkScanner, QueryMustContainAndTypeFilters) {
    const char* page =
        "<a href=\"news1.htm\">1</a><a href=\"sport.htm\">2</a><a href=\"news2.htm?x=1&amp;y=2\">3</a>"
        "<a href=\"news.zip\">4</a>";
    ScanOptions options = plainOptions();
    options.avoidQueries = true;
    options.mustContain = "news";
    EXPECT_EQ(scan(page, options),
              rows({{"news.zip", "http://www.site.de/dir/news.zip", "Z"},
                    {"news2.htm?x=1&amp;y=2", "http://www.site.de/dir/news2.htm?x=1&y=2", "Z"},
                    {"sport.htm", "http://www.site.de/dir/sport.htm", "Z"},
                    {"news1.htm", "http://www.site.de/dir/news1.htm", "index.htm-links/news1.htm"},
                    Closing}));

    // From level 2 on the file types no longer drop a link.
    options.level = 2;
    options.avoidQueries = false;
    EXPECT_EQ(scan(page, options),
              rows({{"news.zip", "http://www.site.de/dir/news.zip", "index.htm-links/news.zip"},
                    {"news2.htm?x=1&amp;y=2", "http://www.site.de/dir/news2.htm?x=1&y=2",
                     "index.htm-links/news2.htm"},
                    {"sport.htm", "http://www.site.de/dir/sport.htm", "Z"},
                    {"news1.htm", "http://www.site.de/dir/news1.htm", "index.htm-links/news1.htm"},
                    Closing}));
}

TEST(LinkScanner, ALinkToThePageItselfIsOnlyMadeAbsolute) {
    const char* page = "<a href=\"index.htm\">top</a>";
    ScanOptions options = plainOptions();
    const LinkLists expected = rows({{"index.htm", PageURL, "Z"}, Closing});
    EXPECT_EQ(scan(page, options), expected);
    options.level = 0;
    options.zeroLevelHTMLs = true;
    EXPECT_EQ(scan(page, options), expected);
}

TEST(LinkScanner, FragmentsAndPlaceholders) {
    const char* page = "<a href=\"#top\">up</a>";
    ScanOptions options = plainOptions();
    EXPECT_EQ(scan(page, options), rows({{"#top", "http://www.site.de/dir/#top", "Z"}, Closing}));
    options.zeroLevelHTMLs = true;
    EXPECT_EQ(scan(page, options), rows({Closing}));

    // A link that only lost its fragment gets a placeholder page.
    EXPECT_EQ(scan("<a href=\"b.htm#part\">b</a>", options),
              rows({{"b.htm", "ohttp://www.site.de/dir/b.htm", "index.htm-links/b.htm"}, Closing}));
}

TEST(LinkScanner, BaseTagIsReturnedAndLinksResolveAgainstIt) {
    const char* page =
        "<html><head><base href=\"http://mirror.de/pub/\"></head>"
        "<body><a href=\"a.htm\">a</a><img src=\"../i/b.gif\"><a href=\"/c.htm\">c</a></body></html>";
    std::string base;
    const LinkLists lists = scan(page, plainOptions(), &base);
    EXPECT_EQ(base, "http://mirror.de/pub/");
    EXPECT_EQ(lists, rows({{"/c.htm", "http://mirror.de/c.htm", "index.htm-links/c.htm"},
                           {"../i/b.gif", "http://mirror.de/i/b.gif", "index.htm-img/b.gif"},
                           {"a.htm", "http://mirror.de/pub/a.htm", "index.htm-links/a.htm"},
                           Closing}));
}

TEST(LinkScanner, UnquotedValuesEndAtTheBracket) {
    const char* page = "<a href=x.htm>X</a><A HREF=y.htm target=_top>Y</A><img src=z.gif>";
    EXPECT_EQ(scan(page, plainOptions()),
              rows({{"z.gif", "http://www.site.de/dir/z.gif", "index.htm-img/z.gif"},
                    {"y.htm", "http://www.site.de/dir/y.htm", "index.htm-links/y.htm"},
                    {"x.htm", "http://www.site.de/dir/x.htm", "index.htm-links/x.htm"},
                    Closing}));
}

TEST(LinkScanner, LowResolutionPictureComesFirst) {
    const char* page = "<img src=\"big.jpg\" lowsrc=\"small.gif\"><img lowsrc=\"only.gif\">";
    EXPECT_EQ(scan(page, plainOptions()),
              rows({{"small.gif", "http://www.site.de/dir/small.gif", "index.htm-img/small.gif"},
                    {"big.jpg", "http://www.site.de/dir/big.jpg", "index.htm-img/big.jpg"},
                    Closing}));
}

TEST(LinkScanner, ServesEventsOncePerPiece) {
    const char* page = "<p>text<img src=\"big.jpg\" lowsrc=\"small.gif\"><script>x</script></p>";
    int served = 0;
    ScanOptions options = plainOptions();
    options.serveEvents = [&served] { ++served; };
    scan(page, options);
    EXPECT_EQ(served, 5);  // <p>, text, <img>, </script>, </p>
}

}  // namespace
}  // namespace pagoro
