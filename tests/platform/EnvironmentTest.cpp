/*
 * Checks the queries about clock, time zone and directories, first through a replaced Environment
 * and then against the real process, which the tests steer through environment variables.
 * ScopedEnvironment swaps the object that the free functions ask, so FixedEnvironment can script
 * some answers and inherit the rest. UserDirTool puts a shell script in the place of xdg-user-dir
 * to play usable, odd and hanging answers. Variables such as TZ and PATH belong to the whole
 * process, so these tests must not run in parallel threads of one process.
 */
#include "platform/Environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "PlatformTestSupport.h"

namespace pagoro {
namespace {

using test::ScopedEnvVar;
using test::ScratchDir;

// The tag goes into programDir(), which lets a test tell two nested instances apart by their
// answers.
struct FixedEnvironment : Environment {
    explicit FixedEnvironment(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
    QDateTime now() const override { return QDateTime(QDate(1999, 1, 1), QTime(12, 30, 0)); }
    int timeZoneBias() const override { return -60; }
    std::string programDir() const override { return "/opt/" + tag + "/"; }
    std::int64_t tickCount() const override { return 4711; }
};

TEST(ScopedEnvironment, InstallsAnEnvironmentAndPutsThePreviousOneBack) {
    Environment& real = environment();
    const std::string realProgramDir = ProgramDir();
    {
        FixedEnvironment outer("outer");
        // Declared after the environment it installs, so it is destroyed first and the previous
        // environment is back before this object goes away.
        ScopedEnvironment useOuter(outer);
        EXPECT_EQ(&environment(), &outer);
        EXPECT_EQ(ProgramDir(), "/opt/outer/");
        EXPECT_EQ(currentDateTime(), QDateTime(QDate(1999, 1, 1), QTime(12, 30, 0)));
        EXPECT_EQ(TimeZoneBias(), -60);
        EXPECT_EQ(tickCount(), 4711);
        // What the test does not fix still comes from the system.
        EXPECT_EQ(TempDir(), real.tempDir());
        {
            FixedEnvironment inner("inner");
            ScopedEnvironment useInner(inner);
            EXPECT_EQ(ProgramDir(), "/opt/inner/");
        }
        EXPECT_EQ(&environment(), &outer);
        EXPECT_EQ(ProgramDir(), "/opt/outer/");
    }
    // Compares addresses, because equal answers alone would not prove that the same object is
    // installed again.
    EXPECT_EQ(&environment(), &real);
    EXPECT_EQ(ProgramDir(), realProgramDir);
}

// The bias is UTC minus local time, the same sign as in a POSIX TZ string: "EST5" lies five hours
// behind UTC and gives 300, "IST-5:30" lies ahead and gives -(5 * 60 + 30) = -330.
TEST(TimeZoneBias, IsMinutesFromLocalTimeToUtcForTheZoneInForce) {
    struct Case {
        const char* tz;
        int bias;
    };
    const Case cases[] = {
        {"UTC0", 0}, {"CET-1", -60}, {"EST5", 300}, {"IST-5:30", -330}, {"NST3:30", 210}, {"XYZ-14", -840},
    };
    for (const Case& c : cases) {
        ScopedEnvVar tz("TZ", std::string(c.tz));
        // localtime_r is not required to reread TZ by itself, so the C library is told about each
        // change.
        tzset();
        EXPECT_EQ(TimeZoneBias(), c.bias) << c.tz;
    }
    tzset();  // back to the zone the variable holds again
}

TEST(TimeZoneBias, IncludesDaylightSavingTimeWhileInForce) {
    // A zone whose daylight saving time lasts the whole year, so the answer does not depend on the date.
    ScopedEnvVar tz("TZ", std::string("STD-1DST,0/0,J365/25"));
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Guards the expectation below: if the C library read the rule differently, the test would
    // stop here instead of blaming TimeZoneBias.
    ASSERT_GT(local.tm_isdst, 0) << "the test zone is not in daylight saving time";
    // The standard time is 60 minutes ahead of UTC, and daylight saving time adds an hour when the
    // rule names no other offset: -(60 + 60) = -120.
    EXPECT_EQ(TimeZoneBias(), -120);
    tzset();
}

// A relative TMPDIR is ignored rather than resolved against the working directory. The result ends
// with exactly one slash whether or not the variable had one.
TEST(TempDir, IsTmpdirWhenAbsoluteElseTmp) {
    struct Case {
        std::optional<std::string> tmpdir;
        std::string expected;
    };
    const Case cases[] = {
        {std::nullopt, "/tmp/"},
        {std::string(""), "/tmp/"},
        {std::string("relative/tmp"), "/tmp/"},
        {std::string("/var/scratch"), "/var/scratch/"},
        {std::string("/var/scratch/"), "/var/scratch/"},
    };
    for (const Case& c : cases) {
        ScopedEnvVar tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(TempDir(), c.expected) << c.tmpdir.value_or("(unset)");
    }
}

TEST(UserDirectories, FollowTheXdgVariablesWhenAbsoluteElseTheHomeDefaults) {
    // Fixes the base of the defaults, so the expected paths do not depend on the account that runs
    // the test.
    ScopedEnvVar home("HOME", std::string("/home/tester"));
    struct Case {
        std::optional<std::string> value;
        std::string config;  // expected ConfigHome() when XDG_CONFIG_HOME holds value
        std::string data;    // expected DataHome() when XDG_DATA_HOME holds value
    };
    const Case cases[] = {
        {std::nullopt, "/home/tester/.config/", "/home/tester/.local/share/"},
        {std::string(""), "/home/tester/.config/", "/home/tester/.local/share/"},
        {std::string("elsewhere"), "/home/tester/.config/", "/home/tester/.local/share/"},
        {std::string("/srv/redirect"), "/srv/redirect/", "/srv/redirect/"},
        {std::string("/srv/redirect/"), "/srv/redirect/", "/srv/redirect/"},
    };
    for (const Case& c : cases) {
        // Both variables get the same value in one pass; the differing defaults still show whether
        // each function reads its own variable.
        ScopedEnvVar config("XDG_CONFIG_HOME", c.value);
        ScopedEnvVar data("XDG_DATA_HOME", c.value);
        EXPECT_EQ(ConfigHome(), c.config) << c.value.value_or("(unset)");
        EXPECT_EQ(DataHome(), c.data) << c.value.value_or("(unset)");
    }
}

// Desktop and templates directories through a stand-in for xdg-user-dir that answers as scripted.
class UserDirTool : public ::testing::Test {
protected:
    // Must stay the first member: the initialisers of home and path below use it, and members are
    // built in the order of declaration.
    ScratchDir scratch;
    ScopedEnvVar home{"HOME", scratch / "home"};
    // Holds nothing but the scratch bin directory, so an installed xdg-user-dir cannot answer
    // instead. Scripts therefore have to use shell built-ins or full paths, such as /bin/sleep.
    ScopedEnvVar path{"PATH", scratch / "bin"};

