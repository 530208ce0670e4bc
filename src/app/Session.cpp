#include "app/Session.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "app/SessionTexts.h"
#include "config/LoadConfiguration.h"
#include "engine/CurlMulti.h"
#include "engine/DownloadCache.h"
#include "engine/DownloadEngine.h"
#include "render/BrowserSession.h"
#include "render/ChromiumRenderer.h"
#include "engine/TodoRecord.h"
#include "engine/HttpTransfer.h"
#include "engine/ConnectionSlot.h"
#include "import/InterruptedImports.h"
#include "import/QueueRecord.h"
#include "import/StoredLogin.h"
#include "import/TodoLineCheck.h"
#include "install/Installation.h"
#include "platform/AssociatedProgram.h"
#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "reports/ReportCreator.h"
#include "reports/ReportLogs.h"
#include "reports/ReportPageContext.h"
#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"
#include "text/TextLines.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

// The lines of a to-do file, sorted into those that may be loaded and those checkTodoLine refuses.
struct SortedTodoLines {
    std::vector<std::string> usable;
    std::vector<std::string> refused;
    std::vector<TodoLineFault> faults;  // of the refused lines, each once
};

SortedTodoLines sortTodoLines(std::string_view content, const std::string& directory) {
    SortedTodoLines sorted;
    for (std::string& line : nonEmptyLines(content)) {
        const TodoLineFault fault = checkTodoLine(line, directory);
        if (fault == TodoLineFault::None) {
            sorted.usable.push_back(std::move(line));
            continue;
        }
        sorted.refused.push_back(std::move(line));
        if (std::find(sorted.faults.begin(), sorted.faults.end(), fault) == sorted.faults.end())
            sorted.faults.push_back(fault);
    }
    return sorted;
}

SortedTodoLines readTodoFile(const std::string& path, const std::string& directory) {
    return sortTodoLines(readWholeFile(path).value_or(std::string()), directory);
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

const BilingualText& faultText(TodoLineFault fault) {
    switch (fault) {
        case TodoLineFault::UnclosedQuote: return texts::session::UnclosedQuote;
        case TodoLineFault::SavePathOutside: return texts::session::SavePathOutside;
        default: break;
    }
    return texts::session::MissingFields;
}

// The 1-based number of the line in the file's content (its first occurrence); LF, CR LF and CR
// end a line.
std::size_t lineNumberOf(std::string_view content, std::string_view line) {
    const std::size_t at = std::min(content.find(line), content.size());
    std::size_t number = 1;
    for (std::size_t i = 0; i < at; ++i) {
        if (content[i] == '\n' || (content[i] == '\r' && (i + 1 >= content.size() || content[i + 1] != '\n')))
            ++number;
    }
    return number;
}

bool removeFile(const std::string& path) { return removeInside(path); }

}  // namespace

Session::Session(SessionServices services, SessionHooks hooks)
    : m_calls(std::make_unique<QObject>()), m_services(services), m_hooks(std::move(hooks)) {
    // Every writer below the download directory refuses a link that leads out; the user hears of
    // each such link once.
    clearContainedRoots();
    setLinkRefusalReporter([this](const std::string& link) {
        m_services.dialogs.ShowMessageDialog(pick(texts::session::LinkLeadsOut, language(), {link}),
                                             MessageKind::Error, language(), mbOK);
    });
}

Session::~Session() {
    setLinkRefusalReporter(nullptr);
    clearContainedRoots();
    // The engine refers to the page saving and the cache: it goes first.
    m_engine.reset();
    // The rendering browser ends with the run.
    m_renderer.reset();
}

