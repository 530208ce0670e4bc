/*
 * Checks the file search from its parts up to the directory walks. compareDateiname decides
 * whether a path fits a pattern, SternForJoker builds such a pattern from a save template, and
 * nameContainsPattern is a looser test on names. The fixture then runs VerzList, VerzList_all and
 * FindMatchingFiles over a small real tree. FindDirList gets its own tree, because its order
 * depends on modification times that the test has to set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "reports/FileSearch.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// Directory iteration promises no order, so results with several entries are sorted before they
// are compared.
std::vector<std::string> sorted(std::vector<std::string> list) {
    std::sort(list.begin(), list.end());
    return list;
}

void setModified(const std::string& path, int secondsAgo) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

// The text between two jokers must occur in order, and a joker may pass over a "/" only when the
// piece after it holds one itself. A pattern that begins with a name can start inside the path, so
// "PagoroSL*.htm" fits "/dl/page/PagoroSL2.htm"; one that begins with "*" starts at the front and
// fails on "/dl/a.jpg".
TEST(CompareDateiname, JokerNeverReachesOverADirectorySeparator) {
    struct Case {
        const char* path;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"/dl/x/document.htm", "/dl/x/document.htm", true},
        {"/DL/X/Document.HTM", "/dl/x/document.htm", true},  // a user's pattern ignores case
        {"/dl/x/document.htm", "/dl/y/document.htm", false},  // no "*": only equal texts match
        {"/dl/x/document.htm", "/dl/*/document.htm", true},
        {"/dl/x/y/document.htm", "/dl/*document.htm", false},  // the "*" would span a "/"
        {"/dl/x/document.htm", "/dl/*document.htm", false},
        {"/dl/document.htm", "/dl/*document.htm", true},
        {"/dl/x/y/document.htm", "/dl/*/document.htm", true},  // the piece after it holds a "/"
        {"/dl/x/document.htm", "/dl/*/*/document.htm", false},
        {"/dl/x/12-24-1998/document.htm", "/dl/*/*/document.htm", true},
        {"/dl/x/document.htm", "/dl/*/other.htm", false},
        {"/dl/x/document.htm", "/elsewhere/*/document.htm", false},
        {"/dl/x/document.htm.bak", "/dl/*/document.htm", true},  // not anchored at the end
        {"/dl/pics/a.jpg", "/dl/pics/*.jpg", true},
        {"/dl/pics/sub/a.jpg", "/dl/pics/*.jpg", false},
        {"/dl/pics/a.gif", "/dl/pics/*.jpg", false},
        {"/dl/page/PagoroSL2.htm", "PagoroSL*.htm", true},
        {"PagoroSL.htm", "PagoroSL*.htm", true},
        {"/dl/page/report.htm", "PagoroSL*.htm", false},
        {"a.jpg", "*.jpg", true},
        {"/dl/a.jpg", "*.jpg", false},  // a leading "*" spans no "/" either
        {"a", "*", true},
        {"/x/a", "*", false},
        {"/dl/a.jpg", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareDateiname(c.path, c.pattern), c.matches) << c.path << " ~ " << c.pattern;
}

