#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "import/LinkScanner.h"
#include "import/PageRewriter.h"
#include "platform/Environment.h"
#include "text/HtmlPieces.h"

namespace pagoro {
namespace {

LinkLists oneLink(const std::string& page, const std::string& save) {
    LinkLists lists;
    lists.append(page, "http://h/d/" + page, save);
    return lists;
}

TEST(PageRewriter, TagPieceFramesAndTheirOrder) {
    const LinkLists lists = oneLink("a.htm", "L.htm");
    struct Case {
        std::string piece, expected;
    };
    const Case cases[] = {
        {R"(<a href="a.htm">)", R"(<a href="L.htm">)"},
        {"<a href=a.htm>", "<a href=L.htm>"},
        {"<a href=a.htm target=_top>", "<a href=L.htm target=_top>"},
        {R"(<a href="a.htm#top">)", R"(<a href="L.htm#top">)"},
        {"<a href=a.htm#top>", "<a href=L.htm#top>"},
        {"<img src='a.htm'>", "<img src='L.htm'>"},
        {"<a href='a.htm\tx'>", "<a href='L.htm\tx'>"},
        {"<a href=a.htm\ttarget=x>", "<a href=L.htm\ttarget=x>"},
        {"<a onclick=go( a.htm )>", "<a onclick=go( L.htm )>"},
        // Every framed occurrence; a suffix may frame the next one.
        {R"(<a href="a.htm" title=a.htm>)", R"(<a href="L.htm" title=L.htm>)"},
        {"<x a= a.htm a.htm >", "<x a= L.htm L.htm >"},
        // The pair found first in the order wins wherever it stands; what lies before it is passed over.
        {R"(<img src=a.htm alt="a.htm">)", R"(<img src=a.htm alt="L.htm">)"},
        // Not framed: part of a longer name, or in a path.
        {R"(<a href="ba.htm">)", R"(<a href="ba.htm">)"},
        {R"(<a href="a.html">)", R"(<a href="a.html">)"},
        {R"(<a href="x/a.htm">)", R"(<a href="x/a.htm">)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(localizeTagPiece(c.piece, lists), c.expected);
    }
}

TEST(PageRewriter, TagPieceChoosesTheReplacementAndSkipsAncestorEntries) {
    LinkLists lists;
    lists.append("a", "http://h/d/a", "LA");
    lists.append("a.gif", "http://h/d/a.gif", "LG");  // the first link is a prefix of this one
    lists.append("far.htm", "http://h/d/far.htm", "Z");
    lists.append("Z", "http://h/up.htm", "../up.htm");
    EXPECT_EQ(localizeTagPiece(R"(<img src="a.gif" lowsrc="a">)", lists), R"(<img src="LG" lowsrc="LA">)");
    EXPECT_EQ(localizeTagPiece(R"(<a href="far.htm">)", lists), R"(<a href="http://h/d/far.htm">)");
    EXPECT_EQ(localizeTagPiece(R"(<a name="Z">)", lists), R"(<a name="Z">)");
    // An empty link would otherwise be put between any two framing characters.
    const LinkLists empty = oneLink("", "L");
    EXPECT_EQ(localizeTagPiece(R"(<a href="" title="  ">)", empty), R"(<a href="" title="  ">)");
}

TEST(PageRewriter, RewritesOnlyTagsAndKeepsEverythingElse) {
    LinkLists lists;
    lists.append("pics/a.gif", "http://h/d/pics/a.gif", "a.gif");
    const std::string source =
        "<html>\r\n<body>\nsee pics/a.gif here or =pics/a.gif> too\r\n"
        "<img src=pics/a.gif><a\r\nhref=\"pics/a.gif\"\r\n>x</a>\n"
        "3 > 2 \"pics/a.gif\"\r\n</body>\r\n trailing pics/a.gif \r\n";
    const std::string expected =
        "<html>\r\n<body>\nsee pics/a.gif here or =pics/a.gif> too\r\n"
        "<img src=a.gif><a\r\nhref=\"a.gif\"\r\n>x</a>\n"
        "3 > 2 \"pics/a.gif\"\r\n</body>\r\n trailing pics/a.gif \r\n";
    EXPECT_EQ(newlocalizeLinks(source, lists), expected);
    EXPECT_EQ(newlocalizeLinks("no tags at all \"pics/a.gif\"", lists), "no tags at all \"pics/a.gif\"");
}

TEST(PageRewriter, DropsBaseTagsAndTheEntriesMadeAbsolute) {
    LinkLists lists;
    lists.append("x.htm", "http://h/d/x.htm", "Z");
    lists.append("a.gif", "http://h/d/a.gif", "a.gif");
    lists.append("y.htm", "http://h/d/y.htm", "Z");
    const std::string source =
        "<HEAD><BASE HREF=\"http://h/d/\">\r\n<base target=_top></HEAD>"
        "<a href=\"x.htm\"><img src=a.gif></a><a href=y.htm>y</a>";
    const std::string expected =
        "<HEAD>\r\n</HEAD>"
        "<a href=\"http://h/d/x.htm\"><img src=a.gif></a><a href=http://h/d/y.htm>y</a>";
    EXPECT_EQ(newlocalizeLinks(source, lists), expected);

    LinkLists remaining;
    remaining.append("a.gif", "http://h/d/a.gif", "a.gif");
    EXPECT_EQ(lists, remaining);
}

// Entries sharing one link text run in list order too: a later one still replaces what an earlier
// one left framed, or what a replacement between them framed anew.
TEST(PageRewriter, EntriesOfOneLinkTextEachTakeWhatIsFramedAtTheirTurn) {
    struct Case {
        const char* what;
        std::string piece;
        std::vector<std::array<std::string, 2>> entries;  // link text, local name
        std::string expected;
    };
    const Case cases[] = {
        {"the first takes all, the others find nothing",
         R"(<a href="x.htm" title="x.htm">)",
         {{"x.htm", "L1"}, {"x.htm", "L2"}, {"x.htm", "L3"}},
         R"(<a href="L1" title="L1">)"},
        {"the first pair found passes over an earlier one, which the next entry takes",
         R"(<img src=x.htm alt="x.htm">)",
         {{"x.htm", "L1"}, {"x.htm", "L2"}},
         R"(<img src=L2 alt="L1">)"},
        {"a replacement writes the text once more for the next entry of it",
         R"(<a href="b.htm">)",
         {{"x.htm", "L1"}, {"b.htm", "x.htm"}, {"x.htm", "L2"}},
         R"(<a href="L2">)"},
        {"a replacement holding its own link text",
         R"(<a href="x.htm">)",
         {{"x.htm", "x.htm\" \"x.htm"}, {"x.htm", "L2"}, {"x.htm", "L3"}},
         R"(<a href="L2" "L2">)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkLists lists;
        for (const auto& [text, name] : c.entries) lists.append(text, "http://h/" + text, name);
        EXPECT_EQ(localizeTagPiece(c.piece, lists), c.expected);
        LinkLists again = lists;
        EXPECT_EQ(newlocalizeLinks("<p>" + c.piece + "</p>", again), "<p>" + c.expected + "</p>");
    }
}

// A page that writes one address over and over: each repeat that is only made absolute is an entry
// of its own. The biggest runs once with 100,000 repeats, which took hours while every tag tried
// every entry; the test program's time limit catches a return of that.
TEST(PageRewriter, PagesRepeatingOneAddressAreScannedAndRewrittenWhole) {
    const std::string pageURL = "http://www.site.de/dir/doc.htm";
    const std::string absolute = "http://www.site.de/dir/x.htm";
    struct Case {
        const char* what;
        int repeats;
        int level;
        bool ancestor;  // the parent's lists hold the address already
        std::function<std::string(int, const std::string&)> tag;  // repeat i, its address in the saved page
        std::function<std::string(int)> written;  // repeat i as the page writes it
        std::size_t entriesLeft;
    };
    const auto anchor = [](int, const std::string& address) { return "<a href=\"" + address + "\">x</a>\r\n"; };
    const auto same = [](int) { return std::string("x.htm"); };
    const Case cases[] = {
        {"one link, not followed", 100000, 0, false, anchor, same, 1},
        {"fragments", 20000, 0, false, anchor, [](int i) { return "x.htm#" + std::to_string(i); }, 1},
        {"one picture dropped for its query", 20000, 0, false,
         [](int, const std::string& address) { return "<img src=\"" + address + "\" alt=''>"; },
         [](int) { return std::string("x.htm?v=1"); }, 1},
        {"one address written three ways", 20000, 0, false, anchor,
         [](int i) { return std::string(i % 3 == 0 ? "x.htm" : i % 3 == 1 ? "./x.htm" : "d/../x.htm"); }, 1},
        // Tags are visited last to first: the last link takes the parent's entry over before the
        // form actions add theirs.
        {"followed, taken over from the parent, and as form action", 20000, 1, true,
         [](int, const std::string& address) {
             return "<form action=\"" + address + "\"><a href=\"" + address + "\">x</a>\r\n";
         },
         same, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string page = "<html><body>\r\n";
        std::string expected = page;
        for (int i = 0; i < c.repeats; ++i) {
            const std::string written = c.written(i);
            page += c.tag(i, written);
            std::string saved = c.ancestor ? "../index.htm-links/x.htm" : absolute + written.substr(written.find("x.htm") + 5);
            expected += c.tag(i, saved);
        }
        page += "</body></html>";
        expected += "</body></html>";

        LinkLists lists;
        if (c.ancestor) lists.append("x.htm", absolute, "index.htm-links/x.htm");
        ScanOptions options;
        options.level = c.level;
        options.pageFileName = "doc.htm";
        options.zeroLevelHTMLs = false;
        generateLists(loadTagList(page), pageURL, lists, options);
        ASSERT_GE(lists.size(), static_cast<std::size_t>(c.repeats));
        EXPECT_EQ(newlocalizeLinks(page, lists), expected);
        EXPECT_EQ(lists.size(), c.entriesLeft);
    }
}

// Lists as a queue line brings them back, one link text in every entry.
TEST(PageRewriter, ReadBackListsRepeatingOneLinkText) {
    LinkLists lists;
    std::string page, expected;
    for (int i = 0; i < 20000; ++i) {
        lists.append("x.htm", "http://h/x.htm", "doc.htm-links/x.htm");
        page += "<a href=x.htm>x</a>";
        expected += "<a href=doc.htm-links/x.htm>x</a>";
    }
    const LinkLists read = lists;
    EXPECT_EQ(newlocalizeLinks(page, lists), expected);
    EXPECT_EQ(lists, read);
}

struct SteppingClock : Environment {
    std::int64_t step = 0;
    mutable std::int64_t now = 0;
    std::int64_t tickCount() const override { return now += step; }
};

TEST(PageRewriter, ServesEventsOnlyAfterMoreThan600Milliseconds) {
    const std::string page = "<p>a</p><p>b</p><p>c</p>";
    LinkLists lists;
    SteppingClock clock;
    ScopedEnvironment use(clock);
    int served = 0;
    const auto serve = [&served] { ++served; };

    clock.step = 0;
    EXPECT_EQ(newlocalizeLinks(page, lists, serve), page);
    EXPECT_EQ(served, 0);

    clock.step = 1000;
    EXPECT_EQ(newlocalizeLinks(page, lists, serve), page);
    EXPECT_GT(served, 0);

    EXPECT_EQ(newlocalizeLinks(page, lists), page);  // no callback given
}

}  // namespace
}  // namespace pagoro