std::optional<int> Session::startUp(const CommandLine& line) {
    Dialogs& dialogs = m_services.dialogs;
    try {
        switch (line.mode) {
            case StartMode::Install:
            case StartMode::InstallGerman:
            case StartMode::Uninstall:
                return runInstallMode(line.mode);
            default:
                break;
        }
        switch (loadConfigurationForRun(line, state, settings, store, fileTypes, dialogs, m_hooks.startup)) {
            case StartupStep::EndProgram: return 1;
            case StartupStep::MissingConfiguration:
            case StartupStep::UnusableDirectory: return 2;
            case StartupStep::Continue: break;
        }
        if (!lockDownloadDir()) return 2;
        buildEngine();
        permanentLinks.load();
        if (!line.reportSwitch) {
            state.ListDir = state.DownloadDir;
            // The permanent links run once a day, unless the run was started for configuring.
            if (!state.StartedForConfiguration && !permanentLinks.empty() && permanentRunDue(state.DownloadDir))
                processpermanenttodolist1Click(PermanentSender::Start);
            startupTodoCheck();
        }
        m_cache->load();
        // The report mode writes the waiting records, builds the pages, shows them and ends.
        if (line.reportSwitch) return showreport1Click(false, true) ? 0 : 1;
        if (m_hooks.showMainWindow) m_hooks.showMainWindow();
        return std::nullopt;
    } catch (const std::exception&) {
        dialogs.ShowMessageDialog(pick(texts::StartupFailed, language()), MessageKind::Error, language(), mbOK);
        return 1;
    }
}

int Session::runInstallMode(StartMode mode) {
    // The uninstallation speaks the language of the user's settings.
    if (mode == StartMode::Uninstall) loadUserSettings(settings, store);
    const char languageFlag = mode == StartMode::InstallGerman ? 'g' : mode == StartMode::Install ? 'e' : language();
    const QString running = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const std::string programDir = ProgramDir();
    // The headless installation records the desktop's browser as the windows' does.
    auto associatedProgram = m_hooks.associatedProgram;
    if (!associatedProgram) associatedProgram = [](const std::string& extension) { return GetAssociatedProgram(extension); };
    InstallContext context{m_services.dialogs, m_services.shell, languageFlag, programDir,
                           programDir + (running.isEmpty() ? std::string("Pagoro") : fileNamePart(running.toStdString())),
                           std::move(associatedProgram)};
    return mode == StartMode::Uninstall ? runUninstallation(context) : runInstallation(context);
}

