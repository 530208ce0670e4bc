// The robots.txt rules: which group applies, which pattern decides, and what a file may hold
// besides rules.

#include <gtest/gtest.h>

#include "engine/RobotsRules.h"

namespace pagoro {
namespace {

// These tests hand the text of a robots.txt to RobotsRules::parse, together with our own Tokens,
// and then ask allowed() about single paths. Three tests are driven by tables: a row holds one
// text and the answers expected for several paths, and the text is parsed once per row. The last
// test builds its pattern in a loop instead, because its size is the point. Tokens are the names
// under which a group counts as ours, and case does not matter: both "PAGORO" and "mozilla/5.0" in
// a user-agent line are taken as ours.
const std::vector<std::string> Tokens{"pagoro", "Mozilla"};

// One row of a table. The text is a std::string of raw bytes, so a row can hold a byte order mark,
// a bare CR or UTF-8.
struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, bool>> paths;  // path and query, allowed
};

// The longest matching pattern decides, not the first one. For /a/b/c.htm the patterns /a (2
// characters), /a/b (4) and /a/b/c (6) all match, so the last forbids it, while /a/bz gets only as
// far as /a/b and is allowed.
TEST(RobotsRules, DecideByGroupAndLongestPattern) {
    // A wildcard counts as one character of the length: /x*z and /xy* are both 4 long, so /xyz is
    // a tie and the allow wins. An empty path is judged like "/". In escapes the case of the hex
    // digits is ignored and %7E equals ~, but %2F stays different from a real slash, which is why
    // /a/b is allowed beside a forbidden /a%2fb.
    const Case cases[] = {
        {"longest match wins",
         "User-agent: *\nDisallow: /a\nAllow: /a/b\nDisallow: /a/b/c\n",
         {{"/a", false}, {"/a/x", false}, {"/a/b", true}, {"/a/bz", true}, {"/a/b/c.htm", false}, {"/x", true}}},
        {"an allow wins a tie",
         "User-agent: *\nDisallow: /p\nAllow: /p\nAllow: /x*z\nDisallow: /xy*\n",
         {{"/p/1", true}, {"/xyz", true}, {"/xyq", false}}},
        {"wildcards",
         "User-agent: *\nDisallow: /*.gif\nDisallow: /a*b*c\nDisallow: *private\n",
         {{"/pics/b.gif", false},
          {"/b.gif?size=1", false},
          {"/gif", true},
          {"/aXbYc", false},
          {"/acb", true},
          {"/my/private/x", false},
          {"/public", true}}},
        {"$ anchors the end",
         "User-agent: *\nDisallow: /*.gif$\nDisallow: /exact$\nAllow: /*.gif?$\n",
         {{"/b.gif", false}, {"/b.gif?x", true}, {"/b.gifs", true}, {"/exact", false}, {"/exact/", true},
          {"/b.gif?", true}}},
        {"the query counts",
         "User-agent: *\nDisallow: /*?sid=\nDisallow: /find?\n",
         {{"/page?sid=1", false}, {"/page?a=1&sid=2", true}, {"/page", true}, {"/find?q=x", false},
          {"/find", true}}},
        {"an empty disallow forbids nothing",
         "User-agent: *\nDisallow:\n",
         {{"/", true}, {"/anything", true}}},
        {"our own empty group beats a forbidding *",
         "User-agent: *\nDisallow: /\n\nUser-agent: Pagoro\nDisallow:\n",
         {{"/", true}, {"/x", true}}},
        {"no pattern at all", "", {{"/x", true}, {"", true}}},
        {"everything forbidden, robots.txt itself excepted",
         "User-agent: *\nDisallow: /\n",
         {{"/", false}, {"", false}, {"/index.htm", false}, {"/robots.txt", true}}},
        {"percent escapes compared in one form",
         "User-agent: *\nDisallow: /%7Efoo\nDisallow: /~bar\nDisallow: /a%2fb\nDisallow: /\xC3\xBC\n",
         {{"/~foo", false},
          {"/%7ebar", false},
          {"/a%2Fb", false},
          {"/a/b", true},
          {"/%C3%BC", false},
          {"/%c3%bcx", false}}},
    };
    // EXPECT rather than ASSERT lets the remaining paths and rows run after a failure; the trace
    // names the row and the message the path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RobotsRules rules = RobotsRules::parse(c.text, Tokens);
        for (const auto& [path, allowed] : c.paths) EXPECT_EQ(rules.allowed(path), allowed) << path;
    }
}

