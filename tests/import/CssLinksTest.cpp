#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "import/CssLinks.h"

namespace pagoro {

void PrintTo(const CssLink& link, std::ostream* out) {
    *out << "{" << link.from << "+" << link.length << " \"" << link.address << "\""
         << (link.import ? " import" : "") << "}";
}

namespace {

// A link as the table writes it: the text as it stands between the quotes or in url( ), the
// decoded address, and whether it came from @import.
struct Expected {
    std::string written;
    std::string address;
    bool import = false;
};

struct FindCase {
    std::string css;
    std::vector<Expected> links;
};

void expectLinks(const std::string& css, const std::vector<Expected>& expected) {
    SCOPED_TRACE(css);
    const std::vector<CssLink> links = findCssLinks(css);
    ASSERT_EQ(links.size(), expected.size()) << testing::PrintToString(links);
    for (std::size_t i = 0; i < links.size(); ++i) {
        ASSERT_LE(links[i].from + links[i].length, css.size());
        EXPECT_EQ(css.substr(links[i].from, links[i].length), expected[i].written) << "link " << i;
        EXPECT_EQ(links[i].address, expected[i].address) << "link " << i;
        EXPECT_EQ(links[i].import, expected[i].import) << "link " << i;
    }
}

TEST(CssLinksFind, UrlForms) {
    const std::vector<FindCase> cases = {
        {"a{background:url(x.png)}", {{"x.png", "x.png"}}},
        {"a{background:url( \"a b.png\" )}", {{"a b.png", "a b.png"}}},
        {"a{background:url(  x.png\t)}", {{"x.png", "x.png"}}},
        {"a{background:url('it\\'s.png')}", {{"it\\'s.png", "it's.png"}}},
        {"a{background:url(a\\)b.png)}", {{"a\\)b.png", "a)b.png"}}},
        {"a{background:URL(x)} b{background:Url('y')}", {{"x", "x"}, {"y", "y"}}},
        {"b{background:url(\" spaced.png \")}", {{" spaced.png ", "spaced.png"}}},
        {"background:url(x.png),url(y.png)", {{"x.png", "x.png"}, {"y.png", "y.png"}}},
        {"src: url(font.woff2) format(\"woff2\"), local(\"Font\")", {{"font.woff2", "font.woff2"}}},
        {"src:url(font.svg#icons) format('svg'),url(a.woff?v=3)",
         {{"font.svg#icons", "font.svg#icons"}, {"a.woff?v=3", "a.woff?v=3"}}},
        {"background-image: url('p.jpg')", {{"p.jpg", "p.jpg"}}},
        // A name written with an escape is still url.
        {"a{b:u\\72 l(esc.png)}", {{"esc.png", "esc.png"}}},
        // Line continuation inside a string.
        {"a{b:url(\"long\\\nname.png\")}", {{"long\\\nname.png", "longname.png"}}},
    };
    for (const FindCase& c : cases) expectLinks(c.css, c.links);
}

TEST(CssLinksFind, HexEscapesDecodeToUtf8) {
    const std::vector<FindCase> cases = {
        {"a{b:url(\\41 b.png)}", {{"\\41 b.png", "Ab.png"}}},
        {"a{b:url(\"\\e9t\\E9.png\")}", {{"\\e9t\\E9.png", "\xC3\xA9t\xC3\xA9.png"}}},
        {"a{b:url(\\1F600.png)}", {{"\\1F600.png", "\xF0\x9F\x98\x80.png"}}},
        // At most six digits; the seventh is text. One white space ends an escape, CR LF counting as one.
        {"a{b:url('\\0000411')}", {{"\\0000411", "A1"}}},
        {"a{b:url('\\41\r\nx')}", {{"\\41\r\nx", "Ax"}}},
        {"a{b:url('\\41  x')}", {{"\\41  x", "A x"}}},
        // Zero, surrogates and values past U+10FFFF give the replacement character.
        {"a{b:url('\\0 a\\D800 b\\110000 c')}",
         {{"\\0 a\\D800 b\\110000 c",
           "\xEF\xBF\xBD"
           "a\xEF\xBF\xBD"
           "b\xEF\xBF\xBD"
           "c"}}},
    };
    for (const FindCase& c : cases) expectLinks(c.css, c.links);
}

TEST(CssLinksFind, ImportRules) {
    const std::vector<FindCase> cases = {
        {"@import url(\"x.css\") screen;", {{"x.css", "x.css", true}}},
        {"@import 'x.css';", {{"x.css", "x.css", true}}},
        {"@IMPORT \"y.css\" print;", {{"y.css", "y.css", true}}},
        {"@import/* first */url(z.css);", {{"z.css", "z.css", true}}},
        {"@import url(a.css);\nb{c:url(d.png)}", {{"a.css", "a.css", true}, {"d.png", "d.png", false}}},
        // Only the first thing after @import is its target.
        {"@import url(a.css) supports(display: grid) \"b.css\";", {{"a.css", "a.css", true}}},
        {"@import , 'x.css';", {}},
        {"@media print{a{b:url(p.png)}}", {{"p.png", "p.png", false}}},
        // Namespace names are never fetched.
        {"@namespace svg url(http://www.w3.org/2000/svg);a{b:url(c.png)}", {{"c.png", "c.png"}}},
    };
    for (const FindCase& c : cases) expectLinks(c.css, c.links);
}

TEST(CssLinksFind, ImageSetStringsAreAddresses) {
    const std::vector<FindCase> cases = {
        {"a{b:image-set(\"a.png\" 1x, \"b.png\" 2x)}", {{"a.png", "a.png"}, {"b.png", "b.png"}}},
        {"a{b:-webkit-image-set(url(a.png) 1x, 'b.png' 2x)}", {{"a.png", "a.png"}, {"b.png", "b.png"}}},
        {"a{b:IMAGE-SET('a.avif' type(\"image/avif\"), 'a.png' type('image/png'))}",
         {{"a.avif", "a.avif"}, {"a.png", "a.png"}}},
        // After the image-set closes, strings are text again.
        {"a{b:image-set('a.png' 1x) \"after\" f('no')}", {{"a.png", "a.png"}}},
        {"a{b:f(image-set(g('no') 'a.png') 'no')}", {{"a.png", "a.png"}}},
        // A declaration broken off does not carry its image-set into the next rule.
        {"a{b:image-set('a.png' 1x;} c{content:'no'}", {{"a.png", "a.png"}}},
        {"a{b:calc((1px)) 'no'}", {}},
    };
    for (const FindCase& c : cases) expectLinks(c.css, c.links);
}

TEST(CssLinksFind, TextThatOnlyLooksLikeALink) {
    const std::vector<FindCase> cases = {
        {"a{content:\"url(x)\"}", {}},
        {"a{content:'@import \"x.css\"'}", {}},
        {"/* url(x) */ /* @import 'y.css'; */", {}},
        {"a{b:xurl(a.png) my-url(b.png)}", {}},
        {"#url(a.png) .url(b.png)", {{"b.png", "b.png"}}},
        {"a{b:5url(a.png)}", {}},
        // Left out: empty, data: and pure fragments.
        {"a{b:url() url('') url(\"  \") url(data:image/png;base64,AAA=) url('DATA:x') url(#filter)}", {}},
        // A spoilt url( ) is skipped up to its ")" and the next one is read.
        {"a{b:url(a b.png) url(c.png)}", {{"c.png", "c.png"}}},
        {"a{b:url(a\"b) url(a'b) url(a(b) url(\\\nx) url(d.png)}", {{"d.png", "d.png"}}},
        {"a{b:url(a\\)b c) url(d.png)}", {{"d.png", "d.png"}}},
        {"a{b:url(a b\\) url(c.png)) url(d.png)}", {{"d.png", "d.png"}}},
        // A string broken by a line end ends there; reading goes on after it.
        {"a{content:\"broken\n} b{c:url(c.png)}", {{"c.png", "c.png"}}},
        {"@import \"broken\n'x.css';", {}},
    };
    for (const FindCase& c : cases) expectLinks(c.css, c.links);
}

TEST(CssLinksFind, TextEndingInsideATokenStopsTheScan) {
    const std::vector<FindCase> cases = {
        {"a{b:url(x.png)} /* url(y.png)", {{"x.png", "x.png"}}},
        {"a{b:url(x.png)} c{content:\"url(y.png)", {{"x.png", "x.png"}}},
        {"a{b:url(x.png)} c{d:url(y.png", {{"x.png", "x.png"}}},
        {"a{b:url(x.png)} c{d:url(y.png  ", {{"x.png", "x.png"}}},
        {"a{b:url(x.png)} c{d:url(\"y.png", {{"x.png", "x.png"}}},
        {"a{b:url(x.png)} c{d:url(y\\", {{"x.png", "x.png"}}},
        {"a{b:url(x.png)} c{d:url(a b", {{"x.png", "x.png"}}},
        {"@import '", {}},
        {"url(", {}},
        {"\\", {}},
    };
    for (const FindCase& c : cases) expectLinks(c.css, c.links);
}

struct RewriteCase {
    std::string css;
    std::map<std::string, std::string> replacements;
    std::string expected;
};

std::string rewriteWith(const std::string& css, const std::map<std::string, std::string>& replacements) {
    return rewriteCssLinks(css, [&](const std::string& address) -> std::optional<std::string> {
        const auto it = replacements.find(address);
        if (it == replacements.end()) return std::nullopt;
        return it->second;
    });
}

TEST(CssLinksRewrite, Table) {
    const std::vector<RewriteCase> cases = {
        {"a{b:url(\"x.png\")}", {{"x.png", "l/x.png"}}, "a{b:url(\"l/x.png\")}"},
        {"a{b:url(x.png)}", {{"x.png", "l/x.png"}}, "a{b:url(l/x.png)}"},
        {"a{b:url(  x.png  )}", {{"x.png", "l/x.png"}}, "a{b:url(  l/x.png  )}"},
        {"a{b:url(' x.png ')}", {{"x.png", "l/x.png"}}, "a{b:url('l/x.png')}"},
        // Values CSS would read differently are escaped or quoted.
        {"a{b:url('x')}", {{"x", "it's \"q\""}}, "a{b:url('it\\'s \"q\"')}"},
        {"a{b:url(\"x\")}", {{"x", "a\\b\nc"}}, "a{b:url(\"a\\\\b\\a c\")}"},
        {"a{b:url(x)}", {{"x", "a b.png"}}, "a{b:url(\"a b.png\")}"},
        {"a{b:url( x )}", {{"x", "p(1).png"}}, "a{b:url( \"p(1).png\" )}"},
        {"a{b:url(x)}", {{"x", "a\"b\\c"}}, "a{b:url(\"a\\\"b\\\\c\")}"},
        {"a{b:url(x)}", {{"x", "it's"}}, "a{b:url(\"it's\")}"},
        // The written text is replaced whole, escapes included.
        {"a{b:url(a\\)b.png)}", {{"a)b.png", "c.png"}}, "a{b:url(c.png)}"},
        {"a{b:url('\\41 .png')}", {{"A.png", "c.png"}}, "a{b:url('c.png')}"},
        // Links without a replacement and everything around them stay byte for byte.
        {"a{b:url(x.png) , url( y.png )}", {{"x.png", "l/x.png"}}, "a{b:url(l/x.png) , url( y.png )}"},
        {"/* url(x.png) */a{b:url(x.png)}/* keep\n */",
         {{"x.png", "l/x.png"}},
         "/* url(x.png) */a{b:url(l/x.png)}/* keep\n */"},
        {"a{content:\"url(x.png)\";b:url(x.png)}",
         {{"x.png", "l/x.png"}},
         "a{content:\"url(x.png)\";b:url(l/x.png)}"},
        {"@import 'x.css' screen;\r\n@import url(y.css);",
         {{"x.css", "l/x.css"}, {"y.css", "l/y.css"}},
         "@import 'l/x.css' screen;\r\n@import url(l/y.css);"},
        {"a{b:image-set('a.png' 1x, \"b.png\" 2x)}",
         {{"a.png", "l/a.png"}, {"b.png", "l/b.png"}},
         "a{b:image-set('l/a.png' 1x, \"l/b.png\" 2x)}"},
        {"a{b:url(data:x) url(#f) url(x)}",
         {{"data:x", "no"}, {"#f", "no"}, {"x", "y"}},
         "a{b:url(data:x) url(#f) url(y)}"},
    };
    for (const RewriteCase& c : cases) EXPECT_EQ(rewriteWith(c.css, c.replacements), c.expected) << c.css;
}

// Whatever the value, CSS reads back exactly that value in every place an address can stand,
// and the text around it is kept.
TEST(CssLinksRewrite, EveryValueReadsBackUnchanged) {
    const std::vector<std::string> values = {
        "plain.png",
        "a b.png",
        "it's \"q\".png",
        "back\\slash.png",
        "p(1).png",
        "x)y",
        "tab\there",
        "l\nb\r\nc\fd",
        "ctl\x01"
        "mid",
        "\xC3\xBCn\xC3\xAF.png",
        "\\41 x",
        "/*not*/x.png",
        "a\nb.png",
        "a\n1.png",
        "end\\",
    };
    const std::vector<std::pair<std::string, std::string>> places = {
        {"a{b:url(", ")}"},   {"a{b:url(  ", "  )}"},     {"a{b:url(\"", "\")}"},
        {"a{b:url('", "')}"}, {"@import '", "' screen;"}, {"a{b:image-set(\"", "\" 1x)}"},
    };
    for (const auto& [before, after] : places) {
        const std::string css = before + "old.png" + after + "c{d:url(next.png)}";
        for (const std::string& value : values) {
            SCOPED_TRACE(css + " <- " + value);
            const std::string rewritten = rewriteWith(css, {{"old.png", value}});
            const std::vector<CssLink> links = findCssLinks(rewritten);
            ASSERT_EQ(links.size(), 2u) << rewritten;
            EXPECT_EQ(links[0].address, value);
            EXPECT_EQ(links[1].address, "next.png");
            EXPECT_EQ(links[0].import, before.starts_with("@import"));
            EXPECT_TRUE(rewritten.starts_with(before.substr(0, before.size() - 1))) << rewritten;
            EXPECT_TRUE(rewritten.ends_with(after.substr(1) + "c{d:url(next.png)}")) << rewritten;
        }
    }
}

const std::string Sample =
    "@charset \"utf-8\";\n"
    "@import url(\"base.css\") screen;\n"
    "@import 'print.css' print;\n"
    "@namespace svg url(http://www.w3.org/2000/svg);\n"
    "/* url(commented.png) */\n"
    "@font-face{font-family:\"F\";src:url(f.eot?#iefix) format('embedded-opentype'),\n"
    "  url( 'f.woff2' ) format(\"woff2\"),url(f.svg#F) format(\"svg\")}\n"
    "a.b:hover{background:url(a\\)b.png) no-repeat,url(\\41 .png);content:\"url(no)\\\" 'x'\"}\n"
    "c{background-image:-webkit-image-set(\"c.png\" 1x,url(c2.png) 2x);filter:url(#blur)}\n"
    "d{background:url(data:image/gif;base64,R0lGOD==) , url(  \"sp ace.png\"  )}\n"
    "e{content:'\\'';x:url(bad url) url(after-bad.png)}\n";

// Cut anywhere (a download broken off, a style attribute cut short), the text must neither crash
// the scan nor change unless asked; the links found in what is left still rewrite cleanly.
TEST(CssLinksRobustness, EveryCutOfASample) {
    const std::vector<CssLink> whole = findCssLinks(Sample);
    ASSERT_EQ(whole.size(), 11u) << testing::PrintToString(whole);
    const auto prefixed = [](const std::string& address) -> std::optional<std::string> {
        return "local/" + address;
    };
    for (std::size_t cut = 0; cut <= Sample.size(); ++cut) {
        for (const std::string& part : {Sample.substr(0, cut), Sample.substr(cut)}) {
            SCOPED_TRACE(part);
            const std::vector<CssLink> links = findCssLinks(part);
            std::size_t previousEnd = 0;
            for (const CssLink& link : links) {
                EXPECT_GE(link.from, previousEnd);
                EXPECT_LE(link.from + link.length, part.size());
                previousEnd = link.from + link.length;
            }
            EXPECT_EQ(rewriteCssLinks(part, [](const std::string&) { return std::nullopt; }), part);
            const std::vector<CssLink> again = findCssLinks(rewriteCssLinks(part, prefixed));
            ASSERT_EQ(again.size(), links.size());
            for (std::size_t i = 0; i < links.size(); ++i) {
                EXPECT_EQ(again[i].address, "local/" + links[i].address);
                EXPECT_EQ(again[i].import, links[i].import);
            }
        }
        // Every prefix finds a leading part of the whole text's links.
        const std::vector<CssLink> links = findCssLinks(Sample.substr(0, cut));
        ASSERT_LE(links.size(), whole.size());
        for (std::size_t i = 0; i < links.size(); ++i) EXPECT_EQ(links[i].address, whole[i].address) << cut;
    }
}

// Megabytes of text built to make a scanner that looks ahead and starts again take the square of
// their size: read in one pass they take a moment, otherwise the test program's time limit ends it.
TEST(CssLinksRobustness, LargeAndHostileTextsTakeOnePass) {
    std::string big;
    std::size_t blocks = 0;
    while (big.size() < 10'000'000) {
        big += Sample;
        ++blocks;
    }
    struct Hostile {
        std::string text;
        std::size_t links;
    };
    const auto repeated = [](const std::string& piece, std::size_t times) {
        std::string text;
        text.reserve(piece.size() * times);
        for (std::size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    const std::vector<Hostile> texts = {
        {big, blocks * 11},
        // Each of these would make a scanner that looks ahead and starts again quadratic.
        {repeated("url(x ", 1'000'000), 0},
        {repeated("url(", 1'000'000), 0},
        // Functions left open at the end are closed by it: the string still stands in an image-set.
        {repeated("image-set(", 1'000'000) + "'deep.png'", 1},
        {repeated("(", 1'000'000) + "'not.png'", 0},
        {repeated("image-set(", 500'000) + "'deep.png'" + repeated(")", 500'000), 1},
        {"a{content:\"" + repeated("\\\"url(x)", 1'000'000), 0},
        {repeated("/*", 2'000'000), 0},
        {repeated("@import ", 1'000'000), 0},
        {repeated("\\41", 2'000'000), 0},
    };
    for (const Hostile& hostile : texts) {
        EXPECT_EQ(findCssLinks(hostile.text).size(), hostile.links) << hostile.text.substr(0, 40);
        const std::string rewritten =
            rewriteCssLinks(hostile.text, [](const std::string&) { return std::string("x"); });
        const std::vector<CssLink> links = findCssLinks(rewritten);
        EXPECT_EQ(links.size(), hostile.links);
        EXPECT_TRUE(
            std::all_of(links.begin(), links.end(), [](const CssLink& link) { return link.address == "x"; }));
    }
}

}  // namespace
}  // namespace pagoro
