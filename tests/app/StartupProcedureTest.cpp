#include "app/StartupProcedure.h"

#include <gtest/gtest.h>

#include "platform/Environment.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::ScriptedDialogs;
using test::TempDirectory;

// A program directory and a free-space answer fixed for the test.
struct StartupEnvironment : Environment {
    std::string program;
    std::int64_t freeBytes = 1'000'000'000;
    std::string programDir() const override { return program; }
    std::int64_t availableBytes(const std::string&) const override { return freeBytes; }
};

class Startup : public ::testing::Test {
protected:
    StartupStep start(std::vector<std::string> arguments) {
        return loadConfigurationForRun(parseCommandLine(arguments), state, settings, store, fileTypes, dialogs, hooks);
    }
    TempDirectory dir;
    StartupEnvironment environmentForTest = [this] {
        StartupEnvironment e;
        e.program = dir.path() + "prog/";
        return e;
    }();
    ScopedEnvironment useEnvironment{environmentForTest};
    SessionState state;
    ConfigSettings settings;
    UserStore store{dir.path() + "store/"};
    FileTypes fileTypes;
    ScriptedDialogs dialogs;
    StartupHooks hooks;
};

TEST_F(Startup, DefaultConfigurationAndTheDirectoryQuestion) {
    bool pageShown = false;
    hooks.showDirectoryPage = [&] { pageShown = true; };
    hooks.captionChanged = [](const std::string&, const std::string&) { FAIL() << "default.pgr keeps the caption"; };
    dialogs.answers = {DialogResult::OK};
    ASSERT_EQ(start({}), StartupStep::Continue);
    EXPECT_EQ(state.ConfigFileName, dir.path() + "prog/default.pgr");
    EXPECT_TRUE(pageShown);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Information);
    EXPECT_NE(dialogs.asked[0].text.find("results/default.pgr/  ?"), std::string::npos);
    EXPECT_EQ(settings.text(Setting::Dir), dir.path() + "prog/results/default.pgr/");
    EXPECT_EQ(state.DownloadDir, settings.text(Setting::Dir));
    EXPECT_TRUE(state.StartedForConfiguration);
    EXPECT_EQ(fileTypes.count(), 3u);
}

TEST_F(Startup, CancelledQuestionLeavesTheFieldEmptyButGivesAFallbackDirectory) {
    dialogs.answers = {DialogResult::Cancel};
    ASSERT_EQ(start({}), StartupStep::Continue);
    EXPECT_EQ(settings.text(Setting::Dir), "");
    EXPECT_EQ(state.DownloadDir, dir.path() + "prog/results/default.pgr/");
    EXPECT_TRUE(state.StartedForConfiguration);
}

TEST_F(Startup, NamedConfigurationWithConfigSwitchAsksNothing) {
    const std::string file =
        dir.write("jobs/photos.pgr", "[config]\r\nDir=/data/photos\r\nConnections=9\r\ntypes=0;2;\r\n");
    std::string caption, title;
    hooks.captionChanged = [&](const std::string& c, const std::string& t) { caption = c, title = t; };
    bool configWindow = false;
    hooks.showConfigurationWindow = [&] { configWindow = true; };
    store.write("config", "Language", "G");
    ASSERT_EQ(start({file, "/config"}), StartupStep::Continue);
    EXPECT_EQ(caption, "photos.pgr");
    EXPECT_EQ(title, "photos.pgr - Pagoro");
    EXPECT_TRUE(configWindow);
    EXPECT_TRUE(state.StartedForConfiguration);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(state.DownloadDir, "/data/photos/");
    EXPECT_EQ(settings.integer(Setting::Connections), 9);
    EXPECT_EQ(fileTypes.name(0), "Bilder");
    EXPECT_EQ(fileTypes.selectionText(), "0;2;");
}

TEST_F(Startup, ReportModeWithoutDirectoryWarnsAndEnds) {
    EXPECT_EQ(start({"/report"}), StartupStep::EndProgram);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.asked[0].text.substr(0, 33), "Pagoro could'nt show the Report. ");
}

TEST_F(Startup, LowDiskSpaceWarnsBelowTheLimitOnly) {
    const std::string file = dir.write("job.pgr", "[config]\r\nDir=" + dir.path() + "dl\r\n");
    const struct {
        std::int64_t free;
        bool warned;
    } cases[] = {{LowDiskSpaceLimit, false}, {LowDiskSpaceLimit - 1, true}, {0, true}, {-1, true}};  // an unreachable file system counts as full
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        environmentForTest.freeBytes = c.free;
        dialogs.asked.clear();
        ASSERT_EQ(start({file}), StartupStep::Continue);
        EXPECT_EQ(dialogs.asked.size(), c.warned ? 1u : 0u);
        EXPECT_EQ(state.DownloadDir, dir.path() + "dl/");
    }
}

}  // namespace
}  // namespace pagoro
