// A mirror made by the headless binary gets its report: "/report --no-gui" builds the pages and
// names the frameset, and a later download makes the day page stale without touching what was
// saved.

#include <filesystem>

#include "E2eFixture.h"
#include "platform/FileSystem.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;
using test::fileLines;

// The first-level directories of the download directory that hold the import directory.
std::vector<std::string> dayDirectories(const std::string& downloadDir, const std::string& import) {
    std::vector<std::string> days;
    for (const auto& entry : fs::directory_iterator(downloadDir))
        if (fs::exists(entry.path() / import / "Pagoro.url")) days.push_back(entry.path().filename().string());
    return days;
}

using ReportModeTest = E2eTest;

TEST_F(ReportModeTest, AHeadlessMirrorGetsACompleteReport) {
    const std::string job = writeJob("Level=1\r\nSaveDateDir=1\r\n");
    auto result = run({job, "--import", server.url("/index.htm"), "--title", "Site News", "--no-gui"});
    ASSERT_TRUE(result.ended);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // A dropped link leaves no import record; the report finds the import by its Pagoro.url.
    const std::vector<std::string> days = dayDirectories(dl(), "Site News");
    ASSERT_EQ(days.size(), 1u);
    const std::string day = dl() + days[0] + "/";

    result = run({job, "/report", "--no-gui"});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, dl() + "all.htm\n");
    for (const char* page : {"all.htm", "empty.htm", "report.htm"}) EXPECT_TRUE(fs::exists(dl() + page)) << page;
    const std::string dayPage = readWholeFile(day + "report.htm").value_or("");
    EXPECT_NE(dayPage.find("Site News/index.htm\">Site News</A>"), std::string::npos) << dayPage;
    const auto records = fileLines(day + "report.log");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], "00.00.00;\"../" + days[0] + "/Site News/index.htm\";\"Site News\"");

    // A second import of the day makes the day page stale; the saved pages stay.
    result = run({job, "--import", server.url("/level1.htm"), "--title", "Level One", "--no-gui"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(day + "report.htm"));
    EXPECT_TRUE(fs::exists(day + "Site News/index.htm"));
    EXPECT_TRUE(fs::exists(day + "Level One/level1.htm"));

    result = run({job, "/report", "--no-gui"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string rebuilt = readWholeFile(day + "report.htm").value_or("");
    EXPECT_NE(rebuilt.find(">Site News</A>"), std::string::npos) << rebuilt;
    EXPECT_NE(rebuilt.find(">Level One</A>"), std::string::npos) << rebuilt;
}

// With ShowReport on, the run itself ends with the report of what it fetched, as the windows do a
// moment after the last transfer; a run stopped by a signal or one that fetched nothing makes none.
TEST_F(ReportModeTest, ShowReportEndsAMirrorWithItsReport) {
    const std::string job = writeJob("ShowReport=1\r\nSaveDateDir=1\r\n");
    auto result = run({job, "--import", server.url("/index.htm"), "--title", "Site News", "--no-gui"});
    ASSERT_TRUE(result.ended);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(dl() + "all.htm\n"), std::string::npos) << result.out;
    const std::vector<std::string> days = dayDirectories(dl(), "Site News");
    ASSERT_EQ(days.size(), 1u);
    const std::string dayPage = readWholeFile(dl() + days[0] + "/report.htm").value_or("");
    EXPECT_NE(dayPage.find(">Site News</A>"), std::string::npos) << dayPage;

    fs::remove(dl() + "all.htm");
    result = run({job, "--no-gui"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(fs::exists(dl() + "all.htm"));
    EXPECT_EQ(result.out.find("all.htm"), std::string::npos) << result.out;
}

TEST_F(ReportModeTest, ReportModeWithoutADirectoryWarnsAndEnds) {
    // An empty Dir: the report has nothing to show.
    dir.write("empty.pgr", "[config]\r\nDir=\r\n");
    const auto result = run({dir.path() + "empty.pgr", "/report", "--no-gui"});
    ASSERT_TRUE(result.ended);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("no directory"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
}

}  // namespace
}  // namespace pagoro
