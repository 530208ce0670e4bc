#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "import/LinkScanner.h"
#include "text/HtmlPieces.h"
#include "text/TagAttributes.h"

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

// Must stay above Closing: within one file such objects are constructed in the order they are
// defined, and Closing copies this string.
const std::string PageURL = "http://www.site.de/dir/index.htm";
// The last row of a plain scan of PageURL: the page's own address and file name, with "Z" where a
// link's page text would stand. A page without links to record gives this row alone.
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
    // At level 1 an anchor gets a local name if it passes the filters, typeList included. Level 0
    // gives it at most a placeholder, a negative level skips it, and level 2 lifts typeList for
    // it.
    options.level = 1;
    options.pageFileName = "index.htm";
    options.zeroLevelHTMLs = false;
    return options;
}

// The lists come in by value, so a test can hand over a parent's lists and keep its own copy
// unchanged. With completeCopy set the page is scanned twice, and both runs must agree on the
// lists and on the returned base.
LinkLists scan(std::string_view page, const ScanOptions& options, std::string* base = nullptr,
               LinkLists lists = {}, std::string_view pageURL = PageURL) {
    if (options.completeCopy) {
        // The scan reads only tags and style contents: leaving the other text out changes nothing.
        LinkLists lean = lists;
        // lean was copied beforehand because generateLists() adds to the lists it is given; a copy
        // made after this call would already hold the rows of the first scan.
        const std::string href = generateLists(splitHtmlPieces(page), pageURL, lists, options);
        EXPECT_EQ(generateLists(completeScanPieces(page), pageURL, lean, options), href);
        EXPECT_EQ(lean, lists) << page;
        if (base != nullptr) *base = href;
        return lists;
    }
    const std::string href = generateLists(loadTagList(page), pageURL, lists, options);
    if (base != nullptr) *base = href;
    return lists;
}

// The search for the end tag ignores case, so </SCRIPT> closes <script>. The end tag itself
// remains, and a section that is not closed runs to the end of the list: <Script src=q.js> takes
// the picture and the trailing text with it.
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
    // With placeholders both web links get an "o" before the address and a local name. That name
    // has to end like a page, so x becomes x.html while news.htm stays as it is. The mail address
    // still gets no row.
    EXPECT_EQ(scan(page, options),
              rows({{"http://other.de/x", "ohttp://other.de/x", "index.htm-links/x.html"},
                    {"news.htm", "ohttp://www.site.de/dir/news.htm", "index.htm-links/news.htm"},
                    Closing}));

    // A negative level ignores anchors entirely.
    options.level = -1;
    EXPECT_EQ(scan(page, options), rows({Closing}));
}

// Unlike a relative link refused by a filter, an embedded file with pictures off gets no row at
// all, not even to be made absolute. The switch covers backgrounds, image buttons, stylesheets and
// image map areas as well as <img>.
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

// A form sending to the address of a followed link never takes the link's entry: whichever comes
// first on the page, the link gets its copy (and the form's action then leads to it too).
TEST(LinkScanner, AFormToTheAddressOfAFollowedLinkLeavesTheLinkFollowed) {
    const std::string address = "http://www.site.de/dir/search.htm";
    for (const bool complete : {false, true}) {
        ScanOptions options = plainOptions();
        options.completeCopy = complete;
        options.zeroLevelHTMLs = true;
        for (const char* page : {"<a href=\"search.htm\">s</a><form action=\"search.htm\"></form>",
                                 "<form action=\"search.htm\"></form><a href=\"search.htm\">s</a>"}) {
            SCOPED_TRACE(std::string(complete ? "complete copy: " : "") + page);
            const LinkLists lists = scan(page, options);
            std::vector<std::string> saves;
            for (std::size_t i = 0; i < lists.size(); ++i)
                if (lists.loadinglinks[i] == address) saves.push_back(lists.savelinks[i]);
            EXPECT_NE(std::find(saves.begin(), saves.end(), "index.htm-links/search.htm"), saves.end())
                << testing::PrintToString(saves);
        }
    }
}

