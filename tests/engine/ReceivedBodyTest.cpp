// A received body: in memory until it passes its threshold, then in a temporary file that the
// completion compares, renames onto the target or drops.

#include "engine/ReceivedBody.h"
#include "platform/MappedFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/FileSystem.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// The temporary files the body left in the directory.
std::vector<std::string> temporaries(const std::string& directory) {
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(".pagoro-", 0) == 0) found.push_back(it->path().string());
    return found;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(ReceivedBodyTest, PassingTheThresholdMovesTheBodyToAFileThatReplacesTheTarget) {
    test::TempDirectory dir;
    const std::string spillDir = dir.path() + "made/on/demand/";
    ReceivedBody body;
    body.allowSpill(spillDir, 16);
    ASSERT_TRUE(body.append("0123456789"));
    EXPECT_FALSE(body.inFile());
    EXPECT_EQ(body.memory(), "0123456789");
    EXPECT_TRUE(temporaries(spillDir).empty());

    ASSERT_TRUE(body.append("abcdefghij"));
    ASSERT_TRUE(body.inFile());
    ASSERT_TRUE(body.append("KLM"));
    EXPECT_EQ(body.memory(), "");
    EXPECT_EQ(body.size(), 23);
    ASSERT_EQ(temporaries(spillDir), std::vector<std::string>{body.filePath()});
    EXPECT_EQ(readWholeFile(body.filePath()), "0123456789abcdefghijKLM");

    // Compared piece by piece with earlier copies: equal, last byte different, shorter.
    EXPECT_TRUE(body.sameAsFile(dir.write("same", "0123456789abcdefghijKLM")));
    EXPECT_FALSE(body.sameAsFile(dir.write("last", "0123456789abcdefghijKLX")));
    EXPECT_FALSE(body.sameAsFile(dir.write("short", "0123456789abcdefghijKL")));
    EXPECT_FALSE(body.sameAsFile(dir.path() + "missing"));

    // An abort keeps what was reported.
    body.truncate(21);
    EXPECT_EQ(body.size(), 21);
    EXPECT_EQ(readWholeFile(body.filePath()), "0123456789abcdefghijK");

    // The target, reached through a symbolic link, keeps its permission bits and the link stays.
    const std::string file = dir.write("real.bin", "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const std::string link = dir.path() + "made/link.bin";
    fs::create_symlink(file, link);
    ASSERT_TRUE(body.moveTo(link)) << body.errorText();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readWholeFile(file), "0123456789abcdefghijK");
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_TRUE(temporaries(spillDir).empty());
    EXPECT_FALSE(body.inFile());
}

TEST(ReceivedBodyTest, BodiesWithoutSpillingStayInMemory) {
    test::TempDirectory dir;
    struct Case {
        const char* name;
        std::string start;
    };
    for (const Case& c : {Case{"page", "<HTML>\n<head>"}, Case{"binary", "binary data"}}) {
        SCOPED_TRACE(c.name);
        ReceivedBody body;
        ASSERT_TRUE(body.append(c.start));
        ASSERT_TRUE(body.append(std::string(100, 'x')));
        EXPECT_FALSE(body.inFile());
        const std::string expected = c.start + std::string(100, 'x');
        EXPECT_EQ(body.memory(), expected);
        EXPECT_TRUE(temporaries(dir.path()).empty());
        // A body from memory replaces its target the same way.
        const std::string target = dir.write("target", "old");
        ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        ASSERT_TRUE(body.moveTo(target)) << body.errorText();
        EXPECT_EQ(readWholeFile(target), expected);
        EXPECT_EQ(modeOf(target), 0604u);
        EXPECT_TRUE(temporaries(dir.path()).empty());
    }
}

// A page spills like any body, however it unpacks, and remembers that it started like one; the
// completion reads it back whole for the link localizer.
TEST(ReceivedBodyTest, APageSpillsTooAndComesBackWholeForItsScan) {
    test::TempDirectory dir;
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        bool page;
    };
    const std::string rest(100, 'x');
    for (const Case& c : {Case{"page", {"<HTML>\n<head>", rest}, true},
                          Case{"page start in two pieces", {"<ht", "ml>" + rest}, true},
                          Case{"binary", {"binary data", rest}, false}}) {
        SCOPED_TRACE(c.name);
        ReceivedBody body;
        body.allowSpill(dir.path(), 8);
        std::string expected;
        for (const std::string& piece : c.pieces) {
            ASSERT_TRUE(body.append(piece));
            expected += piece;
        }
        ASSERT_TRUE(body.inFile());
        EXPECT_EQ(body.memory(), "");
        EXPECT_EQ(body.looksLikePage(), c.page);
        EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{body.filePath()});

        // The completion reads a page in its file through a mapping of it.
        const auto mapped = MappedFile::open(body.filePath());
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->view(), expected);
        body.clear();
        EXPECT_TRUE(temporaries(dir.path()).empty());
    }
}

