#include <gtest/gtest.h>

#include <string>

#include "import/PageRewriter.h"
#include "platform/Environment.h"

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