TEST(LinkScanner, ALinkWrittenTwiceIsListedOnceAndEqualNamesAreNumbered) {
    const char* page =
        "<a href=\"a.htm\">1</a><img src=\"p.gif\"><a href=\"a.htm\">2</a><img src=\"p.gif\">"
        "<a href=\"http://one.de/index.htm\">3</a><a href=\"http://two.de/x/index.htm\">4</a>";
    // Names are given out from the end of the page: two.de, the last link, takes the plain
    // index.htm, and one.de, written before it, is numbered. Equal local names are enough for
    // that, although the addresses differ.
    EXPECT_EQ(scan(page, plainOptions()),
              rows({{"http://two.de/x/index.htm", "http://two.de/x/index.htm", "index.htm-links/index.htm"},
                    {"http://one.de/index.htm", "http://one.de/index.htm", "index.htm-links/index-00001.htm"},
                    {"p.gif", "http://www.site.de/dir/p.gif", "index.htm-img/p.gif"},
                    {"a.htm", "http://www.site.de/dir/a.htm", "index.htm-links/a.htm"},
                    Closing}));
}

// The scanned page lies one directory deeper than its parent, so inherited local names get "../"
// in front to be valid from there. The first column is rewritten for this page: logo.gif and
// index.htm are linked here and show their text, while news.htm, which is not, turns to "Z".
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
    // savelinks now has four entries against three in the other lists. Were the extra one kept, a
    // row appended later would have its local name one place too far down, beside the wrong
    // address.
    damaged.savelinks.push_back("stray");
    const LinkLists result =
        scan("<img src=\"new.gif\">", options, nullptr, damaged, "http://www.site.de/dir/news.htm");
    EXPECT_EQ(result.savelinks.size(), result.pagelinks.size());
    EXPECT_EQ(result.savelinks.size(), result.loadinglinks.size());
    EXPECT_EQ(result.savelinks.back(), "news.htm");
}

