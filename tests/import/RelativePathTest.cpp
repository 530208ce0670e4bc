#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "import/ImportCopies.h"

namespace pagoro {
namespace {

// The link written from a page's directory to a copy: plain paths are related by their text, and
// every path gives what the path library's lexical rule gives, a page's own directory and the
// directories above it included.
TEST(RelativePath, EveryPathGivesTheLexicalRelativePath) {
    struct Case {
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"/dl/site/", "/dl/site/page.html", "page.html"},
        {"/dl/site/", "/dl/site/a/b/pic.jpg", "a/b/pic.jpg"},
        {"/dl/site/a/b/", "/dl/site/x.html", "../../x.html"},
        {"/dl/site/ab/", "/dl/site/a/x.html", "../a/x.html"},
        {"/dl/site/a/", "/dl/site/ab/x.html", "../ab/x.html"},
        {"/dl/site/a-img/", "/dl/site/a-links/s1/p.html", "../a-links/s1/p.html"},
        {"/", "/x.html", "x.html"},
        {"/dl/a/", "/other/b.html", "../../other/b.html"},
        // Where the text alone does not tell: the directory itself, one above it, "." and ".."
        // names, empty names, relative paths.
        {"/dl/site/", "/dl/site", "."},
        {"/dl/site/a/", "/dl/site", ".."},
        {"/dl/site/a/", "/dl/s", "../../s"},
        {"/dl/site/./a/", "/dl/site/x.html", "../x.html"},
        {"/dl/site/a/../b/", "/dl/site/x.html", "../x.html"},
        {"/dl/site/", "/dl/site/../x.html", "../x.html"},
        {"/dl//site/", "/dl/site/x.html", "x.html"},
        {"/dl/site/.hidden/", "/dl/site/x.html", "../x.html"},
        {"/dl/site/..x/", "/dl/site/..x/y", "y"},
        {"dl/site/", "dl/site/x.html", "x.html"},
        {"/dl/site/", "/dl/site/dir/", "dir/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(relativePath(c.from, c.to), c.expected);
        EXPECT_EQ(relativePath(c.from, c.to),
                  std::filesystem::path(c.to).lexically_relative(std::filesystem::path(c.from)).generic_string());
    }
}

}  // namespace
}  // namespace pagoro
