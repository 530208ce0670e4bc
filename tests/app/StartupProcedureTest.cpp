/*
 * Drives loadConfigurationForRun from a command line to the StartupStep it returns, then checks
 * what it left in the session state, the settings, the recorded dialogs and the disk. The fixture
 * gives a test its own temporary directory, a replaced environment, a user store and scripted
 * dialog answers. Answers, stored values and hooks have to be set before start(), because the run
 * reads them while it works. Tests that start more than once reuse the same objects, so they clear
 * the recorded dialogs in between to count the questions of one start.
 */
#include "app/StartupProcedure.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/IniFile.h"
#include "platform/Environment.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::ScriptedDialogs;
using test::TempDirectory;

// A program directory, a data directory and a free-space answer fixed for the test.
struct StartupEnvironment : Environment {
    std::string program;
    std::string data;
    // Has to stay at or above LowDiskSpaceLimit: tests that expect no dialog at all would
    // otherwise record the warning about disk space.
    std::int64_t freeBytes = 1'000'000'000;
    std::string programDir() const override { return program; }
    std::string dataHome() const override { return data; }
    std::int64_t availableBytes(const std::string&) const override { return freeBytes; }
};

// The order of the members matters. dir comes first because the environment and the store build
// their paths from it, and environmentForTest precedes useEnvironment, which is constructed from
// it. Destruction runs the other way, so the replaced environment is withdrawn before the object
// behind it goes.
class Startup : public ::testing::Test {
protected:
    // Arguments are given without a program name, so a configuration file may be the first of
    // them. State, settings, store and file types are not reset here: a second call works on what
    // the first one left.
    StartupStep start(std::vector<std::string> arguments) {
        return loadConfigurationForRun(parseCommandLine(arguments), state, settings, store, fileTypes, dialogs, hooks);
    }
    TempDirectory dir;
    // Forms the path names without creating the directories. Both end in a slash, since the code
    // that uses them appends file and directory names directly.
    StartupEnvironment environmentForTest = [this] {
        StartupEnvironment e;
        e.program = dir.path() + "prog/";
        e.data = dir.path() + "share/";
        return e;
    }();
    // Stays tied to environmentForTest itself, not to a snapshot: a test may change freeBytes
    // later and the next start sees the new value.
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
    // FAIL() contains a return, so it fits in this lambda, which returns nothing. It leaves the
    // lambda and marks the test failed, but does not end the test body.
    hooks.captionChanged = [](const std::string&, const std::string&) { FAIL() << "default.pgr keeps the caption"; };
    dialogs.answers = {DialogResult::OK};
    ASSERT_EQ(start({}), StartupStep::Continue);
    // What a run writes for the user lies in the data directory, never beside the program.
    EXPECT_EQ(state.ConfigFileName, dir.path() + "share/pagoro/default.pgr");
    EXPECT_EQ(state.DataDir, dir.path() + "share/pagoro/");
    EXPECT_EQ(state.ProgramDir, dir.path() + "prog/");
    EXPECT_TRUE(pageShown);
    // An ASSERT, because the next checks read asked[0], which must not happen on an empty list.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Information);
    // The question names the directory it proposes.
    EXPECT_NE(dialogs.asked[0].text.find("\n\r" + dir.path() + "share/pagoro/results/default.pgr/  ?"),
              std::string::npos)
        << dialogs.asked[0].text;
    // OK accepts the proposal, made from the data directory, "results/" and the configuration's
    // file name: default.pgr gives share/pagoro/results/default.pgr/.
    EXPECT_EQ(settings.text(Setting::Dir), dir.path() + "share/pagoro/results/default.pgr/");
    EXPECT_EQ(state.DownloadDir, settings.text(Setting::Dir));
    // Set although no /config was passed: starting without a named configuration counts as
    // starting to configure.
    EXPECT_TRUE(state.StartedForConfiguration);
    EXPECT_EQ(fileTypes.count(), 3u);
    // The first start keeps the answer: the next one asks nothing.
    EXPECT_EQ(IniFile(state.ConfigFileName).value("config", "Dir"), dir.path() + "share/pagoro/results/default.pgr/");
    dialogs.asked.clear();
    ASSERT_EQ(start({}), StartupStep::Continue);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(state.DownloadDir, dir.path() + "share/pagoro/results/default.pgr/");
}