// The announced length makes room at once, within limits: a server's claim of gigabytes reserves
// no more than the limit, and a body that will go to a file reserves nothing.
TEST(ReceivedBodyTest, AnAnnouncedLengthMakesRoomWithinLimits) {
    test::TempDirectory dir;
    struct Case {
        const char* name;
        bool spillAllowed;
        std::int64_t announced;
        std::size_t atLeast;
        std::size_t atMost;
    };
    const std::int64_t huge = std::int64_t{10} * 1024 * 1024 * 1024;
    for (const Case& c : {Case{"small file", true, 5000, 5000, 64 * 1024},
                          Case{"page in memory", false, 5000, 5000, 64 * 1024},
                          Case{"huge, may go to a file", true, huge, 0, 64 * 1024},
                          Case{"huge, memory only", false, huge, 0, ReceivedBody::ReserveLimit}}) {
        SCOPED_TRACE(c.name);
        ReceivedBody body;
        if (c.spillAllowed) body.allowSpill(dir.path(), 1024 * 1024);
        body.expect(c.announced);
        EXPECT_GE(body.memory().capacity(), c.atLeast);
        EXPECT_LE(body.memory().capacity(), c.atMost);
        // What arrives fills the room without moving the bytes already there.
        ASSERT_TRUE(body.append(std::string(2500, 'a')));
        const char* start = body.memory().data();
        ASSERT_TRUE(body.append(std::string(2500, 'b')));
        if (c.atLeast >= 5000) {
            EXPECT_EQ(body.memory().data(), start);
        }
        EXPECT_EQ(body.memory(), std::string(2500, 'a') + std::string(2500, 'b'));
    }
}

// The target's directory may lie on another file system than the temporary file: no rename then,
// but a copy beside the target that replaces it.
TEST(ReceivedBodyTest, AMoveToAnotherFileSystemCopiesBesideTheTarget) {
    test::TempDirectory dir;
    struct stat shm {}, temp {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.path().c_str(), &temp) != 0 || shm.st_dev == temp.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    const std::string spillDir = "/dev/shm/pagoro-received-body-" + std::to_string(::getpid()) + "/";
    {
        ReceivedBody body;
        body.allowSpill(spillDir, 4);
        ASSERT_TRUE(body.append("0123456789"));
        ASSERT_TRUE(body.inFile());
        const std::string target = dir.write("target.bin", "old");
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        ASSERT_TRUE(body.moveTo(target)) << body.errorText();
        EXPECT_EQ(readWholeFile(target), "0123456789");
        EXPECT_EQ(modeOf(target), 0640u);
        EXPECT_TRUE(temporaries(dir.path()).empty());
        EXPECT_TRUE(temporaries(spillDir).empty());
    }
    fs::remove_all(spillDir);
}

TEST(ReceivedBodyTest, TheTemporaryFileGoesWithTheBodyAndFailuresAreReported) {
    test::TempDirectory dir;
    {
        ReceivedBody cleared;
        cleared.allowSpill(dir.path(), 4);
        ASSERT_TRUE(cleared.append("0123456789"));
        ASSERT_EQ(temporaries(dir.path()).size(), 1u);
        cleared.clear();
        EXPECT_TRUE(temporaries(dir.path()).empty());
        EXPECT_TRUE(cleared.empty());

        auto dropped = std::make_unique<ReceivedBody>();
        dropped->allowSpill(dir.path(), 4);
        ASSERT_TRUE(dropped->append("0123456789"));
        ASSERT_EQ(temporaries(dir.path()).size(), 1u);
        dropped.reset();
        EXPECT_TRUE(temporaries(dir.path()).empty());
    }

    // A directory that cannot be made: the body refuses more data and says why.
    dir.write("plain-file", "x");
    ReceivedBody blocked;
    blocked.allowSpill(dir.path() + "plain-file/sub/", 4);
    EXPECT_TRUE(blocked.append("abc"));
    EXPECT_FALSE(blocked.append("defgh"));
    EXPECT_NE(blocked.errorText().find("plain-file/sub/"), std::string::npos) << blocked.errorText();
    EXPECT_EQ(blocked.size(), 3);
}

}  // namespace
}  // namespace pagoro
