// The start of Pagoro with its windows: the main window hidden and disabled until the start-up is
// complete, its saved position kept on the screen, and "/config" placing the configuration window
// directly below it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "MainWindowFixture.h"
#include "WidgetTestApplication.h"
#include "support/EventLoop.h"
#include "support/TempDirectory.h"
#include "ui/ConfigWindow.h"
#include "ui/MainWindow.h"
#include "ui/WindowsRun.h"

namespace pagoro::test {
namespace {

// Notes how the main window stood whenever a question was asked.
struct WatchingDialogs : ScriptedDialogs {
    QWidget* mainWindow = nullptr;
    std::vector<std::pair<bool, bool>> visibleAndEnabled;
    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override {
        if (mainWindow) visibleAndEnabled.emplace_back(mainWindow->isVisible(), mainWindow->isEnabled());
        return ScriptedDialogs::ShowMessageDialog(text, kind, language, buttons);
    }
};

class WindowsRunTest : public ::testing::Test {
protected:
    WindowsRunTest() {
        ensureWidgetApplication();
        environmentForTest.program = dir.path() + "prog/";
    }
    // A configuration with downloads in dir/dl/, where a to-do list may wait.
    std::string configuration(const std::string& extra, bool todo) {
        if (todo)
            dir.write("dl/todo.lst", "\"http://127.0.0.1:9/a.htm\";;;\"" + dir.path() + "dl/\";0;0;0;\r\n");
        return dir.write("job.pgr", "[config]\r\nDir=" + dir.path() + "dl/\r\nShowDir=0\r\n" + extra);
    }

    TempDirectory dir;
    ScopedEnvVar configHome{"XDG_CONFIG_HOME", dir.path() + "cfg"};
    ProgramDirEnvironment environmentForTest;
    ScopedEnvironment useEnvironment{environmentForTest};
    WatchingDialogs dialogs;
};

TEST_F(WindowsRunTest, MainWindowAppearsOnlyWhenTheStartUpIsCompleteAtItsSavedPlace) {
    const std::string job = configuration("SavePos=1\r\nwidth=200\r\ntop=50\r\nleft=10\r\n", true);
    WindowsRun run(parseCommandLine({job}), &dialogs);
    MainWindow& main = run.mainWindow();
    dialogs.mainWindow = &main;
    dialogs.answers.push_back(DialogResult::No);  // the to-do list stays for later

    ASSERT_FALSE(run.startUp().has_value());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(dialogs.asked[0].text.find("todo-list"), std::string::npos);
    EXPECT_EQ(dialogs.visibleAndEnabled[0], std::make_pair(false, false));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(main.width(), 313);
    EXPECT_EQ(main.pos(), QPoint(10, 50));
    EXPECT_EQ(main.windowTitle().toStdString(), "Pagoro 0/0 (1) - job.pgr");
    EXPECT_FALSE(run.configurationWindow().isVisible());
    main.close();
}

TEST_F(WindowsRunTest, ConfigSwitchPlacesTheConfigurationWindowBelowTheMainWindow) {
    const int screen = QGuiApplication::primaryScreen()->geometry().height();
    const std::string job =
        configuration("SavePos=1\r\ntop=" + std::to_string(screen - 100) + "\r\nleft=20\r\n", false);
    WindowsRun run(parseCommandLine({job, "/config"}), &dialogs);
    MainWindow& main = run.mainWindow();
    ASSERT_FALSE(run.startUp().has_value());

    const ConfigWindow& configuration = run.configurationWindow();
    spinFor(20);  // the frames are known once the windows are shown
    EXPECT_TRUE(configuration.isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(dialogs.asked.empty());
    // Both moved up together: the configuration window ends 30 pixels above the screen's bottom.
    EXPECT_EQ(configuration.frameGeometry().top(), main.frameGeometry().bottom() + 1);
    EXPECT_EQ(configuration.frameGeometry().bottom() + 1, screen - 30);
    EXPECT_EQ(configuration.frameGeometry().left(), 20);
    EXPECT_EQ(main.windowTitle().toStdString(), "job.pgr");
    EXPECT_EQ(main.applicationTitle().toStdString(), "job.pgr - Pagoro");
    main.close();
}

// "/config": the main window never covers the configuration window's title bar or tabs, also when
// the window manager moves it as it frames the windows after they are shown.
TEST_F(WindowsRunTest, ConfigSwitchKeepsTheConfigurationWindowUncoveredWhileTheWindowsAreFramed) {
    WindowsRun run(parseCommandLine({configuration("", false), "/config"}), &dialogs);
    MainWindow& main = run.mainWindow();
    ASSERT_FALSE(run.startUp().has_value());
    const ConfigWindow& configuration = run.configurationWindow();
    const auto* tabs = configuration.findChild<QTabWidget*>("PageControl2");
    ASSERT_NE(tabs, nullptr);
    auto uncovered = [&] {
        const QRect mainFrame = main.frameGeometry();
        const QRect configurationFrame = configuration.frameGeometry();
        const QRect tabBar(tabs->tabBar()->mapToGlobal(QPoint(0, 0)), tabs->tabBar()->size());
        return configurationFrame.top() == mainFrame.bottom() + 1 && configurationFrame.left() == mainFrame.left() &&
               !mainFrame.intersects(tabBar) && !mainFrame.intersects(configurationFrame);
    };
    EXPECT_TRUE(spinUntil(uncovered, 1000));
    // The window manager makes room for the main window's frame and moves it down.
    main.move(main.frameGeometry().left(), main.frameGeometry().top() + 24);
    EXPECT_TRUE(spinUntil(uncovered, 1000));
    main.close();
}

// The language read at start and the switch of the configuration window reach the main window.
TEST_F(WindowsRunTest, LanguageOfTheUserStoreAndTheSwitchReachTheMainWindow) {
    dir.write("cfg/pagoro/registry.ini", "[config]\r\nLanguage=g\r\n");
    WindowsRun run(parseCommandLine({configuration("", false)}), &dialogs);
    ASSERT_FALSE(run.startUp().has_value());
    EXPECT_EQ(run.mainWindow().LaterCheckBox()->text().toStdString(), "später");
    run.configurationWindow().LanguageGroupClick(0);
    EXPECT_EQ(run.mainWindow().LaterCheckBox()->text().toStdString(), "later");
    // Kept for the next start at once, without "Save CFG".
    EXPECT_NE(dir.read("cfg/pagoro/registry.ini").find("Language=e"), std::string::npos);
    run.mainWindow().close();
}

// Closing with settings that differ from the configuration file asks first: Cancel keeps the
// window open, No closes without writing; unchanged settings close without the question.
TEST_F(WindowsRunTest, ClosingWithChangedSettingsOffersToSaveThem) {
    const std::string job = configuration("", false);
    const std::string written = dir.read("job.pgr");
    WindowsRun run(parseCommandLine({job}), &dialogs);
    ASSERT_FALSE(run.startUp().has_value());
    MainWindow& main = run.mainWindow();
    ASSERT_TRUE(spinUntil([&] { return main.isVisible(); }, 3000));
    run.session().settings.setInteger(Setting::Level, 2);
    dialogs.asked.clear();
    dialogs.answers = {DialogResult::Cancel};
    main.close();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Save the changes to job.pgr?");
    EXPECT_TRUE(main.isVisible());
    dialogs.answers = {DialogResult::No};
    main.close();
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(dir.read("job.pgr"), written);
}

}  // namespace
}  // namespace pagoro::test