TEST(SternForJoker, TurnsTheSaveTemplateIntoASearchPattern) {
    struct Case {
        const char* directoryTemplate;
        const char* name;
        const char* pattern;
    } cases[] = {
        {"/sites/news/<date>/", "document.htm", "/sites/news/*/*/document.htm"},
        {"/sites/news/", "document.htm", "/sites/news/*/document.htm"},
        {"/pics/<DATE>-<Time>.jpg", "x.jpg", "/pics/*-*.jpg"},
        {"/pics/<name>", "sun.gif", "/pics/sun.gif"},
        {"/pics/<name>/<name>", "<name>", "/pics/<name>/<name>"},  // the inserted name is not expanded again
        {"/pics/weather.gif", "x.gif", "/pics/weather.gif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SternForJoker(c.directoryTemplate, c.name), c.pattern) << c.directoryTemplate;
}

// The jokers are removed and the rest is sought anywhere in the name: "*.jpg" becomes ".jpg",
// which also occurs in "x.jpg.html".
TEST(NameContainsPattern, IgnoresJokersAndCase) {
    EXPECT_TRUE(nameContainsPattern("Holiday.JPG", "*.jpg"));
    EXPECT_TRUE(nameContainsPattern("x.jpg.html", "*.jpg"));
    EXPECT_FALSE(nameContainsPattern("x.gif", "*.jpg"));
    EXPECT_FALSE(nameContainsPattern("x.gif", "**"));  // an empty remainder occurs nowhere
}

// The tree has one picture on each level: top.jpg at depth 0, one.jpg at 1, two.JPG at 2 and
// three.jpg at 3. The tests below count on these depths.
class FileSearchFixture : public ::testing::Test {
protected:
    test::TempDirectory dir;
    void SetUp() override {
        dir.write("top.jpg", "");
        dir.write("top.txt", "");
        dir.write("a/one.jpg", "");
        dir.write("a/b/two.JPG", "");
        dir.write("a/b/c/three.jpg", "");
    }
};

TEST_F(FileSearchFixture, VerzListSearchesAsDeepAsTheDepthSays) {
    const std::string root = dir.path();
    const std::string pattern = root + "*.jpg";
    std::vector<std::string> found;
    // Depth 0 searches the given directory alone.
    VerzList(root, found, 0, pattern);
    EXPECT_EQ(found, std::vector<std::string>{root + "top.jpg"});

    // Deeper files are visited but must still match: the last "*" reaches over no "/".
    found.clear();
    VerzList(root, found, 3, root + "*/*.jpg");
    EXPECT_EQ(found, std::vector<std::string>{root + "a/one.jpg"});
    // "*/three.jpg" matches at any depth; the walk stops at the depth given.
    found.clear();
    VerzList(root, found, 2, root + "*/three.jpg");
    EXPECT_TRUE(found.empty());
    VerzList(root, found, 3, root + "*/three.jpg");
    EXPECT_EQ(found, std::vector<std::string>{root + "a/b/c/three.jpg"});

    // Without the trailing "/" the directory is found all the same; appending keeps what was there.
    found = {"kept"};
    int events = 0;
    VerzList(root.substr(0, root.size() - 1), found, 0, pattern, [&events] { ++events; });
    EXPECT_EQ(found, (std::vector<std::string>{"kept", root + "top.jpg"}));
    // The callback runs once per directory visited, not once per file: the root holds two files
    // and counts as one.
    EXPECT_EQ(events, 1);

    found.clear();
    VerzList("", found, 5, "*");
    // A missing directory adds nothing to the list and raises no error.
    VerzList(root + "missing/", found, 5, root + "*");
    EXPECT_TRUE(found.empty());
}

TEST_F(FileSearchFixture, VerzListAllTakesNamesThatContainThePattern) {
    const std::string root = dir.path();
    std::vector<std::string> found;
    int events = 0;
    // The pattern has no directory part here, unlike those for VerzList, because it is held
    // against the bare name. The results are still full paths.
    VerzList_all(root, found, 1, "*.jpg", [&events] { ++events; });
    EXPECT_EQ(sorted(found), sorted({root + "top.jpg", root + "a/one.jpg"}));
    EXPECT_EQ(events, 2);  // the root and a; a/b lies below the depth
}

TEST_F(FileSearchFixture, FindMatchingFilesListsFileNamesOfOneDirectory) {
    const std::string root = dir.path();
    // A semicolon separates alternative patterns, and the results are names without their
    // directory.
    EXPECT_EQ(sorted(FindMatchingFiles(root, "*.txt;*.jpg")), (std::vector<std::string>{"top.jpg", "top.txt"}));
    // Works without the trailing slash and ignores case; a/b/two.JPG stays out because
    // subdirectories are not entered.
    EXPECT_EQ(FindMatchingFiles(root + "a", "*.JPG"), std::vector<std::string>{"one.jpg"});
    EXPECT_EQ(sorted(FindMatchingFiles(root, "")), (std::vector<std::string>{"top.jpg", "top.txt"}));  // no directories
    EXPECT_TRUE(FindMatchingFiles(root + "missing/", "").empty());
}

TEST(FindDirList, OldestFirstTiesInNameOrder) {
    test::TempDirectory dir;
    dir.write("newest/report.htm", "");
    dir.write("oldest/x", "");
    dir.write("tie-b/report.htm", "");
    dir.write("tie-a/report.htm", "");
    dir.write("plain.htm", "");
    // Set after all files are written, since creating a file in a directory updates that
    // directory's modification time.
    setModified(dir.path() + "newest", 10);
    setModified(dir.path() + "oldest", 3000);
    // Read once and used for both directories; two calls of setModified would read the clock twice
    // and leave slightly different times. As tie-b was created first, the expected order can come
    // only from the names.
    const auto tie = fs::file_time_type::clock::now() - std::chrono::seconds(500);
    fs::last_write_time(dir.path() + "tie-a", tie);
    fs::last_write_time(dir.path() + "tie-b", tie);

    EXPECT_EQ(FindDirList(dir.path(), ""), (std::vector<std::string>{"oldest", "tie-a", "tie-b", "newest"}));
    // With a file name given, only directories that contain this file are listed: oldest holds
    // just x and drops out.
    EXPECT_EQ(FindDirList(dir.path(), "report.htm"), (std::vector<std::string>{"tie-a", "tie-b", "newest"}));
    // The directory exists but contains only a file, so there is no subdirectory to list.
    EXPECT_TRUE(FindDirList(dir.path() + "oldest/", "").empty());
    EXPECT_TRUE(FindDirList(dir.path() + "missing/", "").empty());
}

}  // namespace
}  // namespace pagoro
