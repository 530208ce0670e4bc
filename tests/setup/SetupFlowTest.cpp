// The installer's run in a private home: the installer file the build makes is installed whole and
// Pagoro's installation mode runs from the installed copy; a second run finds that installation
// through its desktop entry. Refusals install nothing; no entry reaches outside the directory; a
// file that cannot be replaced is retried.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QProcess>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"
#include "setup/ExistingInstallation.h"
#include "setup/Payload.h"
#include "setup/PayloadWriter.h"
#include "setup/SetupFlow.h"
#include "support/ScopedEnvVar.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnvVar;
using test::ScriptedDialogs;
using test::TempDirectory;

using Started = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Every file, link and directory below the directory, relative, directories with "/".
std::set<std::string> treeBelow(const std::string& directory) {
    // A sorted set, so comparisons do not depend on the order in which the file system lists its
    // entries.
    std::set<std::string> tree;
    // Errors end the walk instead of throwing; a directory that does not exist gives an empty set.
    std::error_code error;
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string relative = fs::relative(it->path(), directory).string();
        // is_directory() follows links, so the second test is needed to list a link to a directory
        // without "/". The walk does not descend into such a link either.
        tree.insert(it->is_directory() && !it->is_symlink() ? relative + "/" : relative);
    }
    return tree;
}

// Looks at the owner's execute bit; a file that is missing counts as not executable.
bool executable(const std::string& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && (status.st_mode & S_IXUSR);
}

// Gives each test its own home in a temporary directory and points HOME and the XDG variables
// there, so that the user's real installation is neither found nor changed. run() passes the
// installer through runSetup with scripted dialogs, and program starts are only recorded in
// `started`.
class SetupFlowTest : public ::testing::Test {
protected:
    std::string home() const { return dir.path() + "home/"; }
    std::string opt() const { return home() + ".local/opt/"; }
    SetupContext context(Dialogs& dialogs, const std::string& installer, char language = 'e') {
        // The optional directory goes in without its trailing "/", while the directory of the
        // desktop entries keeps it. The starter captures `this`, so a context must not outlive the
        // test object.
        return SetupContext{dialogs,
                            language,
                            installer,
                            opt().substr(0, opt().size() - 1),
                            home() + ".local/share/applications/",
                            [this](const std::string& program, const std::vector<std::string>& arguments) {
                                // Records the call instead of starting a process; the empty
                                // optional means that the start succeeded.
                                started.push_back({program, arguments});
                                return std::optional<std::string>();
                            },
                            {}};
    }
    // Each call makes a new context, but `started` collects over all runs of a test, so clear it
    // before checking a second run on its own.
    SetupOutcome run(Dialogs& dialogs, const std::string& installer, char language = 'e') {
        SetupContext setup = context(dialogs, installer, language);
        return runSetup(setup);
    }
    // A small installer: a program, a directory, a compressed page and an optional logo.
    std::string smallInstaller() {
        // The tests rely on the order and flags of these entries. "help" comes before the page
        // inside it, the page at index 2 is compressed, and only the logo is optional. The program
        // is a tiny script that is never run, as the starter just records it.
        const std::string image = dir.write("build/image", std::string(4000, 'I'));
        const std::string program = dir.write("build/Pagoro", "#!/bin/sh\nexit 0\n");
        const std::string page = dir.write("build/page.html", std::string(2000, 'h'));
        const std::string logo = dir.write("build/pagoro.gif", "GIF89a the logo");
        const std::string installer = dir.path() + "build/setup";
        // An EXPECT, because a fatal assertion returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(writeInstaller(image, "setup",
                                 {{"Pagoro", program, false, false},
                                  {"help", "", false, false},
                                  {"help/en.html", page, true, false},
                                  {"pagoro.gif", logo, true, true}},
                                 installer),
                  std::nullopt);
        return installer;
    }

    // Has to stay before the variables below: members are initialised in the order of their
    // declaration, and home() reads dir.
    TempDirectory dir;
    ScopedEnvVar homeVariable{"HOME", home()};
    ScopedEnvVar dataVariable{"XDG_DATA_HOME", home() + ".local/share"};
    ScopedEnvVar configVariable{"XDG_CONFIG_HOME", home() + ".config"};
    Started started;
};

