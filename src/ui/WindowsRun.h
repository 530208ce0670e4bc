#pragma once
// Pagoro with its windows: the windows created in their order (the main window first, the
// configuration window last), the start-up with the main window hidden and disabled until it is
// complete, the main window placed (a saved position kept on the screen) and, with "/config", the
// configuration window directly below it; then the event loop until the main window closes.

#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QObject>

#include "app/CommandLine.h"
#include "import/BrowserBridge.h"
#include "ui/LanguageAware.h"

namespace pagoro {

class Dialogs;
class DesktopBrowser;
class DesktopShell;
class HelpPages;
class Session;
class MainWindow;
class PageLoadingBox;
class ConfigWindow;
class FrameChooserDialog;
class FilesWindows;
class WidgetDialogs;
class LoginDialog;
class LinkEditor;
class PermanentLinksWindow;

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

    MainWindow& mainWindow() { return *m_mainWindow; }
    ConfigWindow& configurationWindow() { return *m_configuration; }
    Session& session() { return *m_session; }
    PermanentLinksWindow& permanentLinksWindow() { return *m_permanentLinks; }
    LinkEditor& linkEditor() { return *m_linkEditor; }
    LoginDialog& loginDialog() { return *m_login; }

private:
    void placeMainWindow();
    void showConfigurationBelow();
    void stackConfiguration();
    void keepStackedWhileFramed();
    void showMainWindow();
    void configurationFileNamed(const std::string& caption, const std::string& title);
    void createPermanentLinksWindows();
    void showPermanentLinks();

    CommandLine m_line;
    LanguageRegistry m_languages;
    std::unique_ptr<WidgetDialogs> m_ownDialogs;
    Dialogs* m_dialogs;
    std::unique_ptr<DesktopShell> m_shell;
    std::unique_ptr<DesktopBrowser> m_browser;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<PageLoadingBox> m_pageBox;
    std::unique_ptr<FrameChooserDialog> m_frames;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<HelpPages> m_help;
    std::unique_ptr<FilesWindows> m_files;
    std::unique_ptr<ConfigWindow> m_configuration;
    std::unique_ptr<LoginDialog> m_login;
    std::unique_ptr<LinkEditor> m_linkEditor;
    std::unique_ptr<PermanentLinksWindow> m_permanentLinks;
    bool m_placed = false;
    std::optional<int> m_stackedFrom;  // the main window's top before the stacking moved it up
    int m_stackedMainTop = 0;          // and where the stacking put it
    // After "/config", while the window manager frames the windows: puts the configuration window
    // below the main window again whenever one of them moves or changes its size.
    class StackingWatch : public QObject {
    public:
        explicit StackingWatch(WindowsRun& run) : m_run(run) {}
        bool eventFilter(QObject* watched, QEvent* event) override;
        QElapsedTimer since;

    private:
        WindowsRun& m_run;
        bool m_pending = false;
    };
    std::unique_ptr<StackingWatch> m_stackingWatch;
    static constexpr int FramingMs = 3000;
};

// The program with windows: the application, the windows, the start-up and the event loop.
int runWindows(int& argc, char** argv, const CommandLine& line);

}  // namespace pagoro
