#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/HtmlPieces.h"

namespace pagoro {
namespace {

using Pieces = std::vector<std::string>;

TEST(HtmlPieces, LoadTagListCutsTextAndTagsAsTheyStand) {
    const struct {
        std::string page;
        Pieces expected;
    } cases[] = {
        {"<html><head><title>T</title></head>", {"<html>", "<head>", "<title>", "T", "</title>", "</head>"}},
        {"a <b>bold</b> c", {"a ", "<b>", "bold", "</b>"}},  // text after the last ">" is dropped
        {"line1 \r\nline2<br>", {"line1 line2", "<br>"}},
        {"a\n\nb<i>", {"a b", "<i>"}},
        {"a  b<i>", {"a  b", "<i>"}},
        {"<a\nhref=x>", {"<a href=x>"}},
        {"x > y<p>", {"x >", " y", "<p>"}},
        {"<<b>", {"<", "<b>"}},
        {"  <p>", {"  ", "<p>"}},
        {"<unclosed", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(loadTagList(c.page), c.expected);
    }
}

TEST(HtmlPieces, SplitTextAndTagsTrimsAndAppends) {
    const struct {
        std::string page;
        Pieces expected;
    } cases[] = {
        {" a \r\n b <B >\n text\n<i>tail", {"keep", "a    b", "<B >", "text", "<i>"}},
        {"a>b<c", {"keep", "a>", "b"}},
        {"<a\nhref=x>", {"keep", "<a href=x>"}},
        {"   <p>  \r\n </p>  ", {"keep", "<p>", "</p>"}},
        {"no brackets", {"keep"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Pieces list{"keep"};
        splitTextAndTags(c.page, list);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(HtmlPieces, TagNameAndFirstWord) {
    const struct {
        std::string piece, name;
    } names[] = {
        {"<A HREF=x>", "A"}, {"<br>", "br"},      {"</head>", "/head"},
        {"<img", "img"},     {"<td>a b", "td>a"},  // a blank ends the name before a ">" does
        {"text", ""},        {" <a>", ""},        {"", ""},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(getTagName(c.piece), c.name);
    }

    const struct {
        std::string text, word;
    } words[] = {{"a href", "a"},  {"br>", "br"},    {"<br>", "<br"},
                 {"word", "word"}, {"x>y z", "x>y"}, {"", ""}};
    for (const auto& c : words) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(firstWordOfTag(c.text), c.word);
    }
}

TEST(HtmlPieces, GetTagAttributeReadsLooselyWrittenTags) {
    const struct {
        std::string piece, name, expected;
    } cases[] = {
        {R"(<A HREF = "pics/a b.gif" >)", "href", "pics/a b.gif"},
        {"<img src='x.gif' alt=y>", "SRC", "x.gif"},
        {"<img src='x.gif' alt=y>", "alt", "y"},
        {"<br>", "href", ""},
        {"<br>", "br", ""},
        {"<a href=x.htm target=_top>", "TARGET", "_top"},
        {"<a href=x.htm target=_top>", "hre", ""},
        {"<a href=x.htm target=_top>", "name", ""},
        {R"(<a href="x.htm"target="_top">)", "target", "_top"},  // a blank goes in after the quote
        {R"(<img src= "a b.gif"alt=x>)", "alt", "x"},
        {R"(<img src= "a b.gif"alt=x>)", "src", "a b.gif"},
        {R"(<img alt="" src=a.gif>)", "src", "a.gif"},
        {R"(<img alt="" src=a.gif>)", "alt", ""},
        // A doubled quote after a bare value loses its second quote, which leaves a quoted part open.
        {R"(<td width=5"" align=left>)", "width", "5 align=left"},
        {R"(<td width=5"" align=left>)", "align", ""},
        {"<option selected value=1>", "selected", "selected"},
        {"<option selected value=1>", "value", "1"},
        {"<a\thref=x>", "href", "x"},
        {"<a href=x   target=y>", "target", "y"},
        {"<a  \t href=x>", "href", ""},  // tabs turn into blanks last: an empty field ends the search
        {"<<a href=x>>", "href", "x"},
        {R"(<a title="x=y" href=z>)", "title", "x=y"},
        {R"(<a title="x=y" href=z>)", "href", "z"},
        {"<a href=x> more text", "href", "x"},
        {"<a href='q>", "href", "q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece + " / " + c.name);
        EXPECT_EQ(getTagAttribute(c.piece, c.name), c.expected);
    }
}

TEST(HtmlPieces, GetBaseHrefStopsAtTheEndOfTheHead) {
    const struct {
        Pieces pieces;
        std::string expected;
    } cases[] = {
        {{"<html>", "<head>", R"(<BASE HREF="http://s/d/">)", "</head>"}, "http://s/d/"},
        {{"<base href=a/>", "<base href=b/>"}, "a/"},
        {{"<head>", "</HEAD>", "<base href=x>"}, ""},
        {{"<head>", "<title>", "</head>"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(getBaseHref(c.pieces), c.expected);
    }
    EXPECT_EQ(getBaseHref(loadTagList("<html>\n<head>\n<base\nhref=\"http://s/\">\n</head>")), "http://s/");
}

TEST(HtmlPieces, LooksLikeHTMLSearchesLinesOfTheFirst1000Bytes) {
    const struct {
        std::string data;
        bool expected;
    } cases[] = {
        {"<HTML><body>", true},
        {"<!DOCTYPE Html>\n", true},
        {"line1\r\nline2\nsome html", true},
        {"plain text", false},
        {"ht\nml", false},
        {"", false},
        {std::string(996, 'x') + "html", true},   // ends with byte 1000
        {std::string(997, 'x') + "html", false},  // its last letter is byte 1001
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.substr(0, 40));
        EXPECT_EQ(looksLikeHTML(c.data), c.expected);
    }
}

TEST(HtmlPieces, IsFramesetPageIgnoresScripts) {
    const struct {
        std::string data;
        bool expected;
    } cases[] = {
        {"<html>\n<frameset cols=\"50%,50%\">\n", true},
        {"<FRAMESET rows=2>", true},
        {"<frameset>\n", false},
        {"</frameset>\n", false},
        {"<script>\nvar s = '<frameset ';\n</script>\n", false},
        {"<SCRIPT>document.write('<frameset rows=1>')</script>\n", true},  // the end of the script wins
        {"<script>\nx\n</script>\n<frameset rows=1>\n", true},
        {"< script>\n<frameset a>\n", false},
        {"< script>\n< /script>\n<frameset a>\n", true},
        {"<script>\n<frameset a>", true},  // the partial last line skips the script test
        {std::string(1990, 'x') + "\nframeset rows=1>\n", true},   // blank is byte 2000
        {std::string(1991, 'x') + "\nframeset rows=1>\n", false},  // blank is byte 2001
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.substr(0, 40));
        EXPECT_EQ(isFramesetPage(c.data), c.expected);
    }
}

TEST(HtmlPieces, SameStreamContentComparesUpToTheFreshLastByte) {
    const struct {
        std::string fresh, stored;
        bool skipTags, expected;
    } cases[] = {
        {"", "anything", false, true},
        {"", "", false, true},
        {"abc", "abc", false, true},
        {"abc", "abd", false, true},  // the last byte is not compared
        {"abc", "aXc", false, false},
        {"abc", "ab", false, true},
        {"abc", "a", false, false},
        {"ab", "", false, false},
        {"a", "", false, true},
        {"abc", "abcdef", false, true},
        {"<a href=1>x.", "<a href=2>x.", true, true},
        {"<a href=1>x.", "<a href=2>x.", false, false},
        {"<a href=1>x.", "<b>x.", true, true},
        {"<a href=1>x.", "<b>y.", true, false},
        {"x<a>y.", "x<b>y.", true, true},
        {"<a>x.", "a<b>x.", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fresh + " vs " + c.stored + (c.skipTags ? " (skip tags)" : ""));
        EXPECT_EQ(sameStreamContent(c.fresh, c.stored, c.skipTags), c.expected);
    }
}

}  // namespace
}  // namespace pagoro
