#include <gtest/gtest.h>

#include <filesystem>

#include "reports/GroupLog.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

class GroupLogs : public ::testing::Test {
protected:
    test::TempDirectory dir;
    ReportContext news, sport;
    std::string data;

    void SetUp() override {
        data = dir.path() + "data/";
        fs::create_directories(data);
        news = context(dir.write("cfg/news.pgr", ""), dir.path() + "dl-news/");
        sport = context(dir.write("cfg/sport.pgr", ""), dir.path() + "dl-sport/");
    }
    ReportContext context(const std::string& config, const std::string& downloadDir) const {
        ReportContext c;
        c.DataDir = data;
        c.ConfigFileName = config;
        c.DownloadDir = downloadDir;
        return c;
    }
    static std::string record(const ReportContext& c) {
        return "\"" + c.ConfigFileName + "\";\"" + c.DownloadDir + "\"\r\n";
    }
};

TEST_F(GroupLogs, GroupLogNamesFollowTheGroupSetting) {
    EXPECT_EQ(GroupLog("/p/", ""), "/p/configs.log");
    EXPECT_EQ(GroupLog("/p/", "work/home"), "/p/work-home.log");
    EXPECT_EQ(GroupPage("/p/", ""), "/p/configs.htm");
    EXPECT_EQ(GroupPage("/p/", "work"), "/p/work.htm");
}

TEST_F(GroupLogs, EachConfigurationStandsOnceInItsGroupLog) {
    checkConfigs(news);
    checkConfigs(sport);
    checkConfigs(news);  // saved again: its record moves to the end, still once
    EXPECT_EQ(dir.read("data/configs.log"), record(sport) + record(news));

    // Another spelling of the same configuration file is the same configuration.
    ReportContext respelled = news;
    respelled.ConfigFileName = dir.path() + "cfg/../cfg/news.pgr";
    respelled.DownloadDir = dir.path() + "moved/";
    checkConfigs(respelled);
    EXPECT_EQ(dir.read("data/configs.log"), record(sport) + record(respelled));
}

TEST_F(GroupLogs, ChangingTheGroupMovesTheRecordAndDropsAnEmptyOldLog) {
    checkConfigs(news);
    dir.write("data/configs.htm", "<HTML>");
    news.Group = "work";
    checkConfigs(news);
    EXPECT_EQ(dir.read("data/work.log"), record(news));
    EXPECT_FALSE(fs::exists(data + "configs.log"));
    EXPECT_FALSE(fs::exists(data + "configs.htm"));

    // A log that still holds another configuration stays, without this one.
    checkConfigs(sport);
    sport.Group = "work";
    news.Group = "";
    checkConfigs(news);
    EXPECT_EQ(dir.read("data/configs.log"), record(sport) + record(news));
    EXPECT_FALSE(fs::exists(data + "work.log"));
    checkConfigs(sport);
    EXPECT_EQ(dir.read("data/configs.log"), record(news));
    EXPECT_EQ(dir.read("data/work.log"), record(sport));
}

TEST_F(GroupLogs, OtherLogFilesAndUnreadableOnesAreLeftAlone) {
    dir.write("data/install.log", "step one\nstep two\n");
    dir.write("data/empty.log", "");
    checkConfigs(news);
    EXPECT_EQ(dir.read("data/install.log"), "step one\nstep two\n");
    EXPECT_TRUE(fs::exists(data + "empty.log"));

    // Garbage lines of a group log are kept; only the configuration's own records go.
    dir.write("data/configs.log", "garbage;;\"\r\n" + record(news) + record(news));
    updateGroupLog(data + "configs.log", true, news);
    EXPECT_EQ(dir.read("data/configs.log"), "garbage;;\"\r\n");

    // A configuration file that does not exist is only matched by its exact text, so the records of
    // other vanished configurations stay.
    ReportContext gone = context(dir.path() + "cfg/gone.pgr", dir.path() + "dl-gone/");
    ReportContext alsoGone = context(dir.path() + "cfg/also-gone.pgr", dir.path() + "dl-also/");
    dir.write("data/configs.log", record(alsoGone));
    updateGroupLog(data + "configs.log", false, gone);
    EXPECT_EQ(dir.read("data/configs.log"), record(alsoGone) + record(gone));

    // A log that cannot be written is ignored.
    fs::create_directories(data + "blocked.log");
    news.Group = "blocked";
    EXPECT_NO_THROW(checkConfigs(news));
    EXPECT_TRUE(fs::is_directory(data + "blocked.log"));
}

TEST_F(GroupLogs, TheFirstRecordCreatesTheDataDirectory) {
    ReportContext first = news;
    first.DataDir = dir.path() + "home/.local/share/pagoro/";
    checkConfigs(first);
    EXPECT_EQ(dir.read("home/.local/share/pagoro/configs.log"), record(news));
}

}  // namespace
}  // namespace pagoro
