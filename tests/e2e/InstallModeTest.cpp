// The install and uninstall modes through the headless binary, run from a copy of the program in a
// directory it shares with another program: the installation records the desktop's browser (the
// program xdg-mime names for pages), as the windows' does; the uninstallation removes Pagoro's
// files, keeps the other program and the directory, and says what stayed. From a build tree,
// nothing of the program's directory is removed.

#include <QFile>
#include <chrono>
#include <filesystem>
#include <thread>

#include "E2eFixture.h"
#include "config/IniFile.h"
#include "support/ScopedEnvVar.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;
using test::HeadlessProcess;

class InstallModeTest : public E2eTest {
protected:
    // The desktop names a browser of the test's own for pages.
    InstallModeTest() {
        dir.write("cfg/mimeapps.list", "[Default Applications]\ntext/html=pagoro-test-browser.desktop\n");
        browser = dir.write("tools/browser", "#!/bin/sh\n");
        QFile::setPermissions(QString::fromStdString(browser),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir.write("data/applications/pagoro-test-browser.desktop",
                  "[Desktop Entry]\nType=Application\nName=Test\nExec=" + browser + " %U\n");
        fs::create_directories(dir.path() + "tmp");
    }
    // Copies the program and its removal program into the directory.
    void placeProgram(const std::string& folder) {
        fs::create_directories(folder);
        fs::copy_file(PAGORO_BINARY, folder + "Pagoro");
        fs::copy_file(fs::path(PAGORO_BINARY).parent_path() / "pagoro-remove", folder + "pagoro-remove");
    }
    test::HeadlessResult runFrom(const std::string& folder, const std::string& mode) {
        HeadlessProcess process(userDirectories());
        process.setProgram(folder + "Pagoro");
        process.start({mode, "--no-gui"});
        return process.wait(30000);
    }
    // Waits until the removal program has done its work: its copy is the last thing it deletes.
    bool removalEnded() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::is_empty(dir.path() + "tmp")) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    test::ScopedEnvVar dataDirs{"XDG_DATA_DIRS", dir.path() + "system"};
    test::ScopedEnvVar desktop{"XDG_CURRENT_DESKTOP", std::nullopt};
    test::ScopedEnvVar temp{"TMPDIR", dir.path() + "tmp"};
    std::string browser;
};

TEST_F(InstallModeTest, FromADirectorySharedWithAnotherProgram) {
    const std::string bin = dir.path() + "bin/";
    placeProgram(bin);
    dir.write("bin/other-tool", "another program");

    const auto installed = runFrom(bin, "/install");
    ASSERT_TRUE(installed.ended) << installed.err;
    EXPECT_EQ(installed.exitCode, 0) << installed.err;
    EXPECT_EQ(IniFile(configHome() + "/pagoro/registry.ini").value("config", "Browser"), browser)
        << installed.err;
    EXPECT_EQ(installed.err.find("could not find a browser"), std::string::npos) << installed.err;

    const auto removed = runFrom(bin, "/uninstall");
    ASSERT_TRUE(removed.ended) << removed.err;
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_NE(removed.err.find("The directory\n    " + bin +
                               "\n    stays: it holds what Pagoro did not install there:\n    "
                               "other-tool"),
              std::string::npos)
        << removed.err;
    ASSERT_TRUE(removalEnded());
    EXPECT_EQ(test::filesBelow(bin), std::set<std::string>{"other-tool"});
    EXPECT_FALSE(fs::exists(dataHome() + "/applications/pagoro.desktop"));
}

TEST_F(InstallModeTest, FromABuildTreeNothingOfTheProgramDirectoryGoes) {
    dir.write("build/CMakeCache.txt", "# a build tree\n");
    const std::string app = dir.path() + "build/src/app/";
    placeProgram(app);
    dir.write("build/src/app/CMakeFiles/Pagoro.dir/main.cpp.o", "object");
    const std::set<std::string> before = test::filesBelow(dir.path() + "build/");

    ASSERT_EQ(runFrom(app, "/install").exitCode, 0);
    const auto removed = runFrom(app, "/uninstall");
    ASSERT_TRUE(removed.ended) << removed.err;
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_NE(removed.err.find("The program directory\n    " + app + "\n    stays as it is"), std::string::npos)
        << removed.err;
    EXPECT_TRUE(fs::is_empty(dir.path() + "tmp")) << "no removal program was started";
    EXPECT_EQ(test::filesBelow(dir.path() + "build/"), before);
    EXPECT_FALSE(fs::exists(dataHome() + "/applications/pagoro.desktop"));
}

}  // namespace
}  // namespace pagoro