TEST_F(SetupFlowTest, InstallsTheBuiltInstallerAndStartsTheInstallationMode) {
    ScriptedDialogs dialogs;
    // The installer made by the build, not the small one, so the real list of carried files is
    // tested.
    const SetupOutcome outcome = run(dialogs, PAGORO_SETUP_FILE);
    ASSERT_EQ(outcome.status, 0);
    const std::string installed = opt() + "Pagoro";
    EXPECT_EQ(outcome.installedDir, installed);
    // Fatal, because the three questions are read by index: welcome, licence, directory.
    ASSERT_EQ(dialogs.asked.size(), 3u);
    // rfind with position 0 matches only at the start, so this tests the beginning of the text.
    EXPECT_EQ(dialogs.asked[0].text.rfind("Welcome to Pagoro-Installation!", 0), 0u);
    EXPECT_EQ(dialogs.asked[1].text.rfind("Licence Agreement:\n\r", 0), 0u);
    EXPECT_NE(dialogs.asked[1].text.find("setup"), std::string::npos);
    EXPECT_EQ(dialogs.asked[1].buttons, unsigned{mbYes | mbNo});
    EXPECT_EQ(dialogs.asked[2].text, "Which directory?\n\rInstallation in " + opt() + "Pagoro/ ?");
    EXPECT_EQ(dialogs.asked[2].buttons, unsigned{mbNo | mbYes | mbCancel});
    EXPECT_EQ(dialogs.progressTexts, std::vector<std::string>{"Copying files..."});
    EXPECT_EQ(dialogs.progressPosition, 100);
    EXPECT_FALSE(dialogs.progressVisible);

    // Exactly the carried files, expanded, with no temporary copy left; the directory made for
    // Pagoro alone is marked as such.
    EXPECT_EQ(treeBelow(installed),
              (std::set<std::string>{"Pagoro", "pagoro-windows.so", "help/", "help/en/", "help/de/",
                                     "help/en/index.html", "help/de/index.html", "pagoro-remove", "pagoro.gif",
                                     OwnDirectoryMarker}));
    // Compared inside EXPECT_TRUE, which keeps the contents of whole binaries out of a failure
    // message.
    EXPECT_TRUE(readWholeFile(installed + "/Pagoro") == readWholeFile(PAGORO_BINARY));
    EXPECT_TRUE(readWholeFile(installed + "/pagoro-remove") == readWholeFile(PAGORO_REMOVE_BINARY));
    EXPECT_TRUE(readWholeFile(installed + "/help/de/index.html") ==
                readWholeFile(PAGORO_SOURCE_DIR "/docs/help/de/index.html"));
    EXPECT_TRUE(readWholeFile(installed + "/pagoro.gif") == readWholeFile(PAGORO_SOURCE_DIR "/resources/pagoro.gif"));
    EXPECT_TRUE(executable(installed + "/Pagoro"));
    EXPECT_TRUE(executable(installed + "/pagoro-remove"));
    EXPECT_FALSE(executable(installed + "/pagoro.gif"));
    // Fatal, because the recorded program and argument are used to start the real process below.
    ASSERT_EQ(started, (Started{{installed + "/Pagoro", {"/install"}}}));

    // The installed program runs its installation mode (without windows: nobody answers here).
    QProcess mode;
    // The fixture only recorded the start, so the same program and argument are run here. The
    // process inherits the private HOME and XDG variables.
    mode.start(QString::fromStdString(started[0].first), {QString::fromStdString(started[0].second[0]), "--no-gui"});
    ASSERT_TRUE(mode.waitForFinished(60000));
    EXPECT_EQ(mode.exitCode(), 0) << mode.readAllStandardError().toStdString();
    // The installation mode wrote this desktop entry, and the second run finds the installation
    // through it. Without this step the second run would ask for a directory.
    EXPECT_EQ(programOfDesktopEntry(home() + ".local/share/applications/pagoro.desktop"), installed + "/Pagoro");

    // A second run finds that installation, asks for no directory and keeps the optional logo.
    dir.write("home/.local/opt/Pagoro/pagoro.gif", "the user's own logo");
    ScriptedDialogs german;
    // Otherwise the start of the first run would still be in front of the second one.
    started.clear();
    const SetupOutcome again = run(german, PAGORO_SETUP_FILE, 'g');
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.existingInstallation);
    // Welcome and licence only; the question about the directory is left out because the place is
    // already known.
    ASSERT_EQ(german.asked.size(), 2u);
    EXPECT_EQ(german.asked[0].text.rfind("Willkommen bei der Installation", 0), 0u);
    EXPECT_EQ(readWholeFile(installed + "/pagoro.gif"), "the user's own logo");
    // The language of the dialogs reaches the installed program through the argument: "/install"
    // for English, "/installger" for German.
    EXPECT_EQ(started, (Started{{installed + "/Pagoro", {"/installger"}}}));
}