void Session::buildEngine() {
    m_multi = std::make_unique<CurlMulti>();
    m_cache = std::make_unique<DownloadCache>(state.DownloadDir, settings);
    m_engine = std::make_unique<DownloadEngine>(settings, *m_multi, *m_cache, m_services.shell, m_services.observer,
                                                state.openedDirectories);
    m_engine->setConfigFileName(state.ConfigFileName);
    // The password of anonymous FTP logins is an e-mail address the user may set in the store.
    m_engine->setAnonymousPassword(
        store.read(UserStore::ConfigSection, "AnonymousFtpPassword", m_engine->anonymousPassword()));
    m_engine->showReport = [this] {
        if (m_hooks.showReport)
            m_hooks.showReport();
        else
            showreport1Click(false, true);
    };
    m_engine->closeMainWindow = [this] {
        if (m_hooks.closeMainWindow) m_hooks.closeMainWindow();
    };

    m_pageSaving = std::make_unique<PageSavingContext>(
        PageSavingContext{settings, m_services.dialogs, *m_engine});
    m_pageSaving->selectedPatterns = [this] { return fileTypes.SelectedPatterns(); };
    m_pageSaving->frames = m_services.frames;
    m_pageSaving->getPassword = m_hooks.getPassword;
    m_pageSaving->later = m_hooks.later;
    m_pageSaving->reportSavedFile = [this](const std::string& path) { reportSavedFile(path); };
    m_pageSaving->copies = &m_importCopies;
    m_importCopies.setBookRefusal([this](const std::string& book, const std::string&) {
        m_services.dialogs.ShowMessageDialog(pick(texts::session::AddressBookRefused, language(), {book}),
                                             MessageKind::Warning, language(), mbOK);
    });
    m_engine->setPageSaving(m_pageSaving.get());
    // Pages built by scripts are drawn in a private headless browser, started at the first such page.
    m_renderer = std::make_unique<ChromiumRenderer>(
        [this] { return renderBrowserProgram(settings.text(Setting::Browser)); },
        [this](const std::string& text) { m_services.observer.runNote(text); },
        [this] { return settings.languageFlag(); });
    // An import from the running browser may be drawn there, with the user's session.
    m_renderer->setRunningBrowser([this]() -> std::optional<DebugAddress> {
        if (!settings.boolean(Setting::RenderInBrowser) || !settings.boolean(Setting::BrowserImport) ||
            !m_services.browser.asksRunningBrowser())
            return std::nullopt;
        return loopbackDebugAddress(settings.text(Setting::BrowserDebugAddress));
    });
    m_engine->setRenderer(m_renderer.get());

    m_imports = std::make_unique<ImportContext>(ImportContext{settings, m_services.dialogs, m_services.shell,
                                                              *m_pageSaving, m_services.browser, state.importFinished,
                                                              state.openedDirectories});
    ImportContext& imports = *m_imports;
    imports.DownloadDir = state.DownloadDir;
    imports.DataDir = state.DataDir;
    imports.ConfigFileName = state.ConfigFileName;
    imports.reportImportLine = [this](const std::string& record) {
        state.reportLists.PendingImportLines.push_back(record);
    };
    imports.reportFile = [this](const std::string& path) { reportSavedFile(path); };
    imports.bringToFront = m_hooks.bringToFront;
    imports.enableImportButton = m_hooks.enableImportButton;
    imports.clearAutoClose = m_hooks.clearAutoClose;
    imports.later = m_hooks.later;
    imports.getPassword = m_hooks.getPassword;
    imports.enterAddress = m_hooks.enterAddress;
    imports.showBrowserSettings = m_hooks.showBrowserSettings;
    // An import from the user's browser brings its session: the engine's transfers share one store.
    imports.takeBrowserCookies = [this](const std::vector<BrowserCookie>& cookies) { m_multi->addBrowserCookies(cookies); };
    // Cleaning the import log takes the windows away as a report does.
    imports.enableWindows = m_hooks.setWindowsEnabled;
}

void Session::startupTodoCheck() {
    DownloadEngine& engine = *m_engine;
    engine.TodoCount = 0;
    takeInterruptedImports();
    if (!std::filesystem::exists(todoFile())) return;
    const std::size_t usable = setAsideRefusedTodoLines();
    if (usable == 0) {
        engine.updatetitle();
        return;
    }
    state.TodoFilePending = true;
    engine.TodoCount = static_cast<int>(usable);
    engine.updatetitle();
    if (!state.StartedForConfiguration) {
        const std::string question = pick(texts::TodoFilesAtStart, language(),
                                          {std::to_string(engine.TodoCount), fileNamePart(state.ConfigFileName)});
        if (m_services.dialogs.ShowMessageDialog(question, MessageKind::Confirmation, language(), mbYes | mbNo) ==
            DialogResult::Yes) {
            for (std::string& line : withOpenedLogins(takeTodoFile())) {
                engine.DownloadQueue.push_back(std::move(line));
                --engine.TodoCount;
                ++engine.TotalCount;
            }
            state.TodoFilePending = false;
            engine.loadlist();
        }
    }
    engine.updatetitle();
}

void Session::takeInterruptedImports() {
    InterruptedImports interrupted = InterruptedImports::find(state.DownloadDir);
    if (interrupted.lines().empty()) {
        interrupted.taken();  // books of killed runs that had nothing left to fetch
        return;
    }
    std::string lines;
    for (const std::string& line : interrupted.lines()) lines += line + "\r\n";
    if (!forceDirectories(state.ListDir) || !appendFileAtomically(todoFile(), lines, nullptr)) return;
    interrupted.taken();
    m_services.observer.runNote(
        pick(texts::session::InterruptedImportLines, language(), {std::to_string(interrupted.lines().size())}));
}