// After a cancel the setting and the session differ on purpose: Dir stays empty, as nobody chose a
// directory, while DownloadDir still gets the proposed path. Nothing is saved, so the
// configuration file must not exist afterwards.
TEST_F(Startup, CancelledQuestionLeavesTheFieldEmptyButGivesAFallbackDirectory) {
    dialogs.answers = {DialogResult::Cancel};
    ASSERT_EQ(start({}), StartupStep::Continue);
    EXPECT_EQ(settings.text(Setting::Dir), "");
    EXPECT_EQ(state.DownloadDir, dir.path() + "share/pagoro/results/default.pgr/");
    EXPECT_TRUE(state.StartedForConfiguration);
    EXPECT_FALSE(std::filesystem::exists(state.ConfigFileName));
}

TEST_F(Startup, NamedConfigurationWithConfigSwitchAsksNothing) {
    // Dir is written without a closing slash, and the start has to add it: /data/photos becomes
    // /data/photos/ in DownloadDir.
    const std::string file =
        dir.write("jobs/photos.pgr", "[config]\r\nDir=/data/photos\r\nConnections=9\r\ntypes=0;2;\r\n");
    std::string caption, title;
    hooks.captionChanged = [&](const std::string& c, const std::string& t) { caption = c, title = t; };
    bool configWindow = false;
    hooks.showConfigurationWindow = [&] { configWindow = true; };
    // The language comes from the user store, not from the configuration. It has to be written
    // before start(), which names the file types in that language; type 0 is then "Bilder".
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
    // The 33 characters are the first sentence with its closing blank, so the rest of the message
    // can change without breaking this check.
    EXPECT_EQ(dialogs.asked[0].text.substr(0, 33), "Pagoro could'nt show the Report. ");
}

TEST_F(Startup, LowDiskSpaceWarnsBelowTheLimitOnly) {
    // A directory is configured, so the question about it does not come up and a recorded dialog
    // can be nothing but the space warning.
    const std::string file = dir.write("job.pgr", "[config]\r\nDir=" + dir.path() + "dl\r\n");
    // The first two cases sit on both sides of the limit: exactly LowDiskSpaceLimit bytes give no
    // warning, one byte less does.
    const struct {
        std::int64_t free;
        bool warned;
    } cases[] = {{LowDiskSpaceLimit, false}, {LowDiskSpaceLimit - 1, true}, {0, true}, {-1, true}};  // an unreachable file system counts as full
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        environmentForTest.freeBytes = c.free;
        dialogs.asked.clear();
        // The warning does not stop the run: even with 0 bytes free the step is Continue and the
        // directory is kept.
        ASSERT_EQ(start({file}), StartupStep::Continue);
        EXPECT_EQ(dialogs.asked.size(), c.warned ? 1u : 0u);
        EXPECT_EQ(state.DownloadDir, dir.path() + "dl/");
    }
}

