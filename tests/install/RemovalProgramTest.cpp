// The removal program deletes the program directory only after the program has ended, and only
// a directory that fits its arguments; the whole round of the built program: installed from a
// copy, uninstalled, its directory gone once it has ended and nothing left in the home.

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "InstallFixture.h"
#include "install/RemovalProgram.h"
#include "platform/FileSystem.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::InstallFixture;
using test::treeBelow;

using RemovalProgramTest = InstallFixture;

TEST_F(RemovalProgramTest, RefusesArgumentsThatDoNotNameAProgramDirectory) {
    // program() ends in a slash. It is cut off here so that the rows can append "/Pagoro" and pass
    // the bare directory.
    const std::string prog = program().substr(0, program().size() - 1);
    const std::string home = fs::canonical(std::getenv("HOME")).string();
    // The folder exists so that its row, and the run of the real program below, fail because
    // executable and directory do not belong together, not because a folder is missing.
    fs::create_directories(dir.path() + "other");
    // Each refused row breaks one condition: the number of arguments, the word "delete", a
    // directory that is too general to delete (the root, the home, its parent, /usr/bin, /opt), an
    // executable directly inside the directory, absolute paths, or a directory that exists and is
    // no file. The last two rows are the same valid pair in two spellings.
    const struct {
        std::vector<std::string> arguments;
        bool accepted;
    } cases[] = {
        {{}, false},
        {{prog + "/Pagoro", prog}, false},
        {{prog + "/Pagoro", prog, "remove"}, false},
        {{"/Pagoro", "/", "delete"}, false},
        {{home + "/Pagoro", home, "delete"}, false},
        {{fs::path(home).parent_path().string() + "/Pagoro", fs::path(home).parent_path().string(), "delete"}, false},
        {{"/usr/bin/Pagoro", "/usr/bin", "delete"}, false},
        {{"/opt/Pagoro", "/opt", "delete"}, false},
        {{dir.path() + "other/Pagoro", prog, "delete"}, false},
        {{prog + "/sub/Pagoro", prog, "delete"}, false},
        {{"Pagoro", "opt/Pagoro", "delete"}, false},
        {{prog + "/Pagoro", prog + "/missing", "delete"}, false},
        {{prog + "/Pagoro", prog + "/Pagoro", "delete"}, false},
        {{prog + "/Pagoro", prog, "delete"}, true},
        {{prog + "/./Pagoro", prog + "/", "delete"}, true},
    };
    for (const auto& [arguments, accepted] : cases) {
        const auto request = readRemovalArguments(arguments);
        EXPECT_EQ(std::holds_alternative<RemovalRequest>(request), accepted) << ::testing::PrintToString(arguments);
        // Both accepted spellings must give the same canonical paths: "/./Pagoro" loses its dot
        // and the directory its trailing slash.
        if (const auto* removal = std::get_if<RemovalRequest>(&request)) {
            EXPECT_EQ(removal->programDir, fs::canonical(prog).string());
            EXPECT_EQ(removal->executable, fs::canonical(prog).string() + "/Pagoro");
        }
    }
    // The program itself refuses with status 2 and deletes nothing.
    QProcess removal;
    removal.start(QString::fromStdString(program() + "pagoro-remove"),
                  {QString::fromStdString(dir.path() + "other/Pagoro"), QString::fromStdString(prog), "delete"});
    ASSERT_TRUE(removal.waitForFinished(10000));
    EXPECT_EQ(removal.exitCode(), 2);
    EXPECT_NE(removal.readAllStandardError().toStdString().find("does not lie in"), std::string::npos);
    EXPECT_TRUE(fs::exists(program() + "Pagoro"));
}