void Session::processtodolist1Click() {
    DownloadEngine& engine = *m_engine;
    if (!engine.TodoList.empty()) {
        for (std::string& line : engine.TodoList) {
            engine.DownloadQueue.push_back(std::move(line));
            --engine.TodoCount;
            ++engine.TotalCount;
        }
        engine.TodoList.clear();
        engine.HaltNewTransfers = false;
        engine.updatetitle();
        engine.loadlist();
    } else if (!m_takenTodo && std::filesystem::exists(todoFile())) {
        for (std::string& line : withOpenedLogins(takeTodoFile())) {
            engine.DownloadQueue.push_back(std::move(line));
            ++engine.TotalCount;
            --engine.TodoCount;
        }
        state.TodoFilePending = false;
        engine.updatetitle();
        engine.loadlist();
    }
}

void Session::cleartodolist1Click() {
    DownloadEngine& engine = *m_engine;
    const std::string question = pick(texts::ReallyClearTodoList, language(), {std::to_string(engine.TodoCount)});
    if (m_services.dialogs.ShowMessageDialog(question, MessageKind::Warning, language(), mbOK | mbCancel) !=
        DialogResult::OK)
        return;
    if (!engine.TodoList.empty()) {
        engine.TodoCount -= static_cast<int>(engine.TodoList.size());
        engine.TodoList.clear();
        engine.updatetitle();
    } else if (!m_takenTodo && std::filesystem::exists(todoFile())) {
        const SortedTodoLines lines = readTodoFile(todoFile(), state.ListDir);
        engine.TodoCount -= static_cast<int>(lines.usable.size());
        // Lines that could not be set aside are never deleted with the list.
        if (lines.refused.empty())
            removeFile(todoFile());
        else
            replaceFileAtomically(todoFile(), joinedLines(lines.refused), nullptr);
        state.TodoFilePending = false;
        engine.updatetitle();
    }
}

bool Session::todoCommandsEnabled() const { return (m_engine && !m_engine->TodoList.empty()) || state.TodoFilePending; }

bool Session::FormCloseQuery() {
    if (!m_engine) return true;
    DownloadEngine& engine = *m_engine;
    Dialogs& dialogs = m_services.dialogs;
    const auto ask = [&](const BilingualText& text) {
        dialogs.options.NoCaption = pick(texts::DeleteListButton, language());
        dialogs.options.YesCaption = pick(texts::SaveListButton, language());
        return dialogs.ShowMessageDialog(pick(text, language()), MessageKind::Confirmation, language(),
                                         mbCancel | mbNo | mbYes);
    };
    try {
        if (!engine.DownloadQueue.empty()) {
            const DialogResult answer = ask(texts::QueuedFilesAtClose);
            if (answer == DialogResult::Yes) {
                engine.putQueueAside();
                engine.HaltNewTransfers = true;
                return false;
            }
            if (answer != DialogResult::No) return false;
            engine.HaltNewTransfers = true;
            return true;
        }
        if (engine.ActiveConnections() > 0) {
            const DialogResult answer = ask(texts::LoadingFilesAtClose);
            if (answer != DialogResult::Yes && answer != DialogResult::No) return false;
            engine.HaltNewTransfers = true;
            if (answer == DialogResult::Yes) {
                for (int n = 1; n <= DownloadEngine::SlotCount; ++n) {
                    const ConnectionSlot* slot = engine.slot(n);
                    TDownload* record = engine.record(n);
                    if (!slot || !slot->busy || !slot->http || !record) continue;
                    engine.TodoList.push_back(httpTodoRecord(*record));
                    record->Status = dsCancelled;
                    slot->http->abort();
                }
            }
            return true;
        }
        return true;
    } catch (const std::exception&) {
        return true;
    }
}

