/*
 * Builds a run with its main window in a scratch directory and takes it down again in the order
 * their references require.
 */
#include "MainWindowFixture.h"

#include "WidgetTestApplication.h"
#include "engine/DownloadEngine.h"
#include "support/EventLoop.h"
#include "ui/ConnectionPanel.h"

namespace pagoro::test {

MainWindowTest::MainWindowTest() {
    ensureWidgetApplication();
    environmentForTest.program = dir.path() + "prog/";
}

// The session holds a reference to the window, so the window is detached first and destroyed last.
MainWindowTest::~MainWindowTest() {
    if (window) window->detach();
    session.reset();
    window.reset();
    spinFor(0);  // the panels that were going away
}

// The window must exist before the session, which takes its hooks, and be attached before
// startUp() so that it sees the run from the beginning.
void MainWindowTest::start(const std::string& extraConfig, MainWindowHooks hooks) {
    dir.write("job.pgr", "[config]\r\nDir=" + dl() + "\r\nShowDir=0\r\nSaveDateDir=0\r\n" + extraConfig);
    window = std::make_unique<MainWindow>();
    session =
        std::make_unique<Session>(SessionServices{dialogs, shell, *window, browser}, window->sessionHooks());
    window->attach(*session, std::move(hooks));
    ASSERT_FALSE(session->startUp(parseCommandLine({dir.path() + "job.pgr"})).has_value());
}

// Slots count from 1; those without a panel are skipped.
int MainWindowTest::visiblePanels() const {
    int shown = 0;
    for (int n = 1; n <= DownloadEngine::SlotCount; ++n)
        if (const ConnectionPanel* panel = window->panel(n); panel && !panel->isHidden()) ++shown;
    return shown;
}

bool MainWindowTest::waitForPanels(int count, int timeoutMs) {
    return spinUntil([&] { return visiblePanels() == count; }, timeoutMs);
}

}  // namespace pagoro::test
