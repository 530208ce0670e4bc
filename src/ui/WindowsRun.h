#pragma once
// Pagoro with its windows: the windows created in their order (the main window first, the
// configuration window last), the start-up with the main window hidden and disabled until it is
// complete, the main window placed (a saved position kept on the screen) and, with "/config", the
// configuration window directly below it; then the event loop until the main window closes.

#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "import/BrowserBridge.h"
#include "ui/LanguageAware.h"

namespace pagoro {

class Dialogs;
class DesktopShell;
class HelpPages;
class Session;
class TDownloadform;
class TDownloadform2;
class TForm1;
class TFrameForm;
class WidgetDialogs;

class WindowsRun {
public:
    // Creates the windows; a QApplication must exist. dialogs: the dialogs to ask with (the
    // tests' scripted ones); nullptr: Pagoro's own message dialog.
    explicit WindowsRun(CommandLine line, Dialogs* dialogs = nullptr);
    ~WindowsRun();
    WindowsRun(const WindowsRun&) = delete;
    WindowsRun& operator=(const WindowsRun&) = delete;

    // The start-up procedure: nothing when the main window is up and the run goes on, or the exit
    // status when the program ends here.
    std::optional<int> startUp();
    // Runs the event loop until the main window has closed; the exit status.
    int exec();

    TDownloadform& mainWindow() { return *m_mainWindow; }
    TForm1& configurationWindow() { return *m_configuration; }
    Session& session() { return *m_session; }

private:
    void placeMainWindow();
    void showConfigurationBelow();
    void stackConfiguration();
    void showMainWindow();
    void configurationFileNamed(const std::string& caption, const std::string& title);

    CommandLine m_line;
    LanguageRegistry m_languages;
    std::unique_ptr<WidgetDialogs> m_ownDialogs;
    Dialogs* m_dialogs;
    std::unique_ptr<DesktopShell> m_shell;
    NoBrowserBridge m_browser;
    std::unique_ptr<TDownloadform> m_mainWindow;
    std::unique_ptr<TDownloadform2> m_pageBox;
    std::unique_ptr<TFrameForm> m_frames;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<HelpPages> m_help;
    std::unique_ptr<TForm1> m_configuration;
    bool m_placed = false;
};

// The program with windows: the application, the windows, the start-up and the event loop.
int runWindows(int& argc, char** argv, const CommandLine& line);

}  // namespace pagoro