void Session::FormClose() {
    if (!m_engine) return;
    DownloadEngine& engine = *m_engine;
    // Imports cut short by the close still get their pages pointed at what arrived.
    try {
        finishImports(*m_pageSaving);
    } catch (const std::exception&) {
    }
    try {
        m_cache->cleanUpAtClose(&m_services.dialogs, language());
    } catch (const std::exception&) {
    }
    try {
        std::string lines;
        // A line whose password cannot be protected is not written at all: without its login it
        // would fetch the wrong thing later, and in the clear it would give the password away.
        int unprotected = 0;
        for (const std::string& line : engine.TodoList) {
            if (const auto stored = protectedLoginLine(line))
                lines += *stored + "\r\n";
            else
                ++unprotected;
        }
        if (unprotected > 0) {
            m_loginsUnprotected = true;
            m_services.dialogs.ShowMessageDialog(
                pick(texts::session::TodoLoginsUnprotected, language(),
                     {std::to_string(unprotected), ConfigHome() + "pagoro/key"}),
                MessageKind::Error, language(), mbOK);
        }
        // The lines this run took from the file are done, or back in TodoList: they leave it now,
        // together with the writing of TodoList when both concern the same file.
        if (m_takenTodo) {
            const std::string taken = todoFile();
            const std::string now = readWholeFile(taken).value_or(std::string());
            // Lines another run added since stay; a file changed otherwise is left as it is.
            std::string rest =
                now.starts_with(*m_takenTodo) ? m_keptTodo + now.substr(m_takenTodo->size()) : now;
            const bool together = state.ListDir == state.DownloadDir ||
                                  (!ShortFilename(state.ListDir).empty() &&
                                   ShortFilename(state.ListDir) == ShortFilename(state.DownloadDir));
            if (together) rest += lines;
            const bool released =
                nonEmptyLines(rest).empty() ? removeFile(taken) : replaceFileAtomically(taken, rest, nullptr);
            if (released) {
                m_takenTodo.reset();
                m_keptTodo.clear();
                if (together) engine.TodoList.clear();
            }
        }
        if (!engine.TodoList.empty() &&
            (lines.empty() || (forceDirectories(state.DownloadDir) &&
                               appendFileAtomically(state.DownloadDir + "todo.lst", lines, nullptr))))
            engine.TodoList.clear();
    } catch (const std::exception&) {
    }
    try {
        savereportlists();
    } catch (const std::exception&) {
    }
}

void Session::reportSavedFile(const std::string& path) {
    std::vector<std::string>& stale = state.reportLists.StaleReportFiles;
    // A slide show named itself is out of date as it is; any other file is never deleted, only the
    // day page of its day directory and the nearest slide show above it.
    if (path.ends_with("/PagoroSL.htm")) {
        stale.push_back(path);
        m_nearestSlideShow.clear();
        return;
    }
    const auto add = [&stale](const std::string& page) {
        if (!page.empty() && std::find(stale.begin(), stale.end(), page) == stale.end()) stale.push_back(page);
    };
    // Below the download directory as the run names it, the day page and the slide shows follow
    // from the text of the path: a mirror reports every file, and resolving each one's canonical
    // form cost a good part of the run. Other paths go the long way.
    const std::string& base = state.DownloadDir;
    if (!base.ends_with('/') || !path.starts_with(base) || path.find("/..") != std::string::npos ||
        path.find("//", base.size() - 1) != std::string::npos) {
        add(reportfile(path, base));
        add(FollowParentFile(path, "PagoroSL.htm", base));
        return;
    }
    std::error_code error;
    const std::size_t dayEnd = path.find('/', base.size());
    if (dayEnd == std::string::npos || !std::filesystem::exists(path, error)) return;
    add(path.substr(0, dayEnd) + "/report.htm");
    // The nearest slide show from the file's directory up to its day directory.
    add(nearestSlideShow(directoryPart(path), dayEnd));
}