TEST_F(RemovalProgramTest, DeletesTheProgramDirectoryOnlyAfterTheProgramHasEnded) {
    // A copy of sleep gives a real process whose executable is the program's path. Without
    // overwrite_existing, copy_file throws when the target exists.
    fs::copy_file("/bin/sleep", program() + "Pagoro", fs::copy_options::overwrite_existing);
    // The removal program runs from a folder outside the program directory. That folder must be
    // gone at the end too.
    const std::string copyDir = dir.path() + "tmp/pagoro-remove-a1b2c3/";
    fs::create_directories(copyDir);
    fs::copy_file(PAGORO_REMOVE_BINARY, copyDir + "pagoro-remove");

    QProcess running;
    running.start(QString::fromStdString(program() + "Pagoro"), {"1"});
    ASSERT_TRUE(running.waitForStarted());
    // This shows that programRunning can find the process; without it, the false expected at the
    // end would prove nothing.
    EXPECT_TRUE(programRunning(program() + "Pagoro"));
    QProcess removal;
    removal.start(QString::fromStdString(copyDir + "pagoro-remove"),
                  {QString::fromStdString(program() + "Pagoro"),
                   QString::fromStdString(program().substr(0, program().size() - 1)), "delete"});
    ASSERT_TRUE(removal.waitForStarted());
    // While the program runs, the directory stays.
    while (running.state() != QProcess::NotRunning) {
        // Each call waits at most 50 ms and lets QProcess notice the end of the process, so a
        // sleep of one second gives about 20 rounds.
        running.waitForFinished(50);
        // The state is asked again because the program may have ended during the wait, and from
        // then on the directory may rightly be gone.
        if (running.state() != QProcess::NotRunning) {
            ASSERT_TRUE(fs::exists(program() + "Pagoro"));
        }
    }
    ASSERT_TRUE(removal.waitForFinished(10000));
    EXPECT_EQ(removal.exitCode(), 0) << removal.readAllStandardError().toStdString();
    EXPECT_FALSE(fs::exists(program()));
    EXPECT_FALSE(programRunning(program() + "Pagoro"));
    // Its own copy went with its folder.
    EXPECT_EQ(treeBelow(dir.path() + "tmp/"), std::set<std::string>{});
}

// The built program, copied into a program directory of its own: "/install", then "/uninstall",
// both headless. Afterwards the home is empty again and the program directory is gone.
TEST_F(RemovalProgramTest, TheBuiltProgramInstallsAndRemovesItself) {
    fs::copy_file(PAGORO_BINARY, program() + "Pagoro", fs::copy_options::overwrite_existing);
    // The variables are replaced only for the child processes. An inherited XDG directory would
    // otherwise lead the installation out of the test's home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(dir.path() + "home"));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path() + "home/.config"));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(dir.path() + "home/.local/share"));
    environment.insert("TMPDIR", QString::fromStdString(dir.path() + "tmp"));
    // Returns the standard error output, where the headless program writes its messages. The
    // checks inside are EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(program() + "Pagoro"), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        const std::string err = process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitCode(), 0) << err;
        return err;
    };

    const std::string installed = run({"/install", "--no-gui"});
    EXPECT_NE(installed.find("Pagoro Installation complete!"), std::string::npos) << installed;
    const std::string entry = readWholeFile(dir.path() + "home/.local/share/applications/pagoro.desktop").value_or("");
    // The entry holds the resolved path, so the expected one is made canonical too. The line
    // breaks at both ends pin the whole line and keep the action lines with "/config" or "/report"
    // from matching.
    EXPECT_NE(entry.find("\nExec=" + fs::canonical(program()).string() + "/Pagoro %f\n"), std::string::npos) << entry;
    EXPECT_TRUE(fs::is_symlink(dir.path() + "home/Desktop/Pagoro Configurations"));
    EXPECT_TRUE(fs::exists(dir.path() + "home/Templates/new.pgr"));

    const std::string uninstalled = run({"/uninstall", "--no-gui"});
    EXPECT_NE(uninstalled.find("Really Un-Install Pagoro ?"), std::string::npos) << uninstalled;
    // The run returns when Pagoro ends, but the removal goes on in a process of its own, so the
    // directory may still exist for a moment.
    EXPECT_TRUE(vanishes(program()));
    // The removal program's copy goes last.
    for (const std::string& copy : treeBelow(dir.path() + "tmp/")) EXPECT_TRUE(vanishes(dir.path() + "tmp/" + copy));
    // Even home/ itself is gone, since the installation had made it; opt/ stays without the
    // program directory.
    EXPECT_EQ(treeBelow(dir.path()), (std::set<std::string>{"opt/", "tmp/"}));
}

}  // namespace
}  // namespace pagoro