    void installTool(const std::string& body) {
        const std::string tool = scratch.write("bin/xdg-user-dir", "#!/bin/sh\n" + body + "\n");
        // The file is written without execute permission, and without that the tool could not be
        // started.
        chmod(tool.c_str(), 0755);
    }
};

// The script receives DESKTOP or TEMPLATES as $1, so "echo /data/$1" yields "/data/DESKTOP/". A
// relative path, a blank line or a failing exit status leads to the default, the last even when a
// usable path was printed.
TEST_F(UserDirTool, TakesTheToolsAbsoluteAnswerElseTheDefault) {
    const std::string homeDir = scratch / "home";
    struct Case {
        std::string script;
        std::string desktop;
        std::string templates;
    };
    const Case cases[] = {
        {"echo /data/$1", "/data/DESKTOP/", "/data/TEMPLATES/"},
        {"echo /data/$1/", "/data/DESKTOP/", "/data/TEMPLATES/"},
        {"printf '/data/with space/%s\\n' $1", "/data/with space/DESKTOP/", "/data/with space/TEMPLATES/"},
        // the home directory itself means the user switched the directory off
        {"echo \"$HOME\"", homeDir + "/Desktop/", homeDir + "/Templates/"},
        {"echo relative/$1", homeDir + "/Desktop/", homeDir + "/Templates/"},
        {"echo", homeDir + "/Desktop/", homeDir + "/Templates/"},
        {"echo /data/$1; exit 1", homeDir + "/Desktop/", homeDir + "/Templates/"},
    };
    for (const Case& c : cases) {
        installTool(c.script);
        EXPECT_EQ(DesktopDir(), c.desktop) << c.script;
        EXPECT_EQ(TemplatesDir(), c.templates) << c.script;
    }
}

// No script is installed here, so the lookup through PATH finds no tool at all.
TEST_F(UserDirTool, MissingToolGivesTheDefaults) {
    EXPECT_EQ(DesktopDir(), scratch / "home/Desktop/");
    EXPECT_EQ(TemplatesDir(), scratch / "home/Templates/");
}

TEST_F(UserDirTool, HangingToolIsGivenUpAndKilled) {
    const std::string pidFile = scratch / "sleeper.pid";
    // The script leaves a sleeping child behind, notes its process number and waits for it, so
    // killing the shell alone would leave the sleeper running.
    installTool("/bin/sleep 30 & echo $! > '" + pidFile + "'; wait");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DesktopDir(), scratch / "home/Desktop/");
    // The limit lies far below the 30 seconds of the sleep, so passing means that the call gave up
    // instead of waiting for the tool to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // The grandchild the tool started went with it.
    const std::string sleeperPid = test::contentOf(pidFile);
    ASSERT_FALSE(sleeperPid.empty());
    const std::string procEntry = "/proc/" + std::to_string(std::stoi(sleeperPid));
    bool gone = false;
    // Ending a process takes a moment, so the check is repeated up to 100 times with 20 ms between
    // tries, about two seconds in all.
    for (int i = 0; i < 100 && !gone; ++i) {
        std::string state;
        std::ifstream stat(procEntry + "/stat");
        // Gone means that there is no /proc entry, or that the state after the bracketed program
        // name is Z: a killed process that its parent has not yet collected.
        gone = !stat || (std::getline(stat, state) && state.find(") Z ") != std::string::npos);
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone) << "the tool's child process is still running";
}

TEST(UserDirectories, RealXdgUserDirReadsTheUsersSettings) {
    if (system("command -v xdg-user-dir >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdg-user-dir is not installed";
    ScratchDir scratch;
    ScopedEnvVar home("HOME", scratch / "home");
    ScopedEnvVar config("XDG_CONFIG_HOME", scratch / "config");
    // Only the desktop has an entry, so one file covers both a configured directory and, for the
    // templates, the fall back to the default.
    scratch.write("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(DesktopDir(), scratch / "home/Schreibtisch/");
    EXPECT_EQ(TemplatesDir(), scratch / "home/Templates/");
}

TEST(ProgramDir, IsTheDirectoryOfTheRunningExecutable) {
    const std::string dir = ProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    // Ties the test to the name of its executable: renaming the platform_tests target means
    // changing this line too.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "platform_tests")) << dir;
}

TEST(TickCount, IsAMillisecondClockThatMovesOn) {
    const std::int64_t before = tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::int64_t after = tickCount();
    EXPECT_GE(after - before, 29);
    // The upper bound also catches a wrong unit: 30 ms counted in microseconds would be about
    // 30,000.
    EXPECT_LT(after - before, 5000);
}

}  // namespace
}  // namespace pagoro
