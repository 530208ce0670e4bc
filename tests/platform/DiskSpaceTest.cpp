/*
 * Checks the free-space functions from two sides. The first tests compare FreeOnDisk with statvfs
 * on the real disk, using a fresh scratch directory for each test. The next ones install
 * FixedSpace through ScopedEnvironment, so the number is scripted and the paths passed to the
 * environment can be inspected. The last tests pin down how nearestExistingAncestor shortens a
 * path to a part that exists, with real files and links.
 */
#include "platform/DiskSpace.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "PlatformTestSupport.h"
#include "platform/Environment.h"

namespace pagoro {
namespace {

using test::ScratchDir;

// Answers every question about free space with one number and remembers what it was asked.
struct FixedSpace : Environment {
    explicit FixedSpace(std::int64_t answer) : answer(answer) {}
    std::int64_t answer;
    // Mutable because availableBytes is const in the interface and still has to record its calls.
    mutable std::vector<std::string> asked;
    std::int64_t availableBytes(const std::string& path) const override {
        asked.push_back(path);
        return answer;
    }
};

std::int64_t statvfsBytes(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return -1;
    // f_bavail counts blocks of f_frsize bytes that an unprivileged user may take. Both factors
    // are widened first so that the product is computed in 64 bits.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

TEST(FreeOnDisk, MeasuresTheRealFileSystem) {
    ScratchDir scratch;
    const std::int64_t free = FreeOnDisk(scratch.path());
    EXPECT_GT(free, 0);
    EXPECT_GT(diskFreeOf(scratch.path()), 0);
    // Another process may write meanwhile; the answers only have to agree closely.
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(statvfsBytes(scratch.path())), 256.0 * 1024 * 1024);
}

TEST(FreeOnDisk, AMissingPathIsMeasuredWhereItWouldBeCreated) {
    ScratchDir scratch;
    scratch.write("file.txt", "x");
    const double there = static_cast<double>(statvfsBytes(scratch.path()));
    // The cases include a path that runs through a regular file and one that climbs out of a
    // missing directory; both must still end up on the scratch directory's file system.
    for (const std::string& missing : {scratch / "no/such/deep/dir/", scratch / "no/such/file.lst",
                                      scratch / "file.txt/below/a/file", scratch / "gone/../also/gone"}) {
        EXPECT_NEAR(static_cast<double>(FreeOnDisk(missing)), there, 256.0 * 1024 * 1024) << missing;
        EXPECT_GT(diskFreeOf(missing), 0) << missing;
    }
}

TEST(FreeOnDisk, EmptyOrRelativePathHasNoDrive) {
    // A large answer makes an unwanted measurement visible: the result would be a billion instead
    // of 0 or -1.
    FixedSpace plenty(1'000'000'000);
    ScopedEnvironment use(plenty);
    for (const std::string path : {"", "relative", "relative/dir/", "./here", "../up", "~/home"}) {
        EXPECT_EQ(FreeOnDisk(path), 0) << path;
        EXPECT_EQ(diskFreeOf(path), -1) << path;
    }
    EXPECT_TRUE(plenty.asked.empty()) << "a path without a drive was measured";
}

// The two functions differ only in how they report failure: for -7, FreeOnDisk gives 0 and
// diskFreeOf gives -1. Zero is a valid answer and stays 0 in both.
TEST(FreeOnDisk, TakesTheEnvironmentsAnswer) {
    struct Case {
        std::int64_t answer;
        std::int64_t freeOnDisk;
        std::int64_t diskFree;
    };
    const Case cases[] = {
        {5'227'520, 5'227'520, 5'227'520},
        {5'227'519, 5'227'519, 5'227'519},
        {0, 0, 0},
        {8'000'000'000'000, 8'000'000'000'000, 8'000'000'000'000},  // beyond 32 bits
        {-1, 0, -1},                                                 // unreachable
        {-7, 0, -1},
    };
    for (const Case& c : cases) {
        FixedSpace fixed(c.answer);
        ScopedEnvironment use(fixed);
        EXPECT_EQ(FreeOnDisk("/media/usb/downloads/"), c.freeOnDisk) << c.answer;
        EXPECT_EQ(diskFreeOf("/media/usb/downloads/"), c.diskFree) << c.answer;
        // One query per function, each with the path exactly as given, trailing slash included.
        EXPECT_EQ(fixed.asked, (std::vector<std::string>{"/media/usb/downloads/", "/media/usb/downloads/"}));
    }
}

// An existing path comes back unchanged, even with its trailing slash, while a shortened one ends
// without it: "dir/missing/deeper/name" gives "dir". The root keeps its slash. In
// "missing/../dir/missing" the ".." cancels the missing step, so "dir" is still found.
TEST(NearestExistingAncestor, IsTheLongestExistingLeadingPart) {
    ScratchDir scratch;
    scratch.write("dir/file.txt", "x");
    const std::string base = scratch.path();  // ends with "/"
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {base + "dir/file.txt", base + "dir/file.txt"},
        {base + "dir/", base + "dir/"},
        {base + "dir/missing/deeper/name", base + "dir"},
        {base + "dir/file.txt/under/a/file", base + "dir/file.txt"},
        {base + "missing/../dir/missing", base + "dir"},
        {base + "dir/./missing", base + "dir"},
        {"/no-such-top-level-dir-for-pagoro/x", "/"},
        {"/", "/"},
        {"relative/path", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(nearestExistingAncestor(c.path), c.expected) << c.path;
}

TEST(NearestExistingAncestor, DanglingLinkCountsAsMissing) {
    ScratchDir scratch;
    std::filesystem::create_symlink(scratch / "nowhere", scratch / "dangling");
    const std::string scratchWithoutSlash = scratch.path().substr(0, scratch.path().size() - 1);
    // The link itself exists as a directory entry, but its target does not, so the search has to
    // go on to the parent.
    EXPECT_EQ(nearestExistingAncestor(scratch / "dangling/file"), scratchWithoutSlash);
    EXPECT_EQ(nearestExistingAncestor(scratch / "dangling"), scratchWithoutSlash);
}

}  // namespace
}  // namespace pagoro
