// The directory operations: sizes with their file lists, deletion of trees, creation, and byte
// counts as text; links are never followed.

#include <gtest/gtest.h>

#include <filesystem>

#include "FilesFixture.h"
#include "files/DirectoryOperations.h"
#include "files/DownloadArea.h"

namespace fs = std::filesystem;

namespace pagoro {
namespace {

// The first test checks how numbers are grouped; the others work on real directories, with a
// FilesTree built anew in each test. Symbolic links lead from the "dl" part of the tree to its
// "outside" part, so sizes, deletions and the guard can be tested against ways out. DownloadArea
// comes last: its resolve and holds judge paths, and its deleteTree, removeFile and rename must
// refuse what lies beyond the area.
TEST(IntToMemorySizeTest, GroupsEveryThreeDigitsInTheSeparatorOfTheLanguage) {
    // The rows sit on the edges: 999 needs no separator and 1000 needs the first, while 100000
    // fills its leading group and must not begin with one. 82948382720 does not fit in 32 bits. A
    // minus sign is no digit and stays in front of the first group.
    const struct {
        std::int64_t number;
        const char* english;
        const char* german;
    } cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1,000", "1.000"},
        {100000, "100,000", "100.000"},
        {1234567, "1,234,567", "1.234.567"},
        {1234567890, "1,234,567,890", "1.234.567.890"},
        {82948382720, "82,948,382,720", "82.948.382.720"},
        {-1, "-1", "-1"},
        {-1234567, "-1,234,567", "-1.234.567"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(IntToMemorySize(row.number, 'e'), row.english) << row.number;
        EXPECT_EQ(IntToMemorySize(row.number, 'g'), row.german) << row.number;
    }
}

TEST(DirectoryOperationsTest, DirSizeListsSubdirectoriesFirstAndNeverFollowsLinks) {
    test::FilesTree tree;
    tree.write("dl/a/z.txt", "12345");
    tree.write("dl/a/b/y.txt", "123");
    tree.write("dl/a/c/x.txt", "1");
    tree.write("outside/big.bin", std::string(1000, 'x'));
    fs::create_directory_symlink(tree.outside, tree.root + "dl/a/b/out");
    fs::create_symlink(tree.outside + "big.bin", tree.root + "dl/a/big.lnk");

    std::vector<std::string> files;
    // The 9 bytes are 5 of z.txt, 3 of y.txt and 1 of x.txt. Neither the 1000 bytes behind the two
    // links nor any size of the links themselves is added.
    EXPECT_EQ(dirSize(tree.root + "dl/a/", &files), 9);
    // The list is compared in order: the files of b and c come before z.txt, which lies directly
    // in the starting directory. The links do not appear in it.
    EXPECT_EQ(files, (std::vector<std::string>{tree.root + "dl/a/b/y.txt", tree.root + "dl/a/c/x.txt",
                                               tree.root + "dl/a/z.txt"}));
    // A missing directory has size 0 and is not reported as an error, so 0 does not prove that the
    // directory exists. The list of files may be left out.
    EXPECT_EQ(dirSize(tree.root + "dl/missing"), 0);
    // A directory given as a link is not entered either.
    EXPECT_EQ(dirSize(tree.root + "dl/a/b/out"), 0);
}

TEST(DirectoryOperationsTest, DeleteTreeRemovesLinksAsLinks) {
    test::FilesTree tree;
    tree.write("dl/a/z.txt");
    tree.write("dl/a/b/y.txt");
    tree.write("outside/keep.txt", "keep");
    fs::create_directory_symlink(tree.outside, tree.root + "dl/a/b/out");
    fs::create_symlink(tree.outside + "keep.txt", tree.root + "dl/a/keep.lnk");
    fs::create_directory_symlink(tree.outside, tree.root + "dl/top-link");

    EXPECT_TRUE(deleteTree(tree.root + "dl/a/"));
    EXPECT_FALSE(tree.exists("dl/a"));
    // Here the link is itself the starting point, not something met on the way down; it is removed
    // and its target stays.
    EXPECT_TRUE(deleteTree(tree.root + "dl/top-link"));
    EXPECT_FALSE(tree.exists("dl/top-link"));
    // Three links led to the outside directory or its file, and all are gone by now, so this read
    // shows that none of the deletions went through them.
    EXPECT_EQ(tree.m_temp.read("outside/keep.txt"), "keep");
    EXPECT_FALSE(deleteTree(tree.root + "dl/never-there"));
}

TEST(DirectoryOperationsTest, CreatesAndTestsDirectories) {
    test::FilesTree tree;
    EXPECT_TRUE(forceDirs(tree.root + "dl/x/y/z/"));
    EXPECT_TRUE(dirExists(tree.root + "dl/x/y/z"));
    EXPECT_TRUE(isDirEmpty(tree.root + "dl/x/y/z"));
    // A subdirectory counts as content even if it holds no file. A missing directory, on the other
    // hand, counts as empty, so existence has to be tested separately.
    EXPECT_FALSE(isDirEmpty(tree.root + "dl/x"));
    EXPECT_TRUE(isDirEmpty(tree.root + "dl/missing"));
    EXPECT_FALSE(forceDirs(""));
    EXPECT_FALSE(dirExists(""));

    tree.write("dl/file", "x");
    // A regular file in the path cannot be passed through, and createDirViaTemp likewise refuses a
    // name that is already taken by a file.
    EXPECT_FALSE(forceDirs(tree.root + "dl/file/sub"));
    EXPECT_FALSE(createDirViaTemp(tree.root + "dl/file"));
    EXPECT_TRUE(createDirViaTemp(tree.root + "dl/fresh"));
    EXPECT_TRUE(dirExists(tree.root + "dl/fresh"));
    // No directory named temp0 may be left in the parent after the successful call.
    EXPECT_FALSE(tree.exists("dl/temp0"));
}

// The guard of every deletion, rename and move: only what lies strictly inside the download
// directory, judged on its canonical path.
TEST(DownloadAreaTest, HoldsOnlyWhatLiesInsideTheDownloadDirectory) {
    test::FilesTree tree;
    tree.buildStandard();
    fs::create_directory_symlink(tree.outside, tree.root + "dl/D1/escape");
    fs::create_symlink(tree.outside + "keep.htm", tree.root + "dl/D1/keep.htm");
    const DownloadArea area(tree.downloadDir);
    // The root is canonical and ends in a slash. The expected paths below start from area.root()
    // and not from dl, because the test directory may itself be reached through a link.
    ASSERT_EQ(area.root(), fs::canonical(tree.downloadDir).string() + "/");

    const std::string dl = tree.downloadDir;
    EXPECT_EQ(area.resolve(dl + "D1/News/index.htm"), area.root() + "D1/News/index.htm");
    // resolve follows the last link too, so "D1/keep.htm" ends outside and is refused. The path
    // must also exist, and "." is refused because it is the download directory itself, not
    // something inside it. A refusal is an empty string.
    const char* refused[] = {"", "..", "D1/../..", "D1/../../outside/keep.htm", "D1/escape/keep.htm",
                             "D1/keep.htm", "D1/missing.htm", "."};
    for (const char* path : refused) EXPECT_EQ(area.resolve(dl + path), "") << path;

    EXPECT_TRUE(area.holds(dl + "D1/keep.htm"));  // the link itself, not what it points at
    // holds accepts a name that does not exist yet, unlike resolve, so it can also judge the
    // target of a rename.
    EXPECT_TRUE(area.holds(dl + "D1/not-yet"));
    // "D1/.." leads back to the download directory itself, which is not strictly inside. Behind
    // "escape" the parent directory already lies outside, whatever the last name is.
    for (const char* path : {"", "..", ".", "D1/..", "D1/escape/keep.htm", "D1/escape/dir"})
        EXPECT_FALSE(area.holds(dl + path)) << path;
    EXPECT_FALSE(area.holds(tree.outside + "keep.htm"));
    EXPECT_FALSE(area.holds("dl/D1/report.htm"));  // relative

    EXPECT_FALSE(area.deleteTree(dl + "D1/escape/dir"));
    EXPECT_FALSE(area.removeFile(dl + "D1/escape/keep.htm"));
    // The source is inside and the target outside, so both ends of a rename have to be judged. The
    // check on offers.htm at the end shows that D2 stayed in place.
    EXPECT_FALSE(area.rename(dl + "D2", tree.outside + "D2"));
    EXPECT_FALSE(area.deleteTree(dl));
    // The links themselves lie inside the area and may be removed, although the paths leading
    // through them were refused just before. The listing of "outside" afterwards must still be
    // complete.
    EXPECT_TRUE(area.deleteTree(dl + "D1/escape"));
    EXPECT_TRUE(area.removeFile(dl + "D1/keep.htm"));
    EXPECT_EQ(tree.entriesBelow("outside"), (std::vector<std::string>{"dir", "dir/inner.htm", "keep.htm"}));
    EXPECT_TRUE(tree.exists("dl/D2/Shop/offers.htm"));

    // The root of the file system is never an area.
    EXPECT_EQ(DownloadArea("/").root(), "");
    // An area that cannot be used has an empty root; a directory that does not exist gives the
    // same result as "/".
    EXPECT_EQ(DownloadArea(tree.root + "missing/").root(), "");
}

}  // namespace
}  // namespace pagoro