TEST_F(Startup, TheDownloadDirectoryIsSettledBesideTheConfigurationOrRefused) {
    std::vector<std::string> notes;
    hooks.note = [&notes](const std::string& text) { notes.push_back(text); };
    store.write("config", "Language", "G");
    // A relative Dir counts from the directory of the configuration file, not from the working
    // directory: dl/a in jobs/rel.pgr becomes jobs/dl/a/. The start writes the absolute path back
    // into the settings and creates both levels.
    const std::string relative = dir.write("jobs/rel.pgr", "[config]\r\nDir=dl/a\r\n");
    ASSERT_EQ(start({relative}), StartupStep::Continue);
    EXPECT_EQ(state.DownloadDir, dir.path() + "jobs/dl/a/");
    EXPECT_EQ(settings.text(Setting::Dir), dir.path() + "jobs/dl/a/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "jobs/dl/a"));
    // Comparing the whole vector also proves that there was exactly one note. The note quotes the
    // directory as it was written and as it is used.
    EXPECT_EQ(notes, std::vector<std::string>{"Das Download-Verzeichnis \"dl/a\" von " + relative +
                                              " ist relativ: es wird als \"" + dir.path() + "jobs/dl/a/\" genommen."});
    EXPECT_TRUE(dialogs.asked.empty());

    // The windows refuse it too, in the user's language; started for configuring, the window is
    // where it gets mended.
    dir.write("blocker", "a file");
    // The configured path is an ordinary file, so no directory can be made there. A normal start
    // must end with UnusableDirectory, while /config goes on without a dialog.
    const std::string file = dir.write("jobs/file.pgr", "[config]\r\nDir=" + dir.path() + "blocker\r\n");
    EXPECT_EQ(start({file}), StartupStep::UnusableDirectory);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs.asked[0].text, "Das Download-Verzeichnis\n\r\"" + dir.path() + "blocker/\"\n\rvon " + file +
                                         " kann nicht genutzt werden: an seiner Stelle oder auf seinem Pfad steht eine "
                                         "Datei.\n\rEs wird nichts geladen.");
    dialogs.asked.clear();
    EXPECT_EQ(start({file, "/config"}), StartupStep::Continue);
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(Startup, MissingNamedConfigurationEndsTheHeadlessModeWithoutAQuestion) {
    const std::string file = dir.path() + "jobs/typo.pgr";
    store.write("config", "Language", "G");
    EXPECT_EQ(start({file, "--no-gui"}), StartupStep::MissingConfiguration);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    // With --no-gui nobody is asked to create the file, so the message offers nothing but OK.
    EXPECT_EQ(dialogs.asked[0].buttons, mbOK);
    EXPECT_EQ(dialogs.asked[0].text,
              "Die Konfigurationsdatei\n\r" + file + "\n\rexistiert nicht. Es wird nichts geladen.");
    // A mistyped path must leave no trace, not even the parent directory of the file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "jobs"));
    EXPECT_EQ(settings.text(Setting::Dir), "");
}

TEST_F(Startup, MissingNamedConfigurationIsCreatedWithTheDefaultsOnlyWhenTheWindowsUserSaysYes) {
    const std::string file = dir.path() + "jobs/new.pgr";
    dialogs.answers = {DialogResult::No};
    EXPECT_EQ(start({file}), StartupStep::MissingConfiguration);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(dialogs.asked[0].buttons, mbYes | mbNo);
    // The proposal takes its last part from the new file's name but lies below the data directory,
    // although the configuration itself lies in jobs/.
    const std::string proposed = dir.path() + "share/pagoro/results/new.pgr/";
    EXPECT_EQ(dialogs.asked[0].text, "The configuration file\n\r" + file +
                                         "\n\rdoes not exist.\n\rCreate it with the default settings (downloads "
                                         "into\n\r" + proposed + " )?");
    EXPECT_FALSE(std::filesystem::exists(file));

    dialogs.asked.clear();
    dialogs.answers = {DialogResult::Yes};
    ASSERT_EQ(start({file}), StartupStep::Continue);
    ASSERT_EQ(dialogs.asked.size(), 1u);  // the download directory comes with the defaults: no second question
    EXPECT_EQ(state.DownloadDir, proposed);
    // Read afresh from the disk, so these checks cover what was saved and not what the settings
    // hold in memory.
    const IniFile created(file);
    EXPECT_EQ(created.value("config", "Dir"), proposed);
    EXPECT_EQ(created.value("config", "Level"), "0");
    EXPECT_EQ(created.value("config", "Connections"), "5");
    EXPECT_EQ(created.value("config", "StallLimit"), "120");
    EXPECT_EQ(created.value("config", "types"), fileTypes.selectionText());

    // Started again, it is an ordinary configuration.
    dialogs.asked.clear();
    ASSERT_EQ(start({file}), StartupStep::Continue);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(state.DownloadDir, proposed);
}

TEST_F(Startup, BlanksAroundTheEqualsSignAndUnknownKeys) {
    // Mixes comment lines, blanks and a tab around the equals sign, a key in other letter case
    // (ColVlink) and a misspelled key that comes twice.
    const std::string file = dir.write("job.pgr",
                                       "; mirrored every night\r\n[config]\r\n# two levels\r\nLevel = 2\r\n"
                                       "Dir =\t" + dir.path() + "dl/\r\nConections=20\r\nColVlink = #123456\r\n"
                                       "conections = 30\r\nLanguage=g\r\nwidth=300\r\n");
    std::vector<std::pair<std::string, std::string>> unknown;
    hooks.unknownKey = [&](const std::string& configuration, const std::string& key) {
        unknown.emplace_back(configuration, key);
    };
    ASSERT_EQ(start({file}), StartupStep::Continue);
    EXPECT_EQ(settings.integer(Setting::Level), 2);
    EXPECT_EQ(state.DownloadDir, dir.path() + "dl/");
    EXPECT_EQ(settings.text(Setting::ColVLink), "#123456");
    // Still the default: the values 20 and 30 belong to the misspelled key and must not reach
    // Connections.
    EXPECT_EQ(settings.integer(Setting::Connections), 5);
    // Each unknown key once; Language belongs to the user store and is not read from here.
    EXPECT_EQ(unknown, (std::vector<std::pair<std::string, std::string>>{{file, "Conections"}, {file, "Language"}}));
    EXPECT_EQ(settings.languageFlag(), 'e');
}

}  // namespace
}  // namespace pagoro
