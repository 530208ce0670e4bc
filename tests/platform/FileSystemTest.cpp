#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformTestSupport.h"

namespace pagoro {
namespace {

using test::ScratchDir;

// Runs the test from inside a directory and goes back afterwards.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::string& dir) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedWorkingDir() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

class FileSystemTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    std::string base = scratch.path();  // ends with "/"
    std::string baseWithoutSlash = base.substr(0, base.size() - 1);

    void SetUp() override {
        scratch.write("real/page.htm", "<html></html>");
        std::filesystem::create_directories(base + "real/sub");
        std::filesystem::create_symlink(base + "real/page.htm", base + "link.htm");
        std::filesystem::create_symlink(base + "real", base + "linkdir");
    }
};

TEST_F(FileSystemTest, ShortFilenameIsEqualForEveryNameOfTheSameFile) {
    const std::string expected = ShortFilename(base + "real/page.htm");
    ASSERT_FALSE(expected.empty());
    const ScopedWorkingDir inside(base + "real/sub");
    for (const std::string& name : {
             base + "link.htm",
             base + "linkdir/page.htm",
             base + "real/sub/../page.htm",
             base + "real/./page.htm",
             base + "real//page.htm",
             std::string("../page.htm"),  // relative to the working directory
         }) {
        EXPECT_EQ(ShortFilename(name), expected) << name;
    }
    EXPECT_NE(ShortFilename(base + "real/sub/"), expected);
}

TEST_F(FileSystemTest, ShortFilenameOfDirectoriesKeepsTheTrailingSlashAsGiven) {
    // The scratch directory may itself lie below a symbolic link; compare with its resolved form.
    const std::string real = std::filesystem::canonical(base).string();
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {base + "real", real + "/real"},
        {base + "real/", real + "/real/"},
        {base + "linkdir/", real + "/real/"},
        {base + "real/sub/..", real + "/real"},
        {base + "real/sub/../", real + "/real/"},
        {"/", "/"},
        {base + "real/page.htm/", ""},  // a file is no directory
        {base + "missing", ""},
        {base + "missing/", ""},
        {base + "missing/../real", ""},  // a missing step cannot be climbed out of
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortFilename(c.path), c.expected) << c.path;
}

TEST_F(FileSystemTest, ShortFilenameOfADanglingLinkIsEmpty) {
    std::filesystem::create_symlink(base + "nowhere", base + "dangling");
    EXPECT_EQ(ShortFilename(base + "dangling"), "");
}

TEST_F(FileSystemTest, SizeOfFileCountsTheBytesOfRegularFilesOnly) {
    scratch.write("empty.txt", "");
    scratch.write("binary.bin", std::string("a\0b\r\n\xff", 6));
    scratch.write("big.dat", std::string(100'000, 'x'));
    mkfifo((base + "pipe").c_str(), 0600);
    struct Case {
        std::string path;
        std::int64_t expected;
    };
    const Case cases[] = {
        {base + "empty.txt", 0},
        {base + "binary.bin", 6},
        {base + "big.dat", 100'000},
        {base + "real/page.htm", 13},
        {base + "link.htm", 13},  // the file behind the link
        {base + "missing.txt", -1},
        {base + "real", -1},
        {base + "real/", -1},
        {base + "pipe", -1},  // must not wait for a writer
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(sizeOfFile(c.path), c.expected) << c.path;
}

TEST_F(FileSystemTest, ForceDirectoriesCreatesTheWholePath) {
    struct Case {
        std::string path;
        bool expected;
    };
    const Case cases[] = {
        {base + "new/deeper/deepest/", true},
        {base + "new/deeper/other", true},
        {base + "new/deeper/other", true},  // exists already
        {base + "real", true},
        {base + "linkdir/through/link", true},
        {base + "real/page.htm", false},  // a file is in the way
        {base + "real/page.htm/sub/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forceDirectories(c.path), c.expected) << c.path;
        if (c.expected) {
            EXPECT_TRUE(std::filesystem::is_directory(c.path)) << c.path;
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(base + "real/through/link"));
    EXPECT_EQ(sizeOfFile(base + "real/page.htm"), 13);
}

TEST_F(FileSystemTest, ReadWholeFileGivesEveryByteOrNothing) {
    const std::string content = std::string("line 1\r\nline 2\n\0tail", 20) + std::string(200'000, 'z');
    EXPECT_EQ(readWholeFile(scratch.write("data.lst", content)), content);
    EXPECT_EQ(readWholeFile(scratch.write("empty.lst", "")), std::string());
    EXPECT_EQ(readWholeFile(base + "link.htm"), "<html></html>");
    EXPECT_EQ(readWholeFile(base + "missing.lst"), std::nullopt);
    EXPECT_EQ(readWholeFile(base + "real"), std::nullopt);
    EXPECT_EQ(readWholeFile(""), std::nullopt);
}

// The second copy holds the source's bytes under its own name; an old file of that name, even a
// hard link to another file, is replaced, never written through; without a source nothing is left.
TEST_F(FileSystemTest, PlaceSecondCopyReplacesTheTargetWithoutWritingThroughIt) {
    const std::string source = scratch.write("saved/pic.jpg", "new picture");
    const std::string other = scratch.write("saved/old.jpg", "another saved file");
    std::filesystem::create_directories(base + "cache");
    const std::string copy = base + "cache/pic.jpg";
    ASSERT_EQ(::link(other.c_str(), copy.c_str()), 0);

    ASSERT_TRUE(placeSecondCopy(source, copy));
    EXPECT_EQ(test::contentOf(copy), "new picture");
    EXPECT_EQ(test::contentOf(other), "another saved file");

    // Replacing the source by renaming, as every writer of Pagoro does, leaves the copy as it was.
    const std::string replacement = scratch.write("saved/pic.jpg.tmp", "newer picture");
    ASSERT_EQ(::rename(replacement.c_str(), source.c_str()), 0);
    EXPECT_EQ(test::contentOf(copy), "new picture");

    EXPECT_FALSE(placeSecondCopy(base + "saved/missing.jpg", copy));
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(placeSecondCopy(base + "real", base + "cache/dir"));  // not a regular file
    EXPECT_FALSE(std::filesystem::exists(base + "cache/dir"));
}

}  // namespace
}  // namespace pagoro
