#pragma once
// The main window serving a started run of Pagoro in a scratch directory: its own program
// directory, user store and configuration (downloads in dir/dl/), scripted dialogs, a shell that
// records, and the window attached as the run's observer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "import/BrowserBridge.h"
#include "platform/Environment.h"
#include "support/ScopedEnvVar.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "ui/MainWindow.h"

namespace pagoro::test {

struct ProgramDirEnvironment : Environment {
    std::string program;
    std::string programDir() const override { return program; }
};

// Also notes the extra button each message offered, and presses it when told to.
struct ExtraButtonDialogs : ScriptedDialogs {
    std::vector<std::string> extraButtons;
    bool pressExtraButton = false;
    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override {
        extraButtons.push_back(options.ExtraButtonCaption);
        if (pressExtraButton && options.OnExtraButton) options.OnExtraButton();
        return ScriptedDialogs::ShowMessageDialog(text, kind, language, buttons);
    }
};

struct RecordingShell : Shell {
    std::vector<std::string> opened;
    void openDirectory(const std::string& directory) override { opened.push_back(directory); }
    void openPage(const std::string& page, bool) override { opened.push_back(page); }
    void beep() override {}
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    std::string dl() const { return dir.path() + "dl/"; }
    // Starts the run on a configuration with these further [config] lines; the window serves it.
    void start(const std::string& extraConfig = "", MainWindowHooks hooks = {});
    DownloadEngine& engine() { return session->engine(); }
    // The connection panels shown now (those going away excluded).
    int visiblePanels() const;
    // Runs the loop until the window shows that many panels.
    bool waitForPanels(int count, int timeoutMs = 5000);

    TempDirectory dir;
    ScopedEnvVar configHome{"XDG_CONFIG_HOME", dir.path() + "cfg"};
    ProgramDirEnvironment environmentForTest;
    ScopedEnvironment useEnvironment{environmentForTest};
    ExtraButtonDialogs dialogs;
    RecordingShell shell;
    NoBrowserBridge browser;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Session> session;
};

}  // namespace pagoro::test
