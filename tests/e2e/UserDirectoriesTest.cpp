// Where the headless binary keeps what it writes for the user: a first start with an empty home
// puts the default configuration's downloads and the group log into the data directory, never
// beside the program; the report pages find the logo beside the program, also when it was moved;
// a configuration named on the command line that does not exist ends the run before any fetch.

#include <filesystem>
#include <regex>

#include "E2eFixture.h"
#include "config/IniFile.h"
#include "platform/FileSystem.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;
using test::HeadlessProcess;
using test::UserDirectories;

using UserDirectoriesTest = E2eTest;

// The file the logo of the report's start page points at.
std::string logoOfStartPage(const std::string& reportDirectory) {
    const std::string page = readWholeFile(reportDirectory + "empty.htm").value_or("");
    std::smatch found;
    if (!std::regex_search(page, found, std::regex("<IMG SRC=\"file://(/*)([^\"]*)\"")) ||
        found[2].str().empty())
        return "no logo in: " + page;
    return "/" + found[2].str();
}

// Runs a copy of the program placed in dir/<folder>/, with the given files beside it.
test::HeadlessResult runCopy(const UserDirectories& directories, const std::string& folder,
                             const std::vector<std::string>& besideIt, const std::vector<std::string>& arguments) {
    fs::create_directories(folder);
    // Placed under another name and renamed: the program of the run before may not have let go of
    // its file yet, which cannot be written then (ETXTBSY), but may be replaced.
    fs::copy_file(PAGORO_BINARY, folder + "Pagoro.new", fs::copy_options::overwrite_existing);
    fs::rename(folder + "Pagoro.new", folder + "Pagoro");
    const std::string programDir = fs::path(PAGORO_BINARY).parent_path().string() + "/";
    for (const std::string& file : besideIt)
        fs::copy_file(programDir + file, folder + file, fs::copy_options::overwrite_existing);
    HeadlessProcess process(directories);
    process.setProgram(folder + "Pagoro");
    process.start(arguments);
    return process.wait(20000);
}

TEST_F(UserDirectoriesTest, AFirstStartWithAnEmptyHomeWritesIntoTheDataDirectoryOnly) {
    const std::string home = dir.path() + "home/";
    fs::create_directories(home);
    const std::string bin = dir.path() + "bin/";
    const auto result = runCopy({home, "", ""}, bin, {},
                                {"--import", server.url("/index.htm"), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(result.ended) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;

    const std::string data = home + ".local/share/pagoro/";
    const std::string downloads = data + "results/default.pgr/";
    // The question shows the directory it proposes.
    EXPECT_NE(result.err.find("Use the following Directory:\n    " + downloads + "  ? -> ok"), std::string::npos)
        << result.err;
    bool saved = false;
    for (const std::string& file : test::filesBelow(downloads)) saved = saved || file.ends_with("Site/index.htm");
    EXPECT_TRUE(saved);
    // The answer is kept in a new default.pgr, so the report mode (which cannot ask) finds the directory.
    EXPECT_EQ(IniFile(data + "default.pgr").value("config", "Dir"), downloads);
    const auto report = runCopy({home, "", ""}, bin, {}, {"/report", "--no-gui"});
    EXPECT_EQ(report.exitCode, 0) << report.err;
    EXPECT_EQ(report.out, downloads + "all.htm\n");
    // The group log names the default configuration in the data directory.
    const auto records = test::fileLines(data + "configs.log");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], "\"" + data + "default.pgr\";\"" + downloads + "\"");
    EXPECT_TRUE(fs::exists(data + "configs.htm"));
    EXPECT_EQ(test::filesBelow(bin), std::set<std::string>{"Pagoro"});
}

TEST_F(UserDirectoriesTest, ReportPagesPointAtALogoThatExists) {
    const std::string job = writeJob("");
    ASSERT_EQ(run({job, "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"}).exitCode, 0);

    // The built program: the build put the logo beside it.
    auto result = run({job, "/report", "--no-gui"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string besideBuilt = fs::path(PAGORO_BINARY).parent_path().string() + "/pagoro.gif";
    EXPECT_EQ(logoOfStartPage(dl()), besideBuilt);
    EXPECT_TRUE(fs::is_regular_file(besideBuilt));
    const std::string logo = readWholeFile(besideBuilt).value_or("");
    EXPECT_TRUE(logo.starts_with("GIF89a"));

    // Moved with its logo, the program points at the moved one.
    result = runCopy(userDirectories(), dir.path() + "installed/", {"pagoro.gif"}, {job, "/report", "--no-gui"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(logoOfStartPage(dl()), dir.path() + "installed/pagoro.gif");

    // Moved alone, it still finds one.
    result = runCopy(userDirectories(), dir.path() + "alone/", {}, {job, "/report", "--no-gui"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string found = logoOfStartPage(dl());
    EXPECT_EQ(readWholeFile(found).value_or(""), logo) << found;
    EXPECT_EQ(test::filesBelow(dir.path() + "alone/"), std::set<std::string>{"Pagoro"});
}

TEST_F(UserDirectoriesTest, AMissingConfigurationEndsTheRunWithStatusTwoAndFetchesNothing) {
    const std::string missing = dir.path() + "jobs/nightly.pgr";
    const auto result = run({missing, "--import", server.url("/index.htm"), "--no-gui"});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(missing + "\n    does not exist. Nothing is fetched."), std::string::npos) << result.err;
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(fs::exists(dir.path() + "jobs"));
    EXPECT_FALSE(fs::exists(dataHome() + "/pagoro/results"));
}

}  // namespace
}  // namespace pagoro