// The slide show in the directory, or else the nearest one above it down to the day directory
// (which ends at dayEnd); every directory on the way is looked at once per run.
const std::string& Session::nearestSlideShow(const std::string& directory, std::size_t dayEnd) {
    const auto known = m_nearestSlideShow.find(directory);
    if (known != m_nearestSlideShow.end()) return known->second;
    std::string nearest;
    std::error_code error;
    if (directory.size() <= dayEnd) {
        // above the day directory nothing is searched
    } else if (std::filesystem::is_regular_file(directory + "PagoroSL.htm", error)) {
        nearest = directory + "PagoroSL.htm";
    } else {
        nearest = nearestSlideShow(directoryPart(directory.substr(0, directory.size() - 1)), dayEnd);
    }
    return m_nearestSlideShow.emplace(directory, std::move(nearest)).first->second;
}

void Session::fillReportContext(ReportContext& context, bool& pagesConnected) {
    context.DownloadDir = state.DownloadDir;
    context.ProgramDir = state.ProgramDir;
    context.DataDir = state.DataDir;
    context.ConfigFileName = state.ConfigFileName;
    context.LanguageFlag = language();
    context.Group = settings.text(Setting::Group);
    context.CgiToHTML = settings.boolean(Setting::CgiToHTML);
    context.dialogs = &m_services.dialogs;
    context.processEvents = [] { QCoreApplication::processEvents(); };
    if (!pagesConnected) {
        connectReportPages(context, settings, m_services.dialogs);
        pagesConnected = true;
    }
}

ReportContext& Session::reportContext() {
    fillReportContext(m_reportContext, m_reportPagesConnected);
    return m_reportContext;
}

std::string Session::savereportlists() { return pagoro::savereportlists(state.reportLists, reportContext()); }

bool Session::generateReport(bool inspectAll, bool confirm) {
    ReportPageContext pages{reportContext(), settings, m_services.dialogs};
    pages.PermanentList = permanentLinks.entries();
    pages.SelectedPatterns = fileTypes.SelectedPatterns();
    pages.windowsEnabled = m_hooks.windowsEnabled;
    pages.setWindowsEnabled = m_hooks.setWindowsEnabled;
    const bool made = reportcreator(inspectAll, state.DownloadDir, confirm, pages);
    m_nearestSlideShow.clear();  // the report may have made or removed slide shows
    return made;
}

bool Session::showreport1Click(bool inspectAll, bool open, ReportKeys keys) {
    savereportlists();
    if (!generateReport(inspectAll, true)) return false;
    if (!open) return true;
    const std::string page = state.DownloadDir + "all.htm";
    if (m_hooks.presentReport)
        m_hooks.presentReport(page);
    else
        showreport(page, settings, m_services.shell, keys);
    return true;
}

std::size_t Session::processpermanenttodolist1Click(PermanentSender sender, const std::vector<std::size_t>& rows) {
    if (!m_engine) return 0;
    PermanentRunContext context{permanentLinks,          *m_engine, m_services.dialogs, state.reportLists, settings,
                                state.DownloadDir,       m_hooks.bringToFront,          m_hooks.clearAutoClose};
    return pagoro::processpermanenttodolist1Click(context, sender, rows);
}

std::vector<std::string> Session::takeTodoFile() {
    m_takenTodo = readWholeFile(todoFile()).value_or(std::string());
    SortedTodoLines lines = sortTodoLines(*m_takenTodo, state.ListDir);
    m_keptTodo = joinedLines(lines.refused);
    return std::move(lines.usable);
}

std::vector<std::string> Session::withOpenedLogins(const std::vector<std::string>& lines) {
    std::vector<std::string> opened;
    std::string named;
    std::size_t damagedCount = 0;
    for (const std::string& line : lines) {
        bool damaged = false;
        std::string plain = withPlainLogin(line, &damaged);
        if (!damaged) {
            opened.push_back(std::move(plain));
            continue;
        }
        m_keptTodo += line + "\r\n";
        if (++damagedCount > 5) continue;  // the message names the first few
        if (!named.empty()) named += ", ";
        named += pick(texts::session::TodoLoginLine, language(),
                      {std::to_string(lineNumberOf(m_takenTodo.value_or(std::string()), line)),
                       displayURL(readQueueRecord(line).address)});
    }
    if (damagedCount > 5) named += ", ...";
    if (damagedCount > 0)
        m_services.dialogs.ShowMessageDialog(
            pick(texts::session::TodoLoginsUnreadable, language(), {std::to_string(damagedCount), todoFile(), named}),
            MessageKind::Warning, language(), mbOK);
    return opened;
}