// Frames are exempt from the type list and the level: with *.gif and level 0 the three frame pages
// still get local names, while pic.jpg is refused and keeps "Z".
TEST(LinkScanner, FramesAreCollectedWhateverTheirTypeAndLevel) {
    const char* page =
        "<frameset><frame src=\"menu.htm\"><frame src=\"main.php\"></frameset>"
        "<iframe src=\"box.asp\"></iframe><img src=\"pic.jpg\">";
    ScanOptions options = plainOptions();
    options.typeList = "*.gif";
    options.level = 0;
    // box.asp is listed with a "k" before its address and loses its extension in the local name;
    // main.php keeps both as they are.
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
    // The first column keeps &amp; as the page has it, while the address to load holds the decoded
    // &.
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

// A whole-site import: links into the page's part of the site are kept at any level and whatever
// the file types; the directory above and other servers keep the level.
TEST(LinkScanner, LinksIntoTheWholeSiteKnowNoLevel) {
    const char* page = "<a href=\"sub/a.htm\">A</a><a href=\"../up.htm\">U</a>"
                       "<a href=\"http://www.site.de/dir/b.zip\">B</a><a href=\"http://other.de/dir/c.htm\">C</a>";
    ScanOptions options = plainOptions();
    options.wholeSite = siteScopeOf("http://www.site.de/dir/start.htm");
    for (const int level : {0, -1}) {
        options.level = level;
        EXPECT_EQ(scan(page, options),
                  rows({{"http://www.site.de/dir/b.zip", "http://www.site.de/dir/b.zip", "index.htm-links/b.zip"},
                        {"../up.htm", "http://www.site.de/up.htm", "Z"},
                        {"sub/a.htm", "http://www.site.de/dir/sub/a.htm", "index.htm-links/a.htm"},
                        Closing}))
            << level;
    }
}

// A link to the page itself, with or without a fragment, and a bare fragment stay as written:
// the saved copy is that page.
TEST(LinkScanner, LinksToThePageItselfStayAsWritten) {
    for (const char* page : {"<a href=\"index.htm\">top</a>", "<a href=\"index.htm#part\">top</a>",
                             "<a href=\"#top\">up</a>"}) {
        SCOPED_TRACE(page);
        ScanOptions options = plainOptions();
        EXPECT_EQ(scan(page, options), rows({Closing}));
        // These settings give other relative links an "o" row, as in the level 0 test; the check
        // for the page itself has to win over that.
        options.level = 0;
        options.zeroLevelHTMLs = true;
        EXPECT_EQ(scan(page, options), rows({Closing}));
    }
}

// A link with a fragment is followed like the page it names; only a filter makes a placeholder.
TEST(LinkScanner, FragmentsAndPlaceholders) {
    ScanOptions options = plainOptions();
    options.zeroLevelHTMLs = true;
    // The fragment is cut before the lists are searched, so both links meet in one row.
    // zeroLevelHTMLs has no effect at level 1, where the link passes the filters.
    EXPECT_EQ(scan("<a href=\"b.htm#part\">b</a><a href=\"b.htm\">b</a>", options),
              rows({{"b.htm", "http://www.site.de/dir/b.htm", "index.htm-links/b.htm"}, Closing}));
    options.level = 0;
    EXPECT_EQ(scan("<a href=\"b.htm#part\">b</a>", options),
              rows({{"b.htm", "ohttp://www.site.de/dir/b.htm", "index.htm-links/b.htm"}, Closing}));
}

// Blanks around a value are no part of the address: the same-server filter sees the other server.
TEST(LinkScanner, BlanksAroundValuesAreTrimmedBeforeTheFilters) {
    ScanOptions options = plainOptions();
    options.sameServer = true;
    EXPECT_EQ(scan("<a href=\" http://other.host/ \">o</a><a href=\" b.htm \">b</a>", options),
              rows({{"b.htm", "http://www.site.de/dir/b.htm", "index.htm-links/b.htm"}, Closing}));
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

// lowsrc counts as an addition to src: the second picture has no src and so leaves no row.
TEST(LinkScanner, LowResolutionPictureComesFirst) {
    const char* page = "<img src=\"big.jpg\" lowsrc=\"small.gif\"><img lowsrc=\"only.gif\">";
    EXPECT_EQ(scan(page, plainOptions()),
              rows({{"small.gif", "http://www.site.de/dir/small.gif", "index.htm-img/small.gif"},
                    {"big.jpg", "http://www.site.de/dir/big.jpg", "index.htm-img/big.jpg"},
                    Closing}));
}

// The count is taken after script removal: <script> and its text are gone, which leaves five of
// seven pieces. The picture with two addresses still counts once.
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

namespace pagoro {
namespace {

ScanOptions completeOptions() {
    ScanOptions options = plainOptions();
    options.completeCopy = true;
    options.avoidQueries = true;
    return options;
}

// A complete copy collects what a page needs to look and work as it does: every kind of
// requisite, each srcset candidate, the addresses of style blocks and attributes. The type list
// leaves out media of other types but never a stylesheet, a script or an icon; a query keeps a
// requisite but still drops a page link; addresses that name no file are not taken.
TEST(LinkScannerComplete, RequisitesOfEveryKindAreCollected) {
    // The script tag shows two rules at once: its src is taken although the section's text, with
    // x.gif, is dropped. Inside a style block a CSS comment hides no.gif, but the <!-- and -->
    // around i.gif do not, since CSS skips just the marks themselves.
    const char* page =
        "<link rel=\"Shortcut Icon\" href=\"fav.ico\"><link rel=\"canonical\" href=\"canon.htm\">"
        "<link rel=stylesheet href=\"s.css?v=2\"><script src=\"app.js?v=3\">document.write('<img src=x.gif>')</script>"
        "<style>p { background: url(bg.gif) } /* url(no.gif) */</style>"
        "<img src=\"a.gif\" srcset=\"a1.gif 1x, a2.gif 2x\"><img src=\"data:image/gif;base64,R0\">"
        "<video poster=\"poster.jpg\"><source src=\"clip.webm\"></video>"
        "<div style=\"background-image: url('d.jpg')\"></div><a href=\"q.htm?x=1\">q</a>"
        "<a href=\"chrome://net-internals/\">c</a>"
        // a "<" inside a quoted value does not end the tag; old style blocks hide in comments
        "<img title=\"<-\" alt=\"<-\" src=\"left.gif\"><style><!-- i { background: url(i.gif) } --></style>";
    const LinkLists lists = scan(page, completeOptions());
    // Compares the local name in the first row with this page text. A text that is not listed
    // gives false just as a wrong name does, so the expectations print the lists to tell the two
    // apart.
    const auto has = [&](const std::string& text, const std::string& name) {
        for (std::size_t i = 0; i < lists.size(); ++i)
            if (lists.pagelinks[i] == text) return lists.savelinks[i] == name;
        return false;
    };
    EXPECT_TRUE(has("fav.ico", "index.htm-img/fav.ico")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("s.css?v=2", "index.htm-img/s.css")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("app.js?v=3", "index.htm-img/app.js")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("bg.gif", "index.htm-img/bg.gif")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("a1.gif", "index.htm-img/a1.gif")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("a2.gif", "index.htm-img/a2.gif")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("poster.jpg", "index.htm-img/poster.jpg")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("d.jpg", "index.htm-img/d.jpg")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("left.gif", "index.htm-img/left.gif")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("i.gif", "index.htm-img/i.gif")) << testing::PrintToString(lists);
    // A page link with a query is only made absolute; media of a type not selected too.
    EXPECT_TRUE(has("q.htm?x=1", "Z")) << testing::PrintToString(lists);
    EXPECT_TRUE(has("clip.webm", "Z")) << testing::PrintToString(lists);
    for (const std::string& text : lists.pagelinks) {
        EXPECT_NE(text, "x.gif");
        EXPECT_NE(text, "no.gif");
        EXPECT_NE(text, "canon.htm");
        EXPECT_TRUE(text.find("data:") == std::string::npos && text.find("chrome:") == std::string::npos) << text;
    }
}

// A link to another server written absolute is listed too ("Z", not followed), so a copy the
// import makes of it elsewhere can be linked; without the setting it stays unlisted. "Server only"
// holds for FTP and capitals too.
TEST(LinkScannerComplete, AbsoluteLinksNotFollowedAreListed) {
    const char* page = "<a href=\"http://other.de/x.htm\">x</a>";
    ScanOptions options = completeOptions();
    options.sameServer = true;
    EXPECT_EQ(scan(page, options), rows({{"http://other.de/x.htm", "http://other.de/x.htm", "Z"}, Closing}));
    EXPECT_EQ(scan("<a href=\"ftp://other.de/x.zip\">x</a><a href=\"HTTP://Other.de/y.htm\">y</a>", options),
              rows({{"HTTP://Other.de/y.htm", "HTTP://Other.de/y.htm", "Z"},
                    {"ftp://other.de/x.zip", "ftp://other.de/x.zip", "Z"},
                    Closing}));
    options.completeCopy = false;
    EXPECT_EQ(scan(page, options), rows({Closing}));
}


// With parts from any server, "server only" holds for page links and frames of other servers,
// never for what the page is drawn with; without it, those parts are only made absolute.
TEST(LinkScannerComplete, PartsFromOtherServersPassTheServerFilterWhenAllowed) {
    const char* page =
        "<link rel=stylesheet href=\"http://cdn.de/s.css\"><script src=\"https://cdn.de/app.js\"></script>"
        "<link rel=icon href=\"http://cdn.de/fav.ico\"><img src=\"http://img.de/a.gif\" "
        "srcset=\"http://img.de/a2.gif 2x\"><video poster=\"http://img.de/p.jpg\"></video>"
        "<div style=\"background: url(http://img.de/d.jpg)\"></div>"
        "<a href=\"http://cdn.de/x.htm\">x</a><iframe src=\"http://cdn.de/f.htm\"></iframe>";
    const std::vector<std::string> parts{"http://cdn.de/s.css",  "https://cdn.de/app.js", "http://cdn.de/fav.ico",
                                         "http://img.de/a.gif",  "http://img.de/a2.gif",  "http://img.de/p.jpg",
                                         "http://img.de/d.jpg"};
    for (const bool anyServer : {true, false}) {
        SCOPED_TRACE(anyServer ? "parts from any server" : "parts from the page's server only");
        ScanOptions options = completeOptions();
        options.sameServer = true;
        options.requisitesAnyServer = anyServer;
        const LinkLists lists = scan(page, options);
        const auto saveOf = [&](const std::string& text) {
            for (std::size_t i = 0; i < lists.size(); ++i)
                if (lists.pagelinks[i] == text) return lists.savelinks[i];
            return std::string("<missing>");
        };
        for (const std::string& part : parts) {
            const std::string save = saveOf(part);
            if (anyServer)
                EXPECT_TRUE(save.starts_with("index.htm-img/")) << part << " " << testing::PrintToString(lists);
            else
                EXPECT_EQ(save, "Z") << part;
        }
        EXPECT_EQ(saveOf("http://cdn.de/x.htm"), "Z") << testing::PrintToString(lists);
        EXPECT_EQ(saveOf("http://cdn.de/f.htm"), "Z") << testing::PrintToString(lists);
    }
}

}  // namespace
}  // namespace pagoro
