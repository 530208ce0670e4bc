// The uninstallation removes everything the installation wrote and the files Pagoro wrote while in
// use, keeps or deletes the default download directory by the answers, touches nothing of the
// user's, and leaves the program directory to the removal program, which deletes it once the
// program has ended.

#include <QProcess>
#include <filesystem>

#include "InstallFixture.h"
#include "config/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::InstallFixture;
using test::treeBelow;

struct Answers {
    const char* name;
    bool userFiles;                          // the user has files of his own in the same directories
    std::deque<DialogResult> resultsAnswers;  // to the two questions about results/
    bool resultsDeleted;
};

class UninstallationAnswers : public InstallFixture, public ::testing::WithParamInterface<Answers> {
protected:
    void writeUsersFiles() {
        dir.write("home/Desktop/letter.txt", "mine");
        dir.write("home/Templates/letter.odt", "mine");
        dir.write("home/.local/share/applications/other.desktop",
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=text/x-other;\n");
        dir.write("home/.local/share/mime/packages/other.xml",
                  "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
                  "<mime-type type=\"text/x-other\"><glob pattern=\"*.other\"/></mime-type></mime-info>\n");
        dir.write("home/.config/other/settings.ini", "mine");
    }
    // What a run of Pagoro leaves: the default configuration and its downloads, the group log and
    // its page, a shared setting, a ready configuration of an older version.
    void useProgram() {
        dir.write("home/.local/share/pagoro/default.pgr", "[config]\r\nDir=x\r\n");
        dir.write("home/.local/share/pagoro/configs.log", "x");
        dir.write("home/.local/share/pagoro/configs.htm", "x");
        dir.write("home/.local/share/pagoro/results/default.pgr/index.htm", "page");
        dir.write("home/.local/share/pagoro/configurations/extract movies.pgr", "[config]\r\n");
        IniFile store(dir.path() + "home/.config/pagoro/registry.ini");
        store.writeString("filetypes", "0", "texts|*.txt");
        ASSERT_TRUE(store.save());
    }
};

TEST_P(UninstallationAnswers, RemovesEverythingInstalledAndKeepsResultsByTheAnswers) {
    const Answers& row = GetParam();
    if (row.userFiles) writeUsersFiles();
    const std::set<std::string> before = treeBelow(home(), false);
    ASSERT_EQ(install('e'), 0);
    useProgram();
    const std::string results = data() + "pagoro/results/";

    dialogs.answers = {DialogResult::OK};
    dialogs.answers.insert(dialogs.answers.end(), row.resultsAnswers.begin(), row.resultsAnswers.end());
    shell.opened.clear();
    dialogs.asked.clear();
    dialogs.extraButtons.clear();
    ASSERT_EQ(uninstall('e'), 0);

    // The questions: really, the results with their "open" button (which showed the folder), on
    // Yes once more, and the last message.
    const auto& asked = dialogs.asked;
    ASSERT_EQ(asked.size(), 3u + (row.resultsAnswers.front() == DialogResult::Yes ? 1u : 0u));
    EXPECT_EQ(asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(asked[0].buttons, mbOK | mbCancel);
    EXPECT_EQ(asked[1].text, "Delete standard-download-directory\n\r" + results + "\n\rand all its contents ?");
    EXPECT_EQ(asked[1].buttons, mbYes | mbNo);
    EXPECT_EQ(dialogs.extraButtons[1], "open");
    EXPECT_EQ(shell.opened, std::vector<std::string>{results});
    if (asked.size() == 4) {
        EXPECT_EQ(asked[2].kind, MessageKind::Warning);
        EXPECT_EQ(asked[2].buttons, mbYes | mbCancel);
        EXPECT_EQ(dialogs.extraButtons[2], "");
    }
    EXPECT_TRUE(asked.back().text.starts_with("Pagoro Un-Installation nearly complete!"));

    // The program directory goes once the removal program has run; its copy goes with it.
    EXPECT_TRUE(vanishes(program()));
    for (const std::string& copy : treeBelow(dir.path() + "tmp/")) EXPECT_TRUE(vanishes(dir.path() + "tmp/" + copy));

    std::set<std::string> expected = before;
    if (!row.resultsDeleted)
        for (const char* kept : {".local/", ".local/share/", ".local/share/pagoro/", ".local/share/pagoro/results/",
                                 ".local/share/pagoro/results/default.pgr/",
                                 ".local/share/pagoro/results/default.pgr/index.htm"})
            expected.insert(kept);
    // Where the installation created the directories, nothing is left of the desktop's caches either.
    EXPECT_EQ(treeBelow(home(), row.userFiles ? false : true), expected);
    EXPECT_EQ(treeBelow(dir.path() + "opt/"), std::set<std::string>{});
    EXPECT_EQ(treeBelow(dir.path() + "tmp/"), std::set<std::string>{});
    if (row.userFiles) {
        // The user's type is still known to the desktop; Pagoro's is not.
        const std::string cache = readWholeFile(data() + "applications/mimeinfo.cache").value_or("");
        EXPECT_EQ(cache.find("pagoro"), std::string::npos) << cache;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , UninstallationAnswers,
    ::testing::Values(Answers{"FreshHomeResultsDeleted", false, {DialogResult::Yes, DialogResult::Yes}, true},
                      Answers{"ResultsKeptByNo", true, {DialogResult::No}, false},
                      Answers{"ResultsKeptByCancel", true, {DialogResult::Yes, DialogResult::Cancel}, false}),
    [](const auto& info) { return std::string(info.param.name); });

using UninstallationTest = InstallFixture;

TEST_F(UninstallationTest, CancelLeavesEverything) {
    ASSERT_EQ(install('g'), 0);
    const std::set<std::string> installed = treeBelow(dir.path());
    dialogs.asked.clear();
    dialogs.answers = {DialogResult::Cancel};
    EXPECT_EQ(uninstall('g'), 0);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].text.starts_with("Soll Pagoro wirklich de-installiert werden ?"));
    EXPECT_EQ(treeBelow(dir.path()), installed);
}

// A program that was never installed from its directory (a build tree, say) keeps the directory.
TEST_F(UninstallationTest, KeepsAProgramDirectoryNoInstallationNamed) {
    dir.write("home/.local/share/pagoro/default.pgr", "[config]\r\n");
    ASSERT_EQ(uninstall('e'), 0);
    EXPECT_FALSE(fs::exists(data() + "pagoro"));
    EXPECT_TRUE(fs::exists(program() + "Pagoro"));
    EXPECT_EQ(treeBelow(dir.path() + "tmp/"), std::set<std::string>{});
}

// Pagoro's own files leave the program directory; the directory goes with them only when nothing
// of other programs is left in it, or when the setup made it for Pagoro alone. A build tree keeps
// everything. The last message says what stays.
TEST_F(UninstallationTest, TheProgramDirectoryGoesOnlyWhenItHeldPagoroAlone) {
    const struct {
        const char* name;
        std::vector<std::string> besidePagoro;  // written into the program directory before
        std::set<std::string> stays;            // what is left of it; empty: it is gone
        std::string message;                    // the start of the last message
        std::vector<std::string> named;         // what the message names
    } cases[] = {
        {"shared with other programs",
         {"other-tool", "help/other.html", "help/en/index.html", "pagoro.gif"},
         {"help/", "help/other.html", "other-tool"},
         "Pagoro Un-Installation nearly complete!",
         {"The directory\n\r" + program() + "\n\rstays", "\n\rhelp/other.html\n\rother-tool"}},
        {"made by the setup for Pagoro alone", {OwnDirectoryMarker, "notes.txt", "help/en/index.html"}, {},
         "Pagoro Un-Installation nearly complete!\n\rClose this dialog and wait a few seconds while the last file",
         {}},
        {"a build tree", {"CMakeFiles/Pagoro.dir/x.o", "help/en/index.html"},
         {"CMakeFiles/", "CMakeFiles/Pagoro.dir/", "CMakeFiles/Pagoro.dir/x.o", "Pagoro", "help/", "help/en/",
          "help/en/index.html", "pagoro-remove"},
         "Pagoro Un-Installation complete!\n\rThe program directory\n\r" + program() + "\n\rstays as it is",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(program());
        fs::create_directories(program());
        fs::copy_file(PAGORO_REMOVE_BINARY, program() + "pagoro-remove");
        dir.write("opt/Pagoro/Pagoro", "the program");
        for (const std::string& file : c.besidePagoro) dir.write("opt/Pagoro/" + file, "x");
        ASSERT_EQ(install('e'), 0);
        dialogs.asked.clear();
        dialogs.answers = {DialogResult::OK, DialogResult::No};
        ASSERT_EQ(uninstall('e'), 0);
        ASSERT_FALSE(dialogs.asked.empty());
        const std::string& last = dialogs.asked.back().text;
        EXPECT_TRUE(last.starts_with(c.message)) << last;
        for (const std::string& part : c.named) EXPECT_NE(last.find(part), std::string::npos) << last;
        // The removal program's copy goes last: when it is gone, so is all it deletes.
        for (const std::string& copy : treeBelow(dir.path() + "tmp/")) EXPECT_TRUE(vanishes(dir.path() + "tmp/" + copy));
        if (c.stays.empty())
            EXPECT_FALSE(fs::exists(program()));
        else
            EXPECT_EQ(treeBelow(program()), c.stays);
    }
}

// With the temporary directory being the program directory, the removal program runs from beside
// it; it waits for the running program and then deletes the directory and its own copy.
TEST_F(UninstallationTest, RunsTheRemovalFromBesideTheProgramDirectoryWhenThatIsTheTemporaryOne) {
    struct TempIsProgram : test::InstallEnvironment {
        std::string tempDir() const override { return programDir(); }
    } environment;
    environment.root = dir.path();
    ScopedEnvironment useIt(environment);
    // The program is running while the uninstallation ends: a stand-in that sleeps.
    fs::copy_file("/bin/sleep", program() + "Pagoro", fs::copy_options::overwrite_existing);
    ASSERT_EQ(install('e'), 0);
    QProcess running;
    running.start(QString::fromStdString(program() + "Pagoro"), {"1.5"});
    ASSERT_TRUE(running.waitForStarted());

    ASSERT_EQ(uninstall('e'), 0);
    const std::set<std::string> opt = treeBelow(dir.path() + "opt/");
    std::string copy;
    for (const std::string& path : opt)
        if (path.starts_with("pagoro-remove-") && path.ends_with("/pagoro-remove")) copy = path;
    EXPECT_FALSE(copy.empty()) << ::testing::PrintToString(opt);
    EXPECT_TRUE(fs::exists(program() + "Pagoro"));

    ASSERT_TRUE(running.waitForFinished(5000));
    EXPECT_TRUE(vanishes(program()));
    EXPECT_TRUE(vanishes(dir.path() + "opt/" + copy.substr(0, copy.find('/'))));
    EXPECT_EQ(treeBelow(dir.path() + "opt/"), std::set<std::string>{});
}

}  // namespace
}  // namespace pagoro
