#pragma once
// One run of Pagoro, shared by the windows and the headless mode: the settings and file types,
// the download engine with its cache, the page saving and the import flows, wired together; the
// start-up, the to-do list commands and the end of the run.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/CommandLine.h"
#include "app/SessionState.h"
#include "app/StartupProcedure.h"
#include "config/ConfigSettings.h"
#include "config/FileTypes.h"
#include "config/UserStore.h"
#include "engine/TransferObserver.h"
#include "import/BrowserBridge.h"
#include "import/FrameChooser.h"
#include "import/ImportContext.h"
#include "import/PageSaving.h"
#include "links/PermanentLinks.h"
#include "links/PermanentRun.h"
#include "platform/Dialogs.h"
#include "platform/DirectoryLock.h"
#include "platform/Shell.h"
#include "reports/ReportContext.h"
#include "reports/ShowReport.h"

class QObject;

namespace pagoro {

class CurlMulti;
class DownloadCache;
class DownloadEngine;

// What the run uses of the desktop and the windows (or of their headless stand-ins).
struct SessionServices {
    Dialogs& dialogs;
    Shell& shell;
    TransferObserver& observer;
    BrowserBridge& browser;
    FrameChooser* frames = nullptr;
};

struct SessionHooks {
    StartupHooks startup;
    std::function<void()> showMainWindow;
    std::function<void()> closeMainWindow;
    std::function<void()> bringToFront;
    std::function<void()> enableImportButton;
    std::function<void()> clearAutoClose;
    std::function<bool()> later;
    std::function<std::string(std::string_view url)> getPassword;
    // The main window's address field, offered by the messages that found no address to import.
    std::function<void()> enterAddress;
    // The configuration window brought to its browser page (an import from the browser without one).
    std::function<void()> showBrowserSettings;
    // The end of a batch with ShowReport on: the main window's "show report" (without one the
    // session writes the report itself).
    std::function<void()> showReport;
    // Shows a finished report page; without it the browser opens it (the headless mode prints it).
    std::function<void(const std::string& page)> presentReport;
    // The windows' enabled state, taken away while a report is generated.
    std::function<bool()> windowsEnabled;
    std::function<void(bool)> setWindowsEnabled;
    // The program the desktop opens files of an extension with ("html"): the browser the
    // installation records. Unset: the one xdg-mime names (GetAssociatedProgram).
    std::function<std::string(const std::string& extension)> associatedProgram;
};

class ChromiumRenderer;

class Session {
public:
    Session(SessionServices services, SessionHooks hooks = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The start-up: nothing when the run goes on (the main window or the headless import), or the
    // exit status when the program ends here. Any error ends with the start-up failure message.
    std::optional<int> startUp(const CommandLine& line);

    // The to-do list: the question at start, the main window's two commands, and the menu rule.
    void startupTodoCheck();
    void processtodolist1Click();
    void cleartodolist1Click();
    bool todoCommandsEnabled() const;

    // Closing the main window: whether it may close (asking about queued and running transfers),
    // and what is written when it does.
    bool FormCloseQuery();
    void FormClose();

    // The report: writes the waiting records into the report logs (the path of the report.log
    // written, or empty); builds the pages of the download directory ("only new files", or every
    // page with inspectAll); showreport1Click does both and opens "all.htm" when asked to and
    // the pages were written. False when the pages could not be written.
    std::string savereportlists();
    bool generateReport(bool inspectAll, bool confirm);
    bool showreport1Click(bool inspectAll, bool open, ReportKeys keys = {});
    // Fills a report context of its own (the export's) with the settings of the moment, as the
    // run's own report takes them; its page hooks are connected the first time (pagesConnected).
    void fillReportContext(ReportContext& context, bool& pagesConnected);

    // "process permanent todo-list": the list window's load button (its selected rows), the main
    // window's menu, or the start of the run (once a day); the number of lines queued.
    std::size_t processpermanenttodolist1Click(PermanentSender sender, const std::vector<std::size_t>& rows = {});

    // How long the start waits for another run to leave the download directory.
    std::chrono::milliseconds downloadDirWait = std::chrono::seconds(5);

    ConfigSettings settings;
    UserStore store;
    FileTypes fileTypes;
    SessionState state;
    // The permanent links list of the configuration in use.
    PermanentLinks permanentLinks{[this] { return state.ConfigFileName; }};

    DownloadEngine& engine() { return *m_engine; }
    ImportContext& imports() { return *m_imports; }
    PageSavingContext& pageSaving() { return *m_pageSaving; }
    bool started() const { return m_engine != nullptr; }
    // FormClose left to-do lines out because the passwords of their logins could not be protected.
    bool loginsUnprotected() const { return m_loginsUnprotected; }

private:
    void buildEngine();
    // "/install", "/installger", "/uninstall": the exit status.
    int runInstallMode(StartMode mode);
    std::string todoFile() const { return state.ListDir + "todo.lst"; }
    // Reads the to-do file for the download list. The file keeps its lines until the run ends
    // (FormClose), so a run that is killed on the way leaves them for the next start.
    std::vector<std::string> takeTodoFile();
    // The taken lines with their protected passwords opened. A line whose password cannot be
    // opened is left out and stays in the file (m_keptTodo), with one message naming them all.
    std::vector<std::string> withOpenedLogins(const std::vector<std::string>& lines);
    // Moves the lines of the to-do file that checkTodoLine refuses to "todo.bad" beside it, with one
    // message; they leave the file only once they are there. The number of usable lines.
    std::size_t setAsideRefusedTodoLines();
    // Lines that imports cut short by a crash or a kill still had queued go to the to-do list.
    void takeInterruptedImports();
    // The download directory of the run is locked against other runs: false when another run kept
    // it for the whole wait (the message is shown). A directory chosen later is locked too, or the
    // choice is taken back when another run holds it.
    bool lockDownloadDir();
    void followDownloadDir();
    char language() const { return settings.languageFlag(); }
    // A saved or imported file makes its day page and the nearest slide show out of date.
    void reportSavedFile(const std::string& path);
    const std::string& nearestSlideShow(const std::string& directory, std::size_t dayEnd);
    // The report logs' context with today's settings (the page hooks refer to it).
    ReportContext& reportContext();

    // The locks of the download directories this run writes into, released last.
    std::vector<DirectoryLock> m_locks;
    // Owns the queued calls that refer to the session, so none runs after it is gone.
    std::unique_ptr<QObject> m_calls;
    SessionServices m_services;
    SessionHooks m_hooks;
    // Declared before the engine and page saving, which refer to it until they are gone.
    ImportCopies m_importCopies;
    // Declared first so it goes last: the engine lets go of it as it ends.
    std::unique_ptr<ChromiumRenderer> m_renderer;
    std::unique_ptr<CurlMulti> m_multi;
    std::unique_ptr<DownloadCache> m_cache;
    std::unique_ptr<DownloadEngine> m_engine;
    std::unique_ptr<PageSavingContext> m_pageSaving;
    std::unique_ptr<ImportContext> m_imports;
    // The content of the to-do file as this run took it, while the file still holds it.
    std::optional<std::string> m_takenTodo;
    // The lines of that content that were not loaded and stay in the file (refused lines that could
    // not be moved to "todo.bad", lines whose login cannot be opened).
    std::string m_keptTodo;
    ReportContext m_reportContext;
    bool m_reportPagesConnected = false;
    bool m_loginsUnprotected = false;
    // The nearest slide show of each directory a saved file went into (empty: none), so that a
    // mirror looks for it once per directory rather than once per file. Slide shows appear only
    // when reports are made, and a downloaded one is reported by its own name: both forget this.
    std::unordered_map<std::string, std::string> m_nearestSlideShow;
};

}  // namespace pagoro
