/*
 * Checks the text functions for addresses: splitting, joining relative links, normalising paths,
 * decoding and escaping, conversion between file addresses and paths, and shortening or masking
 * for display. Nearly every test walks a table of inputs and expected results, and SCOPED_TRACE
 * names the row that failed. The functions take and return strings, so no row depends on another.
 * Several rows fix the result for odd input, and callers may rely on these as much as on the plain
 * ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

// The last "@" ends the login and the first ":" in it ends the user name: "a@b@c" gives user "a@b"
// and host "c", while "u:p:q@h" gives password "p:q". The path keeps query and fragment. Only a
// "/" starts it, so "host?q=1" is all host. Without "//" after "http:" or "https:" the host stays
// empty, and an address that starts with "/" counts as http.
TEST(UrlHelpers, SplitURLFindsTheSixParts) {
    const struct {
        std::string url;
        URLParts expected;
    } cases[] = {
        {"", {}},
        {"http://user:pw@host:8080/dir/a.htm?q=1#f",
         {"http", "user", "pw", "host", "8080", "/dir/a.htm?q=1#f"}},
        {"ftp://anon@ftp.x.org/pub/", {"ftp", "anon", "", "ftp.x.org", "", "/pub/"}},
        {"https://h/p", {"https", "", "", "h", "", "/p"}},
        {"http://host", {"http", "", "", "host", "", ""}},
        {"http://a@b@c/", {"http", "a@b", "", "c", "", "/"}},
        {"http://u:p:q@h/", {"http", "u", "p:q", "h", "", "/"}},
        {"/dir/a.htm", {"http", "", "", "", "", "/dir/a.htm"}},
        {"/", {"http", "", "", "", "", "/"}},
        {"//host/a", {"http", "", "", "", "", "/host/a"}},
        {"http:page.htm", {"http", "", "", "", "", "page.htm"}},
        {"HTTP:/x.htm", {"http", "", "", "", "", "/x.htm"}},
        {"http:x/a", {"http", "", "", "", "", "/a"}},  // scanning goes on after the sixth character
        {"http:/", {"http", "", "", "", "", ""}},
        {"http:", {"http", "", "", "", "", ""}},
        {"https:page.htm", {"https", "", "", "", "", "page.htm"}},
        {"HTTPS:/x.htm", {"https", "", "", "", "", "/x.htm"}},
        {"https:x/a", {"https", "", "", "", "", "/a"}},
        {"mailto:joe@x.org", {"mailto", "joe", "", "x.org", "", ""}},
        {"MAILTO:joe@x.org", {"mailto", "joe", "", "x.org", "", ""}},
        {"www.x.com/a", {"", "", "", "www.x.com", "", "/a"}},
        {"host:81", {"", "", "", "host", "81", ""}},
        {"u:p@host", {"", "u", "p", "host", "", ""}},
        {"user@host", {"", "user", "", "host", "", ""}},
        {"host?q=1", {"", "", "", "host?q=1", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const URLParts parts = splitURL(c.url);
        // Comparing part by part lets a failure name the part that is wrong.
        EXPECT_EQ(parts.protocol, c.expected.protocol);
        EXPECT_EQ(parts.user, c.expected.user);
        EXPECT_EQ(parts.password, c.expected.password);
        EXPECT_EQ(parts.host, c.expected.host);
        EXPECT_EQ(parts.port, c.expected.port);
        EXPECT_EQ(parts.path, c.expected.path);
    }
}

TEST(UrlHelpers, GetURLFilenameTakesTheLastSegmentOrTheDefault) {
    const struct {
        std::string url, defaultName, expected;
    } cases[] = {
        {"http://www.x.com", "", "document.htm"},
        {"http://www.x.com/", "", "document.htm"},
        {"name.htm", "", "name.htm"},
        {"x?y", "", "x"},
        {"http://x/dir/page.htm#top", "", "page.htm"},
        {"http://x/dir/", "", "document.htm"},
        {"http://x/dir/", "index.html", "index.html"},
        {"http://x/find.cgi?q=a", "", "find.cgi"},
        {"http://x/dir/?q=1", "", "document.htm"},
        {"http://x/a/b.htm;id=1", "", "b.htm"},
        {"http://x/a.cgi?x=/y", "", "y"},  // the last "/" counts even inside the query
        {"http://x/a;b#c", "", "a"},
        {"http://x/#top", "", "document.htm"},
        {"http://x\\d\\f.gif", "", "f.gif"},
        {"mailto:a@b.c", "", "document.htm"},
        {"", "", "document.htm"},
        {"", "index.htm", "index.htm"},
        // The default name is cut like a name from the address.
        {"http://x/dir/", "index.htm#top", "index.htm"},
        {"", "page.htm;v=2", "page.htm"},
        {"http://x/", "#top", "document.htm"},
        {"http://x/dir/", "find?q#a", "find?q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " / " + c.defaultName);
        EXPECT_EQ(getURLFilename(c.url, c.defaultName), c.expected);
    }
}

// The two results end differently, which matters when a caller appends to them: a directory ends
// with "/" unless the address is empty, while a server has no slash after its name.
TEST(UrlHelpers, GetURLDirAndServer) {
    const struct {
        std::string url, dir;
    } dirs[] = {
        {"", ""},
        {"http://x.com", "http://x.com/"},
        {"http://h", "http://h/"},
        {"http://x.com/", "http://x.com/"},
        {"http://x.com/a/b.htm", "http://x.com/a/"},
        {"http://x.com/a/b.htm?q=/c", "http://x.com/a/b.htm?q=/"},
        {"http://", "http:///"},
        {"short", "short/"},
        {"ftp://h/p/f.txt", "ftp://h/p/"},
        {"https://x.com", "https://x.com/"},  // the search starts after "https://"
        {"https://a", "https://a/"},
        {"https://x.com/a/b.htm", "https://x.com/a/"},
    };
    for (const auto& c : dirs) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(getURLDir(c.url), c.dir);
    }

    const struct {
        std::string url, server;
    } servers[] = {
        {"http://x.com/a/b.htm", "http://x.com"},
        {"HTTP://X.com/", "HTTP://X.com"},
        {"ftp://f.org/pub/x", "ftp://f.org"},
        {"https://s.org/a", "https://s.org"},
        {"http://x.com", "http://x.com"},
        {"http://", "http://"},
        {"mailto:a@b", "mailto:a@b"},
        {"www.x.com/a", "www.x.com/a"},
        {"file:///home/a/b.htm", "file://"},  // a local page's server is the file system root
        {"FILE://localhost/a/b.htm", "FILE://localhost"},
        {"file:/a/b.htm", "file://"},
        {"", ""},
    };
    for (const auto& c : servers) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(getURLServer(c.url), c.server);
    }
}

TEST(UrlHelpers, GetFullURLJoinsRelativeLinks) {
    const struct {
        std::string link, page, expected;
    } cases[] = {
        {"../../x.htm", "http://s/a/b/c.htm", "http://s/x.htm"},
        {"/x.htm", "http://s/a/b.htm", "http://s/x.htm"},
        {"x.htm", "http://s", "http://s/x.htm"},
        {"FTP://X/Y", "http://s/", "FTP://X/Y"},
        {"HTTPS://o/p", "http://s/", "HTTPS://o/p"},
        {"x.htm", "", "x.htm"},
        {"../../../x.htm", "http://s/a/b.htm", "http://s/x.htm"},  // never above the root
        {"../x.htm", "https://s/a/b/c.htm", "https://s/a/x.htm"},
        {"/x", "https://s/a/b", "https://s/x"},
        {"sub/x.htm", "http://s/a/", "http://s/a/sub/x.htm"},
        {"  a.htm?x=1&amp;y=2 ", " http://s/d/p.htm ", "http://s/d/a.htm?x=1&y=2"},
        {"./x.htm", "http://s/d/", "http://s/d/x.htm"},
        {"#top", "http://s/d/p.htm", "http://s/d/p.htm#top"},
        {"mailto:a@b", "http://s/d/p.htm", "http://s/d/mailto:a@b"},
        {"", "http://s/d/p.htm", "http://s/d/p.htm"},
        // A query alone keeps the page's file name: the variants of one page are not the directory's.
        {"?transition=fade", "http://s/demo.html", "http://s/demo.html?transition=fade"},
        {"?b=2", "http://s/d/p.php?a=1#x", "http://s/d/p.php?b=2"},
        {"#part", "http://s/d/p.php?a=1#x", "http://s/d/p.php?a=1#part"},
        {"?q", "http://s", "http://s/?q"},
        {"", "http://s/d/p.htm#x", "http://s/d/p.htm"},
        // The page's fragment, a view's route, is no part of its path.
        {"more.htm", "http://s/d/p.htm#/a/b", "http://s/d/more.htm"},
        {"../up.htm", "http://s/d/p.htm#!/a/b", "http://s/up.htm"},
        {"#/c", "http://s/d/p.htm#/a/b", "http://s/d/p.htm#/c"},
        {"/pics/x.gif", "file:///home/u/site/p.htm", "file:///pics/x.gif"},
        {"../../../x.gif", "file:///home/u/p.htm", "file:///x.gif"},
        {"pics/x.gif", "file:///home/u/p.htm", "file:///home/u/pics/x.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link + " on " + c.page);
        EXPECT_EQ(getFullURL(c.link, c.page), c.expected);
    }
}

// Dot segments are resolved in the page's address as well as in the link, else a "." left in the
// page would use up one "..". From directory "/a/b/", "sub/../../x" enters sub, leaves it, leaves
// b and ends at "/a/x"; the dots in its query and fragment stay. A "//" link takes the page's
// scheme as written there, or "http:" if the page has none. Absolute links are normalised even
// without a page.
TEST(UrlHelpers, GetFullURLResolvesDotSegmentsAndSchemeRelativeLinks) {
    const struct {
        std::string link, page, expected;
    } cases[] = {
        // A page reached through href="./" once kept the "." and climbed one level short.
        {"./", "http://h/site/", "http://h/site/"},
        {"../../x.html", "http://h/site/./", "http://h/x.html"},
        {"../x", "http://h/a/b/./", "http://h/a/x"},
        {"../x", "http://h/a/b/../c/p.htm", "http://h/a/x"},
        {"a/../b.htm", "http://s/d/p.htm", "http://s/d/b.htm"},
        {"sub/../../x?p=../y#./z", "http://s/a/b/p.htm", "http://s/a/x?p=../y#./z"},
        {"/a/./../../x", "https://s/d/p.htm", "https://s/x"},
        {"./pics/../x.gif", "file:///home/u/p.htm", "file:///home/u/x.gif"},
        {"//cdn.x/lib.js", "https://s/d/p.htm", "https://cdn.x/lib.js"},
        {"//cdn.x/a/../lib.js", "HTTP://s/", "HTTP://cdn.x/lib.js"},
        {"//cdn.x/lib.js", "www.s.com/d/", "http://cdn.x/lib.js"},
        {"http://h/a/./b/../c", "http://s/", "http://h/a/c"},
        {"HTTP://h/../x", "", "HTTP://h/x"},
        {"a/../b", "", "a/../b"},  // no page address: a relative link stays as it is
        {"  ./a.htm?x=1&amp;y=2 ", " http://s/d/./p.htm ", "http://s/d/a.htm?x=1&y=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link + " on " + c.page);
        EXPECT_EQ(getFullURL(c.link, c.page), c.expected);
    }
}

// The base ends in a file name with a parameter and a query, so the rows show which of them
// survives: "g" replaces "d;p?q", "?y" only the query, and "#s" nothing. A parameter belongs to
// its segment, so in "g;x=1/../y" the ".." removes "g;x=1" as a whole. Names such as "..g" or
// "g.." are no dot segments.
TEST(UrlHelpers, GetFullURLMatchesTheRFC3986ReferenceExamples) {
    // RFC 3986 section 5.4 with base http://a/b/c/d;p?q. Left out are "g:h" and "http:g" (only
    // http, https and ftp links count as absolute).
    const std::string base = "http://a/b/c/d;p?q";
    const struct {
        std::string link, expected;
    } cases[] = {
        {"g", "http://a/b/c/g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"", "http://a/b/c/d;p?q"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"g?y", "http://a/b/c/g?y"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(getFullURL(c.link, base), c.expected);
    }
}

// The path is touched only if the text begins with a scheme and "//", and it ends at the first "?"
// or "#". In "/a//../b" the segments are "a", an empty one, ".." and "b"; ".." removes the empty
// one and leaves "/a/b". A dot segment at the end leaves its slash behind, so "/a/.." becomes "/"
// and still names a directory.
TEST(UrlHelpers, NormalizeURLPathTouchesOnlyThePathOfAbsoluteAddresses) {
    const struct {
        std::string url, expected;
    } cases[] = {
        {"http://h/a/./b/../c", "http://h/a/c"},
        {"http://h/../x", "http://h/x"},
        {"https://h/a/b/../../../x", "https://h/x"},
        {"http://h/a/..", "http://h/"},
        {"http://h/a/.", "http://h/a/"},
        {"http://h/a//../b", "http://h/a/b"},  // the empty segment is the one removed
        {"ftp://u:p@h:21/pub/./x/..", "ftp://u:p@h:21/pub/"},
        {"file:///home/u/../v/./p.htm", "file:///home/v/p.htm"},
        {"http://h/a/../b?x=/c/../d#e/./f", "http://h/b?x=/c/../d#e/./f"},
        {"http://h/a/b#/../c", "http://h/a/b#/../c"},
        {"http://h?q=/../x", "http://h?q=/../x"},
        {"http://h/a/..b/.c/d.", "http://h/a/..b/.c/d."},
        {"http://h", "http://h"},
        {"../a/./b", "../a/./b"},
        {"mailto:a@b/../c", "mailto:a@b/../c"},
        {"file:/a/../b", "file:/a/../b"},
        {"x?u=http://h/a/../b", "x?u=http://h/a/../b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(normalizeURLPath(c.url), c.expected);
    }
}

// Each decoder has its own rules, so they cannot stand in for one another: decodeURLName handles a
// fixed set of escapes, decodePercent every valid one, and decodeAmp only "&amp;".
TEST(UrlHelpers, DecodingIsLiteral) {
    // These lengths lie around the limit of 1000 bytes. 998 letters and "%20" make 1001, the cut
    // leaves "%2", and that is no longer an escape. 999 letters and a two-byte character are also
    // 1001; the cut would leave half a character, so its first byte goes too.
    const std::string a998(998, 'a'), a999(999, 'a'), a1000(1000, 'a');
    // Escapes outside the set stay, as "%41" and "%2F" do, and so do those with small hex letters:
    // "%2c" remains although "%2C" becomes a comma. The brackets "%5B" and "%5D" turn into round
    // ones, so the result cannot be encoded back to the same address.
    const struct {
        std::string text, expected;
    } names[] = {
        {"a%5Bb%5D%2c", "a(b)%2c"},
        {"%20%21%23%26%27%28%29%2C%3D%5B%5D%5F%7C%7E", " !#&'(),=()_|~"},
        {"%41%2F%3d%7e", "%41%2F%3d%7e"},
        {"a&amp;b", "a&b"},
        {"%26amp;", "&"},  // the decoded "&" forms "&amp;", which is decoded afterwards
        {a1000 + "bbbbb", a1000},
        {a998 + "%20", a998 + "%2"},  // cut before decoding
        {a999 + "\xC3\xA9", a999},
        {"", ""},
    };
    for (const auto& c : names) {
        // Some texts are about 1000 letters long; their first 40 are enough to tell the rows
        // apart.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(decodeURLName(c.text), c.expected);
    }

    // Two hex digits of either case are needed; any other "%" is copied. In "%%41" the first "%"
    // is followed by "%4", so it stays, and "%41" then gives "A". Decoded text is not read again:
    // "%2541" yields "%41", not "A".
    const struct {
        std::string text, expected;
    } percents[] = {
        {"a%41b", "aAb"}, {"%4a", "J"},           {"%", "%"},       {"%4", "%4"},
        {"%zz1", "%zz1"}, {"%4g", "%4g"},         {"%2541", "%41"}, {"100%", "100%"},
        {"%%41", "%A"},   {"%C3%A9", "\xC3\xA9"}, {"abc", "abc"},   {"", ""},
    };
    for (const auto& c : percents) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decodePercent(c.text), c.expected);
    }

    // Unlike decodePercent, this goes on with its own result: "&amp;amp;" becomes "&amp;" and then
    // "&". The capital "&AMP;" does not match and stays.
    EXPECT_EQ(decodeAmp("a&amp;amp;b&AMP;"), "a&b&AMP;");
    // An unescaped "#" in a file name would be read as the start of a fragment.
    EXPECT_EQ(escapeHash("a#b#"), "a%23b%23");
    EXPECT_EQ(slashToBackslash("a/b\\c/"), "a\\b\\c\\");
    EXPECT_EQ(backslashToSlash("a/b\\c\\"), "a/b/c/");
}

// Escaping starts behind the server. A "%" followed by two hex digits counts as an escape and is
// kept, so an escaped address can pass through again unchanged: "%zz" becomes "%25zz", and in that
// "%25" is valid. Each byte outside ASCII gets its own escape with capital hex digits, so the two
// bytes of one character become "%C3%A4".
TEST(UrlHelpers, EscapeRequestURLEscapesWhatARequestLineCannotCarry) {
    const struct {
        std::string url, expected;
    } cases[] = {
        {"http://x.com/my page.htm", "http://x.com/my%20page.htm"},
        {"http://x.com/a%20b/c%2fd.gif", "http://x.com/a%20b/c%2fd.gif"},  // escapes stay as written
        {"http://x.com/100%.gif?q=%zz", "http://x.com/100%25.gif?q=%25zz"},  // a lone "%" is escaped
        {"http://x.com/a%2", "http://x.com/a%252"},
        {"https://x.com/p?a=1&b=(2)*;c=$d,e+f/g@h:i!'~_-.#top", "https://x.com/p?a=1&b=(2)*;c=$d,e+f/g@h:i!'~_-.#top"},
        {"http://x.com/\"<>\\^`{|}", "http://x.com/%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"http://x.com/\x01\t\x7f\xc3\xa4.htm", "http://x.com/%01%09%7F%C3%A4.htm"},
        {"http://us er@x y.com:80", "http://us er@x y.com:80"},  // scheme, login and server untouched
        {"http://x.com?q=a b", "http://x.com?q=a%20b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(escapeRequestURL(c.url), c.expected);
    }
}

TEST(UrlHelpers, FileReferencesBecomeLinuxPathsAndFileURLs) {
    // fileURLToPath decodes with the limited set that decodeURLName shows above: "%5B1%5D" becomes
    // "(1)" and "%2c" stays. For opening a file whose name holds such characters, localFilePath
    // below gives the real name.
    const struct {
        std::string reference, path;
    } paths[] = {
        {"file:///home/User/My%20Page.htm", "/home/User/My Page.htm"},
        {"FILE:///tmp/a.htm", "/tmp/a.htm"},
        {"file://localhost/tmp/a.htm", "/tmp/a.htm"},
        {"file:/tmp/a%5B1%5D%2c.htm", "/tmp/a(1)%2c.htm"},
        {"/home/u/a.htm", "/home/u/a.htm"},
        {"file:///C|/Web/a.htm", "/C|/Web/a.htm"},
        {"", ""},
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(fileURLToPath(c.reference), c.path);
    }
    // Every escape decoded once: the names of files in "file:" links.
    EXPECT_EQ(localFilePath("file:///home/u/My%20Page%2c%25.htm"), "/home/u/My Page,%.htm");
    // One pass only: "%25" gives "%", and the "20" behind it is not read again. A second pass
    // would look for a file with a blank in its name.
    EXPECT_EQ(localFilePath("file://localhost/tmp/a%2520b"), "/tmp/a%20b");

    // The result has exactly three slashes after "file:", however many the reference had. Blanks,
    // bars and escapes are neither encoded nor decoded, and "rel/a.htm" is placed at the root, not
    // resolved against the current directory.
    const struct {
        std::string reference, url;
    } urls[] = {
        {"file:///home/u/a.htm", "file:///home/u/a.htm"},
        {"/home/U/a b.htm", "file:///home/U/a b.htm"},
        {"FILE:////x", "file:///x"},
        {"file:/x|y%7C", "file:///x|y%7C"},
        {"rel/a.htm", "file:///rel/a.htm"},
        {"", ""},
    };
    for (const auto& c : urls) {
        SCOPED_TRACE(c.reference);
        // Both functions are held to the same table, so a change to one of them must keep the
        // other in step.
        EXPECT_EQ(getlocalname(c.reference), c.url);
        EXPECT_EQ(getURLfromFILE(c.reference), c.url);
    }
}

TEST(UrlHelpers, ShortenURLMiddleShrinksOneMiddleSegment) {
    const struct {
        std::string url, expected;
    } cases[] = {
        {"http://host", "http://host"},
        {"a/b", "a/b"},
        {"x/abcdef/y/z", "x/../y/z"},
        {"x/a/y/z", "x/./y/z"},
        {"x/../y/z", "x/../y/z"},
        {"http://host/alpha/beta/gamma/page.htm", "http://host/../beta/gamma/page.htm"},
        {"http://host/dir/page.htm", "http://../dir/page.htm"},
        {"a/b//c/d", "a/b//c/d"},  // the middle segment is empty
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(shortenURLMiddle(c.url), c.expected);
    }
}

TEST(UrlHelpers, FitURLToWidthShortensUntilItFitsOrStopsChanging) {
    // The caller supplies the measure; here each character counts as one unit.
    const auto length = [](const std::string& text) { return static_cast<int>(text.size()); };
    const std::string url = "http://host/alpha/beta/gamma/page.htm";
    EXPECT_EQ(fitURLToWidth(url, length, 100), url);
    // The address has 37 characters and the shortened one 34, so a text exactly as wide as the
    // limit counts as fitting.
    EXPECT_EQ(fitURLToWidth(url, length, 34), "http://host/../beta/gamma/page.htm");
    // Shortening again hits the same segment, now "..", and changes nothing, which ends the loop.
    // Without that stop a limit of 5 would never be reached. The caller can therefore get a text
    // wider than it asked for.
    EXPECT_EQ(fitURLToWidth(url, length, 5), "http://host/../beta/gamma/page.htm");
    EXPECT_EQ(fitURLToWidth("x/y", length, 1), "x/y");
}

// A login comes in two forms, "user:password@" behind the scheme and "user:password|" before it,
// and one address can hold both. In the first form the password runs from the first ":" to the
// last "@" before the path, so "anna:p@ss:w@h:8080" leaves "anna@h:8080". In the second it ends at
// the bar right before the scheme, so it may contain bars and blanks itself. A ":" or "@" in path
// or query is left alone.
TEST(UrlHelpers, DisplayURLRemovesEveryPasswordAndKeepsTheUserName) {
    const struct {
        std::string text, expected;
    } cases[] = {
        {"http://anna:pw@h/a.htm", "http://anna@h/a.htm"},
        {"https://anna:p@ss:w@h:8080/?q=a:b@c", "https://anna@h:8080/?q=a:b@c"},
        {"ftp://anna:pw@h", "ftp://anna@h"},
        {"anna:pw|http://h/a.htm", "anna|http://h/a.htm"},
        {"anna:se|cret; x|HTTPS://h/", "anna|HTTPS://h/"},  // a prefix read as splitLogin reads it
        {"anna:a b:c|ftp://h/", "anna|ftp://h/"},
        {"anna:pw|http://bob:pw2@h/", "anna|http://bob@h/"},
        // Inside a message: each address on its own.
        {"Load anna:pw|http://h/ and http://bob:pw2@g/x?", "Load anna|http://h/ and http://bob@g/x?"},
        {"line 3 (\"anna:my pw|http://h/\")", "line 3 (\"anna|http://h/\")"},
        {"a \"http://u:p@h/\" b", "a \"http://u@h/\" b"},
        // Nothing to remove.
        {"http://anna@h/", "http://anna@h/"},
        {"http://h:81/a:b@c", "http://h:81/a:b@c"},
        {"mailto:anna@example.com", "mailto:anna@example.com"},
        {"a|b http://h/", "a|b http://h/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(displayURL(c.text), c.expected);
    }
}

// Goes further than displayURL: the user name is removed too, even without a password, and so is a
// login written before the scheme. Port, path and query stay, along with any "@" in them.
TEST(UrlHelpers, WithoutUserInfoLeavesNoLoginInAnAddress) {
    EXPECT_EQ(withoutUserInfo("http://anna:pw@h/a.htm"), "http://h/a.htm");
    EXPECT_EQ(withoutUserInfo("http://anna@h:81/"), "http://h:81/");
    EXPECT_EQ(withoutUserInfo("anna:pw|https://h/a?x=u@v"), "https://h/a?x=u@v");
    EXPECT_EQ(withoutUserInfo("http://h/a@b"), "http://h/a@b");
    EXPECT_EQ(withoutUserInfo(""), "");
}

// Control characters become "%" and two hex digits, since a terminal would act on them: an escape
// byte starts a command. The text has to be read as UTF-8 for this. The euro sign contains the
// byte 0x82, which alone would be a control byte, so a test of single bytes would break the
// character. Passwords are removed as in displayURL.
TEST(UrlHelpers, ConsoleTextEscapesControlBytesAndHidesPasswords) {
    // Some literals are split because a hex escape takes in every hex digit that follows: "\x7ff"
    // would be one number. The text with a zero byte needs its length of 4, or the string would
    // end after "n".
    const struct {
        std::string text, expected;
    } cases[] = {
        {"http://h/\x1b]0;owned\x07x", "http://h/%1B]0;owned%07x"},
        {"a\rb\bc\td\ne\x7f" "f", "a%0Db%08c%09d%0Ae%7Ff"},
        {std::string("n\0ul", 4), "n%00ul"},
        {"\xc2\x9b" "31m \xc2\xa0 \xe2\x82\xac", "%C2%9B31m \xc2\xa0 \xe2\x82\xac"},  // C1 CSI escaped, NBSP and euro kept
        {"lone \x9b and \xe9t\xe9", "lone %9B and \xe9t\xe9"},
        {"anna:pw|http://h/\x1b", "anna|http://h/%1B"},
    };
    for (const auto& c : cases) {
        // Shows the expected text, in which the control bytes are escaped, so that the trace does
        // not send them to the terminal.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(consoleText(c.text), c.expected);
    }
}

}  // namespace
}  // namespace pagoro