std::size_t Session::setAsideRefusedTodoLines() {
    const std::string list = todoFile();
    const SortedTodoLines lines = readTodoFile(list, state.ListDir);
    if (lines.refused.empty()) return lines.usable.size();
    const std::string bad = state.ListDir + "todo.bad";
    const bool moved =
        appendFileAtomically(bad, joinedLines(lines.refused), nullptr) &&
        (lines.usable.empty() ? removeFile(list) : replaceFileAtomically(list, joinedLines(lines.usable), nullptr));
    std::string reasons;
    for (const TodoLineFault fault : lines.faults) {
        if (!reasons.empty()) reasons += ", ";
        reasons += pick(faultText(fault), language());
    }
    m_services.dialogs.ShowMessageDialog(
        pick(moved ? texts::session::TodoLinesMoved : texts::session::TodoLinesKept, language(),
             {std::to_string(lines.refused.size()), list, reasons, bad}),
        MessageKind::Warning, language(), mbOK);
    return lines.usable.size();
}

bool Session::lockDownloadDir() {
    // Without a directory of its own (the configuration window opened for a new configuration) the
    // run gets its lock when one is chosen.
    addContainedRoot(state.DownloadDir);
    if (!settings.text(Setting::Dir).empty()) {
        DirectoryLock lock;
        switch (lock.acquire(state.DownloadDir, downloadDirWait)) {
            case DirectoryLock::Outcome::Held:
                m_locks.push_back(std::move(lock));
                break;
            case DirectoryLock::Outcome::Busy:
                m_services.dialogs.ShowMessageDialog(
                    pick(texts::session::DownloadDirInUse, language(), {state.DownloadDir}), MessageKind::Error,
                    language(), mbOK);
                return false;
            case DirectoryLock::Outcome::Unavailable:
                // No lock file could be made or locked there (a read-only directory, a file system
                // without locks): the run goes on without one.
                break;
        }
    }
    settings.subscribe([this](Setting setting) {
        if (setting == Setting::Dir) followDownloadDir();
    });
    return true;
}

// The configuration window changed the download directory. The locks held stay: transfers under way,
// the cache and the lines taken from the to-do list still write into the directory of the start.
void Session::followDownloadDir() {
    std::string directory = settings.text(Setting::Dir);
    if (directory.empty()) return;
    if (directory.back() != '/') directory += '/';
    addContainedRoot(directory);
    const std::string canonical = ShortFilename(directory);
    for (const DirectoryLock& held : m_locks)
        if (held.directory() == directory || (!canonical.empty() && ShortFilename(held.directory()) == canonical))
            return;
    // A directory that does not exist yet is left alone (a name being typed is no place to create
    // one); no run can be working there.
    DirectoryLock lock;
    const DirectoryLock::Outcome outcome = lock.acquire(directory, std::chrono::milliseconds(0), false);
    if (outcome == DirectoryLock::Outcome::Held) m_locks.push_back(std::move(lock));
    if (outcome != DirectoryLock::Outcome::Busy) return;
    // Another run writes there: the choice is taken back once whoever made it has finished with it.
    const std::string previous = state.DownloadDir;
    m_services.dialogs.ShowMessageDialog(pick(texts::session::ChosenDirInUse, language(), {directory, previous}),
                                         MessageKind::Warning, language(), mbOK);
    QTimer::singleShot(0, m_calls.get(), [this, previous] {
        state.DownloadDir = previous;
        if (m_imports) m_imports->DownloadDir = previous;
        settings.setText(Setting::Dir, previous);
    });
}

}  // namespace pagoro