// The * group is only a fallback: once a group names one of our tokens, the rules under * no
// longer count, even where they forbid more. Groups of ours are merged, so /one/ and /two/ are
// both forbidden although another group stands between them. The name must match whole up to the
// version, so pagorobot is not pagoro.
TEST(RobotsRules, TheGroupOfOurTokenWinsOverStar) {
    const Case cases[] = {
        {"own token, any case, forbids less than *",
         "User-agent: *\nDisallow: /\n\nUser-agent: PAGORO\nDisallow: /own/\n",
         {{"/x", true}, {"/own/a", false}}},
        {"the product token of the User-Agent, version behind it",
         "User-agent: *\nDisallow: /\n\nUser-agent: mozilla/5.0\nDisallow: /m/\n",
         {{"/x", true}, {"/m/1", false}}},
        {"a longer name is another crawler",
         "User-agent: pagorobot\nDisallow: /\n\nUser-agent: *\nDisallow: /star/\n",
         {{"/x", true}, {"/star/1", false}}},
        {"several agents in one group, several groups of ours together",
         "User-agent: other\nUser-agent: pagoro\nDisallow: /one/\n\nUser-agent: *\nDisallow: /star/\n\n"
         "User-agent: Pagoro\nDisallow: /two/\n",
         {{"/one/1", false}, {"/two/2", false}, {"/star/3", true}}},
        {"only other crawlers named",
         "User-agent: otherbot\nDisallow: /\n",
         {{"/x", true}}},
        {"a user-agent line after rules opens a new group",
         "User-agent: otherbot\nDisallow: /x\nUser-agent: *\nDisallow: /y\n",
         {{"/x", true}, {"/y", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RobotsRules rules = RobotsRules::parse(c.text, Tokens);
        for (const auto& [path, allowed] : c.paths) EXPECT_EQ(rules.allowed(path), allowed) << path;
    }
}

// What is not a rule must neither forbid anything nor end the current group. In the garbage row
// the disallow for /g comes after a Sitemap line, a Crawl-delay line and a line without a colon,
// and still belongs to *. Its blanks, tab and comment are stripped, leaving the pattern /g, which
// forbids /gx as well.
TEST(RobotsRules, LineEndsCommentsAndGarbageAreNoRules) {
    const Case cases[] = {
        {"CR LF and a byte order mark",
         "\xEF\xBB\xBFUser-agent: *\r\nDisallow: /c\r\n",
         {{"/c", false}, {"/d", true}}},
        {"CR alone", "User-agent: *\rDisallow: /c\rAllow: /c/ok\r", {{"/c", false}, {"/c/ok", true}}},
        {"garbage, comments and other records",
         "# Disallow: /hidden\nUser-agent: * # everyone\nthis is no record\nSitemap: http://h/s.xml\n"
         "Crawl-delay: 10\nDisallow /nocolon\n  disallow\t:  /g   # comment\n\x01\xFF:\n",
         {{"/hidden", true}, {"/nocolon", true}, {"/g", false}, {"/gx", false}, {"/h", true}}},
        {"rules before any user-agent belong to no group",
         "Disallow: /early\nUser-agent: *\nDisallow: /late\n",
         {{"/early", true}, {"/late", false}}},
        {"a pattern without its leading slash",
         "User-agent: *\nDisallow: private\n",
         {{"/private/x", false}, {"/x", true}}},
        {"an HTML page instead of a robots.txt",
         "<html><head><title>Not here</title></head><body>User-agent: nothing</body></html>",
         {{"/", true}, {"/x", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RobotsRules rules = RobotsRules::parse(c.text, Tokens);
        for (const auto& [path, allowed] : c.paths) EXPECT_EQ(rules.allowed(path), allowed) << path;
    }
}

TEST(RobotsRules, ManyWildcardsStayFast) {
    // A hostile pattern must not make one address cost seconds.
    std::string text = "User-agent: *\nDisallow: /";
    // The pattern becomes a slash, 20000 times "a*", and a final b. A matcher that tried every
    // length for every star would have to go through a huge number of combinations before it could
    // give up.
    for (int i = 0; i < 20000; ++i) text += "a*";
    text += "b\n";
    const RobotsRules rules = RobotsRules::parse(text, Tokens);
    // With 5000 letters the path cannot supply the 20000 the pattern asks for, so nothing matches
    // and the path is allowed.
    const std::string path = "/" + std::string(5000, 'a');
    EXPECT_TRUE(rules.allowed(path));
    // Here every star stands for nothing and the b fits the end. The match shows that a long
    // pattern is applied in full and not dropped.
    EXPECT_FALSE(rules.allowed("/" + std::string(20000, 'a') + "b"));
}

}  // namespace
}  // namespace pagoro
