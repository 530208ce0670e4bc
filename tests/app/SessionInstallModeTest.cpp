// The start-up hands "/installger" and "/uninstall" to the installation: nothing of a normal run
// starts, the installation speaks the language of its switch and records the desktop's browser,
// and the uninstallation speaks the language kept in the user store.

#include <filesystem>

#include "SessionFixture.h"
#include "config/IniFile.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// Puts the desktop and templates directories below a scratch home, so that the links made by the
// installation stay off the real desktop. The home must end with a slash, since the names are
// simply appended to it.
struct DesktopEnvironment : test::ProgramDirEnvironment {
    std::string home;
    std::string desktopDir() const override { return home + "Desktop/"; }
    std::string templatesDir() const override { return home + "Templates/"; }
};

using SessionInstallModeTest = test::SessionFixture;

TEST_F(SessionInstallModeTest, InstallsInItsLanguageAndUninstallsInTheStoredOne) {
    DesktopEnvironment desktop;
    // The program and data directories are taken over from the fixture's environment, which this
    // one replaces; the paths checked below depend on them.
    desktop.program = environmentForTest.program;
    desktop.data = environmentForTest.data;
    desktop.home = dir.path() + "home/";
    // Declared after the environment it refers to, so it is destroyed first.
    ScopedEnvironment useDesktop(desktop);

    SessionHooks hooks;
    std::vector<std::string> extensions;
    // Stands in for the desktop's answer about the associated program and notes what was asked.
    // The list is captured by reference and has to outlive the session.
    hooks.associatedProgram = [&extensions](const std::string& extension) {
        extensions.push_back(extension);
        return std::string("/usr/bin/chromium");
    };
    {
        Session session(SessionServices{dialogs, shell, observer, browser}, hooks);
        // A value of 0 means that the program ends here successfully; an empty result would mean
        // that the run goes on, and would fail this comparison.
        EXPECT_EQ(session.startUp(parseCommandLine({"/installger"})), 0);
        EXPECT_FALSE(session.started());
    }
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].text.starts_with("Pagoro Installation vollendet!"));
    EXPECT_EQ(dialogs.asked[0].language, 'g');
    // The browser is looked up once, by the extension without its dot.
    EXPECT_EQ(extensions, std::vector<std::string>{"html"});
    const IniFile store(dir.path() + "cfg/pagoro/registry.ini");
    EXPECT_EQ(store.value("config", "Language"), "g");
    EXPECT_EQ(store.value("config", "Browser"), "/usr/bin/chromium");
    EXPECT_TRUE(fs::exists(dir.path() + "share/applications/pagoro.desktop"));
    // is_symlink looks at the entry itself, while exists would follow it to its target.
    EXPECT_TRUE(fs::is_symlink(dir.path() + "home/Desktop/Pagoro Konfigurationen"));
    EXPECT_EQ(shell.opened, std::vector<std::string>{dir.path() + "share/pagoro/configurations/"});

    // The dialogs object serves both sessions, so the installation's message is removed before the
    // next count.
    dialogs.asked.clear();
    {
        Session session(SessionServices{dialogs, shell, observer, browser});
        // This switch names no language, so the German texts below can only stem from the "g"
        // stored by the installation. No answer is scripted for the question; the default one lets
        // the removal proceed.
        EXPECT_EQ(session.startUp(parseCommandLine({"/uninstall"})), 0);
        EXPECT_FALSE(session.started());
    }
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_TRUE(dialogs.asked[0].text.starts_with("Soll Pagoro wirklich de-installiert werden ?"));
    EXPECT_TRUE(dialogs.asked[1].text.starts_with("Die De-Installation von TORVALE's Pagoro ist fast abgeschlossen."));
    // More than the single files is gone: the directories that came into being with the
    // installation, up to the scratch home itself, are removed as well.
    EXPECT_FALSE(fs::exists(dir.path() + "share/applications"));
    EXPECT_FALSE(fs::exists(dir.path() + "home"));
    EXPECT_FALSE(fs::exists(dir.path() + "cfg/pagoro"));
}

}  // namespace
}  // namespace pagoro
