// The windows and the browser bridge: an import from the browser without a browser program shows the
// configuration window's browser page; the debugging address is edited there; pages go to a
// started browser with the arguments the bridge gives.

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QThread>
#include <QUrl>

#include "MainWindowFixture.h"
#include "WidgetTestApplication.h"
#include "app/Session.h"
#include "browser/DesktopBrowser.h"
#include "config/IniFile.h"
#include "import/ImportFlows.h"
#include "support/EventLoop.h"
#include "support/TempDirectory.h"
#include "ui/ConfigWindow.h"
#include "ui/DesktopShell.h"
#include "ui/MainWindow.h"
#include "ui/WindowsRun.h"

namespace pagoro::test {
namespace {

TEST(BrowserWindowsTest, ImportWithoutBrowserShowsTheBrowserPageWhereTheAddressIsEdited) {
    ensureWidgetApplication();
    TempDirectory dir;
    ScopedEnvVar configHome{"XDG_CONFIG_HOME", dir.path() + "cfg"};
    // A system without any browser: no xdg-mime, no sensible-browser, no x-www-browser.
    ScopedEnvVar path{"PATH", dir.path() + "empty-bin"};
    ProgramDirEnvironment environmentForTest;
    environmentForTest.program = dir.path() + "prog/";
    ScopedEnvironment useEnvironment{environmentForTest};
    ScriptedDialogs dialogs;
    const std::string job =
        dir.write("job.pgr", "[config]\r\nDir=" + dir.path() + "dl/\r\nShowDir=0\r\nBrowserImport=1\r\n");
    auto first = std::make_unique<WindowsRun>(parseCommandLine({job}), &dialogs);
    WindowsRun& run = *first;
    ASSERT_FALSE(run.startUp().has_value());
    ConfigWindow& configuration = run.configurationWindow();
    ASSERT_FALSE(configuration.isVisible());

    getallClick(run.session().imports());
    EXPECT_TRUE(configuration.isVisible());
    auto* pages = configuration.findChild<QTabWidget*>("PageControl2");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentWidget()->objectName().toStdString(), "importPage");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text.substr(0, 45), "You wanted to import an URL from an Browser -");

    // The debugging address field and the setting follow each other.
    auto* address = configuration.findChild<QLineEdit*>("BrowserDebugEdit");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text().toStdString(), "127.0.0.1:9222");
    address->setText("127.0.0.1:9333");
    emit address->textEdited(address->text());
    EXPECT_EQ(run.session().settings.text(Setting::BrowserDebugAddress), "127.0.0.1:9333");
    run.session().settings.setText(Setting::BrowserDebugAddress, "[::1]:9444");
    EXPECT_EQ(address->text().toStdString(), "[::1]:9444");

    // Save CFG keeps it in the user store for every configuration, not in the file; the next start reads it.
    dialogs.files.push_back(dir.path() + "saved.pgr");
    configuration.SaveCfgClick();
    EXPECT_EQ(IniFile(dir.path() + "saved.pgr").readString("config", "BrowserDebugAddress", "none"), "none");
    EXPECT_EQ(run.session().store.read("config", "BrowserDebugAddress"), "[::1]:9444");
    run.mainWindow().close();
    first.reset();  // the next run may lock the download directory
    WindowsRun next(parseCommandLine({job}), &dialogs);
    ASSERT_FALSE(next.startUp().has_value());
    EXPECT_EQ(next.session().settings.text(Setting::BrowserDebugAddress), "[::1]:9444");
    next.mainWindow().close();
}

// A new window goes to a newly started browser; the maker's page to the desktop's program.
TEST(BrowserWindowsTest, ShellStartsTheBrowsersTheBridgeNames) {
    ensureWidgetApplication();
    TempDirectory dir;
    ScriptedDialogs dialogs;
    ConfigSettings settings;
    DesktopBrowser browser(dialogs);
    browser.useSettings(settings);
    std::string associatedScript;
    browser.associatedProgram = [&](std::string_view) { return associatedScript; };
    const auto script = [&](const std::string& name) {
        const std::string path = dir.write(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                                     dir.path() + name + ".args\"\n");
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const auto argumentsOf = [&](const std::string& name) {
        spinUntil([&] { return QFile::exists(QString::fromStdString(dir.path() + name + ".args")); }, 5000);
        QThread::msleep(100);
        return dir.read(name + ".args");
    };
    settings.setText(Setting::Browser, script("configured"));
    associatedScript = script("desktop");
    DesktopShell shell(browser);

    const std::string page = dir.path() + "all.htm";
    shell.openPage(page, true);
    EXPECT_EQ(argumentsOf("configured"),
              "--new-window\n" + QUrl::fromLocalFile(QString::fromStdString(page)).toString().toStdString() + "\n");
    shell.openInDefaultBrowser("https://maker.example/");
    EXPECT_EQ(argumentsOf("desktop"), "https://maker.example/\n");
    EXPECT_TRUE(dialogs.asked.empty());
}

}  // namespace
}  // namespace pagoro::test
