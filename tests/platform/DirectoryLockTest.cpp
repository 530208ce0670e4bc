#include "platform/DirectoryLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "PlatformTestSupport.h"

extern char** environ;

namespace pagoro {
namespace {

using namespace std::chrono_literals;
using Outcome = DirectoryLock::Outcome;
using test::ScratchDir;

// One holder at a time, the wait honoured, the lock gone with its holder (and not kept by a program
// the holder started), the lock file left in place.
TEST(DirectoryLock, OneHolderAtATimeUntilReleased) {
    ScratchDir scratch;
    const std::string directory = scratch / "dl/";
    DirectoryLock first;
    EXPECT_EQ(first.acquire(directory, 0ms, false), Outcome::Unavailable);  // missing, not to be made
    ASSERT_EQ(first.acquire(directory, 0ms), Outcome::Held);
    EXPECT_TRUE(std::filesystem::is_regular_file(directory + DirectoryLock::FileName));

    DirectoryLock second;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(second.acquire(directory, 300ms), Outcome::Busy);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_FALSE(second.held());

    // A program started while the lock is held (a browser showing a page) must not keep it.
    pid_t child = 0;
    char sleepName[] = "sleep";
    char seconds[] = "30";
    char* arguments[] = {sleepName, seconds, nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, arguments, environ), 0);
    {
        const DirectoryLock moved = std::move(first);
        EXPECT_FALSE(first.held());
        EXPECT_EQ(second.acquire(directory, 0ms), Outcome::Busy);
    }
    EXPECT_EQ(second.acquire(directory, 0ms), Outcome::Held);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(directory + DirectoryLock::FileName));
}

}  // namespace
}  // namespace pagoro