TEST_F(SetupFlowTest, StartsTheProgramDetachedWithoutAShell) {
    // The script writes each argument followed by "|" into a file beside itself. The space in its
    // path would split the name if a shell read it as a command line.
    const std::string program = dir.write("with space/Pagoro", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\n");
    ::chmod(program.c_str(), 0755);
    EXPECT_EQ(startDetachedProgram(program, {"/installger"}), std::nullopt);
    std::optional<std::string> arguments;
    // The program is detached, so there is no process to wait for. The file is looked for up to
    // 200 times, 50 ms apart, which is about 10 seconds at most.
    for (int i = 0; i < 200 && !(arguments = readWholeFile(program + ".args")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // One "|" at the end means that exactly one argument arrived, unchanged.
    EXPECT_EQ(arguments, "/installger|");
    EXPECT_NE(startDetachedProgram(dir.path() + "absent/Pagoro", {"/install"}), std::nullopt);
}

// Gives the same small number for whatever path is asked, so the case does not depend on the real
// disk.
struct FewBytesFree : Environment {
    std::int64_t availableBytes(const std::string&) const override { return 999999; }
};

TEST_F(SetupFlowTest, RefusalsInstallNothing) {
    const std::string installer = smallInstaller();
    const std::string whole = readWholeFile(installer).value();
    // The last 100 bytes are missing, so the file is shorter than its contents require.
    const std::string truncated = dir.write("build/cut/setup", whole.substr(0, whole.size() - 100));
    // A compressed file whose header promises more than its data holds: the sizes still fit.
    std::string broken = whole;
    // Index 2 is help/en.html, the compressed entry of smallInstaller; reordering the entries
    // there would damage another file. The offset counts from the start of the installer, so it
    // can index the whole content.
    broken[std::get<Payload>(readPayload(installer)).entries[2].offset + 13] = '\x7f';
    const std::string brokenData = dir.write("build/broken/setup", broken);
    struct Case {
        const char* what;
        std::string installer;
        std::vector<DialogResult> answers;
        bool lowSpace;
        std::string lastText;
        MessageKind lastKind;
    };
    // The answers are given in the order of the questions, and the last one leads to the refusal.
    // With too little space, the fourth answer, Cancel, belongs to the space warning itself, which
    // is therefore the last dialog.
    const std::vector<Case> cases{
        {"damaged", truncated, {}, false, "'setup' is damaged !", MessageKind::Error},
        {"damaged", brokenData, {}, false, "'setup' is damaged !", MessageKind::Error},
        {"licence refused", installer, {DialogResult::OK, DialogResult::No}, false, "Installation aborted !",
         MessageKind::Message},
        {"directory question cancelled", installer, {DialogResult::OK, DialogResult::Yes, DialogResult::Cancel}, false,
         "Installation aborted by user!", MessageKind::Information},
        {"too little space, cancelled", installer,
         {DialogResult::OK, DialogResult::Yes, DialogResult::Yes, DialogResult::Cancel}, true,
         "There is not enough free space on that disk !", MessageKind::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FewBytesFree fewBytes;
        // Declared after fewBytes, so it is destroyed first and the replaced environment never
        // refers to a dead object. It ends with each pass, so the next case sees the normal
        // environment again.
        std::optional<ScopedEnvironment> environment;
        if (c.lowSpace) environment.emplace(fewBytes);
        ScriptedDialogs dialogs;
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        const SetupOutcome outcome = run(dialogs, c.installer);
        EXPECT_EQ(outcome.status, 1);
        // Only a damaged installer gives a reason in `damage`; a refusal by the user or for lack
        // of space leaves it empty.
        EXPECT_EQ(outcome.damage.empty(), std::string(c.what) != "damaged") << outcome.damage;
        ASSERT_FALSE(dialogs.asked.empty());
        EXPECT_EQ(dialogs.asked.back().text.rfind(c.lastText, 0), 0u) << dialogs.asked.back().text;
        EXPECT_EQ(dialogs.asked.back().kind, c.lastKind);
        // All answers were used, so the run really got as far as the question the case is about.
        EXPECT_TRUE(dialogs.answers.empty());
        // Not even the parent directory may have been created, so a refusal has to come before the
        // first directory is made.
        EXPECT_FALSE(fs::exists(opt())) << "nothing is installed";
        EXPECT_TRUE(started.empty());
    }
}

TEST_F(SetupFlowTest, ADirectoryThatExistedIsNotMarkedAsPagorosAlone) {
    const std::string installer = smallInstaller();
    // Writing this file creates the Pagoro directory, which therefore exists and holds data before
    // the run.
    dir.write("home/.local/opt/Pagoro/notes.txt", "mine");
    ScriptedDialogs dialogs;
    // Yes to the proposal, yes to updating the directory that holds data, yes to the confirmation.
    dialogs.answers = {DialogResult::OK, DialogResult::Yes, DialogResult::Yes, DialogResult::Yes, DialogResult::Yes};
    const SetupOutcome outcome = run(dialogs, installer);
    ASSERT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.installedDir, opt() + "Pagoro");
    // notes.txt is still there and the marker is absent, so the directory is not taken for one
    // that belongs to Pagoro alone.
    EXPECT_EQ(treeBelow(outcome.installedDir),
              (std::set<std::string>{"Pagoro", "help/", "help/en.html", "pagoro.gif", "notes.txt"}));
}

TEST_F(SetupFlowTest, ExistingDataLeadsToAnotherDirectory) {
    const std::string installer = smallInstaller();
    dir.write("home/.local/opt/Pagoro/notes.txt", "mine");
    ScriptedDialogs dialogs;
    // Yes to the proposal, no to overwriting, then the chosen directory confirmed.
    dialogs.answers = {DialogResult::OK, DialogResult::Yes, DialogResult::Yes, DialogResult::No, DialogResult::Yes};
    // The answer to the directory selection. The directory does not exist yet, and "Pagoro" is
    // added to the chosen path.
    dialogs.files = {dir.path() + "elsewhere/"};
    const SetupOutcome outcome = run(dialogs, installer);
    ASSERT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.installedDir, dir.path() + "elsewhere/Pagoro");
    // Welcome, licence, proposal, existing data, confirmation. The directory selection is not
    // counted among the questions.
    ASSERT_EQ(dialogs.asked.size(), 5u);
    EXPECT_EQ(dialogs.asked[3].text.rfind("'" + opt() + "Pagoro/' contains data!", 0), 0u) << dialogs.asked[3].text;
    EXPECT_EQ(dialogs.asked[3].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.asked[4].text, "Installation in " + dir.path() + "elsewhere/Pagoro/ ?");
    // The refused directory keeps its file and gets nothing new.
    EXPECT_EQ(treeBelow(opt()), (std::set<std::string>{"Pagoro/", "Pagoro/notes.txt"}));
    // Here the marker is present, because this Pagoro directory was made by the run.
    EXPECT_EQ(treeBelow(outcome.installedDir),
              (std::set<std::string>{"Pagoro", "help/", "help/en.html", "pagoro.gif", OwnDirectoryMarker}));
    EXPECT_EQ(readWholeFile(outcome.installedDir + "/help/en.html"), std::string(2000, 'h'));
    EXPECT_EQ(started, (Started{{outcome.installedDir + "/Pagoro", {"/install"}}}));
}

TEST_F(SetupFlowTest, NoEntryReachesThroughALink) {
    const std::string installer = smallInstaller();
    fs::create_directories(opt() + "Pagoro");
    fs::create_directories(dir.path() + "outside");
    // The installer carries a directory "help" with a page in it; following the link would write
    // that page outside the installation.
    fs::create_directory_symlink(dir.path() + "outside", opt() + "Pagoro/help");
    ScriptedDialogs dialogs;  // yes to everything: also to updating the directory
    EXPECT_EQ(run(dialogs, installer).status, 1);
    EXPECT_EQ(dialogs.asked.back().kind, MessageKind::Error);
    // The message names the directory entry "help", so the run ends there, before the page inside
    // it is reached.
    EXPECT_EQ(dialogs.asked.back().text.rfind("Could not create file " + opt() + "Pagoro/help !", 0), 0u)
        << dialogs.asked.back().text;
    EXPECT_TRUE(treeBelow(dir.path() + "outside").empty());
    EXPECT_TRUE(started.empty());
}

// Answers the retry question after taking away what blocked the file.
struct UnblockingDialogs : ScriptedDialogs {
    std::string blocker;
    std::vector<std::string> yesCaptions;
    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override {
        // Stored for each question before it is answered, so index i here belongs to the question
        // at index i in `asked`.
        yesCaptions.push_back(options.YesCaption);
        // The current question is already counted, so more than 6 means the seventh dialog. The
        // blocker survives the first retry question, the next attempt fails again, and only the
        // second question removes it, before its answer is returned.
        if (text.rfind("Cannot create the file", 0) == 0 && yesCaptions.size() > 6) fs::remove_all(blocker);
        return ScriptedDialogs::ShowMessageDialog(text, kind, language, buttons);
    }
};

TEST_F(SetupFlowTest, AFileThatCannotBeReplacedIsRetried) {
    const std::string installer = smallInstaller();
    // The help page cannot replace a directory of its name until that is gone.
    const std::string blocker = dir.write("home/.local/opt/Pagoro/help/en.html/inside", "x");
    UnblockingDialogs dialogs;
    dialogs.blocker = opt() + "Pagoro/help/en.html";
    const SetupOutcome outcome = run(dialogs, installer);
    ASSERT_EQ(outcome.status, 0);
    // Welcome, licence, directory, existing data, confirmation, then the question twice.
    ASSERT_EQ(dialogs.asked.size(), 7u);
    // The first five dialogs have the indexes 0 to 4, so these are the two retry questions.
    for (const std::size_t i : {5, 6}) {
        EXPECT_EQ(dialogs.asked[i].text, "Cannot create the file '" + opt() +
                                             "Pagoro/help/en.html'. Possibly the file exists and is in use. Please "
                                             "close the application and try again.");
        EXPECT_EQ(dialogs.asked[i].buttons, unsigned{mbYes | mbCancel});
        EXPECT_EQ(dialogs.yesCaptions[i], "try again");
    }
    // The whole page is in place after the second retry, so the failed attempts left nothing
    // incomplete behind.
    EXPECT_EQ(readWholeFile(opt() + "Pagoro/help/en.html"), std::string(2000, 'h'));
    // en.html is now listed without "/", as a file, and no temporary copy remains. The marker is
    // missing because the directory existed before the run.
    EXPECT_EQ(treeBelow(opt() + "Pagoro"), (std::set<std::string>{"Pagoro", "help/", "help/en.html", "pagoro.gif"}));
}

}  // namespace
}  // namespace pagoro
