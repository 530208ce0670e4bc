// The download directory a configuration names, through the headless binary: a relative one is
// taken relative to the configuration file (whatever directory the program starts in) and said so
// on standard error; one that cannot be used ends the run with a message naming it, status 2,
// before anything is fetched or written.

#include <filesystem>

#include "E2eFixture.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;

using DownloadDirTest = E2eTest;

TEST_F(DownloadDirTest, ARelativeDirectoryLiesBesideItsConfiguration) {
    const std::string job = writeJob("", "downloads/site");
    // The program starts elsewhere: a directory taken relative to the start would land there.
    const auto result = run({job, "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(result.ended) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string used = dir.path() + "downloads/site/";
    EXPECT_NE(result.err.find("Pagoro: The download directory \"downloads/site\" of " + job +
                              " is relative: it is taken as \"" + used + "\"."),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::is_regular_file(used + "Site/index.htm")) << result.err;
    EXPECT_TRUE(fs::is_regular_file(used + "import.log"));
    EXPECT_EQ(result.err.find("little amount of free diskspace"), std::string::npos) << result.err;
}

TEST_F(DownloadDirTest, AnUnusableDirectoryEndsTheRunBeforeAnythingIsFetched) {
    dir.write("blocker", "a file");
    // Cut to the 1,023 bytes the settings file reads, this would still be a directory: another one.
    std::string tooLong = dir.path() + "long";
    while (tooLong.size() <= 1100) tooLong += "/" + std::string(60, 'd');
    const struct {
        const char* name;
        std::string directory;
        std::string reason;
        std::string namedAs;  // how the message names it
    } cases[] = {
        {"longer than the settings file reads", tooLong, "its name is longer than 1,023 bytes",
         tooLong.substr(0, 1023) + "/"},
        {"a file", dir.path() + "blocker", "a file stands in its place or on its path",
         dir.path() + "blocker/"},
        {"below a file", dir.path() + "blocker/dl", "a file stands in its place or on its path",
         dir.path() + "blocker/dl/"},
        // A name of more than 255 bytes cannot be created, not even by root.
        {"not creatable", dir.path() + std::string(300, 'n') + "/dl", "it cannot be created",
         dir.path() + std::string(300, 'n') + "/dl/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string job = writeJob("", c.directory);
        const auto result = run({job, "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"});
        ASSERT_TRUE(result.ended) << result.err;
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find("The download directory\n    \"" + c.namedAs + "\"\n    of " + job +
                                  " cannot be used: " + c.reason + ".\n    Nothing is fetched."),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("little amount of free diskspace"), std::string::npos) << result.err;
        EXPECT_TRUE(server.requests().empty());
    }
    EXPECT_FALSE(fs::exists(dir.path() + "long")) << "the cut directory was created";
    EXPECT_EQ(test::filesBelow(dir.path()), (std::set<std::string>{"blocker", "job.pgr"}));
}

}  // namespace
}  // namespace pagoro
