#include "ui/WindowsRun.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "app/Session.h"
#include "browser/DesktopBrowser.h"
#include "config/ConfigSettings.h"
#include "config/LoadConfiguration.h"
#include "config/SaveConfiguration.h"
#include "text/StringHelpers.h"
#include "ui/ConfigWindow.h"
#include "ui/DesktopShell.h"
#include "ui/FrameChooserDialog.h"
#include "ui/FilesWindows.h"
#include "ui/HelpPages.h"
#include "ui/LinkEditor.h"
#include "ui/LoginDialog.h"
#include "links/LinksTexts.h"
#include "ui/PermanentLinksWindow.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowGeometry.h"
#include "ui/MessageDialog.h"
#include "ui/PageLoadingBox.h"
#include "ui/WidgetDialogs.h"

namespace pagoro {
namespace {

QRect screenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

// A window's height with its frame. A window not shown yet has no frame to tell; the height of a
// title bar stands in for it then, so the first placement is close. Once shown, the frame is what
// the window manager reports (nothing until it has framed the window, when the windows are placed
// again).
int framedHeight(const QWidget& window) {
    if (window.isVisible()) return window.frameGeometry().height();
    return window.height() + QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

}  // namespace

WindowsRun::WindowsRun(CommandLine line, Dialogs* dialogs) : m_line(std::move(line)), m_dialogs(dialogs) {
    // The main window comes first; it stays hidden and disabled until the start-up is complete.
    m_mainWindow = std::make_unique<MainWindow>();
    m_mainWindow->setEnabled(false);
    m_languages.add(m_mainWindow.get());

    // The other windows that exist so far, in their order; the language switch tells them in it.
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<WidgetDialogs>();
        m_dialogs = m_ownDialogs.get();
    }
    // The user's browser: imports ask it for its page, reports and help are shown in it. It works
    // with the run's settings once the run exists.
    m_browser = std::make_unique<DesktopBrowser>(*m_dialogs);
    m_shell = std::make_unique<DesktopShell>(*m_browser);
    m_pageBox = std::make_unique<PageLoadingBox>(*m_dialogs);
    m_languages.add(m_pageBox.get());
    if (m_ownDialogs) m_languages.add(&m_ownDialogs->form());
    m_frames = std::make_unique<FrameChooserDialog>();
    m_languages.add(m_frames.get());

    m_login = std::make_unique<LoginDialog>();
    m_languages.add(m_login.get());

    SessionHooks hooks = m_mainWindow->sessionHooks();
    hooks.startup.captionChanged = [this](const std::string& caption, const std::string& title) {
        configurationFileNamed(caption, title);
    };
    hooks.startup.showDirectoryPage = [this] { m_configuration->showDirectoryPage(); };
    hooks.startup.showConfigurationWindow = [this] { showConfigurationBelow(); };
    hooks.showMainWindow = [this] { showMainWindow(); };
    hooks.showBrowserSettings = [this] { m_configuration->showBrowserPage(); };
    // "use login/password": the login dialog asks for the address's server.
    hooks.getPassword = [this](std::string_view url) { return getPassword(url, *m_login); };
    // The installation records the desktop's browser.
    m_session = std::make_unique<Session>(
        SessionServices{*m_dialogs, *m_shell, *m_mainWindow, *m_browser, m_frames.get()}, std::move(hooks));
    m_browser->useSettings(m_session->settings);
    m_pageBox->setSettings(&m_session->settings);
    m_pageBox->setMainWindow(m_mainWindow.get());
    m_pageBox->bringToFront = [this] {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    };
    m_help = std::make_unique<HelpPages>(*m_shell);
    createPermanentLinksWindows();
    // The file manager with its rename dialog, the export window with its search dialog.
    m_files = std::make_unique<FilesWindows>(*m_session, *m_dialogs, *m_shell, *m_mainWindow, m_languages,
                                             [this]() -> QWidget* { return m_configuration.get(); });

    // The configuration window comes last.
    ConfigWindowHooks configurationHooks;
    configurationHooks.mainWindowGeometry = [this] {
        const QWidget& main = *m_mainWindow;
        return WindowGeometry{main.width(), main.y(), main.x()};
    };
    configurationHooks.showExport = [this] { m_files->showExport(); };
    configurationHooks.writePermanentList = [this](IniFile& file) { m_session->permanentLinks.writeTo(file); };
    configurationHooks.configurationFileChanged = [this](const std::string& file) {
        configurationFileNamed(fileNamePart(file), fileNamePart(file));
    };
    m_configuration =
        std::make_unique<ConfigWindow>(*m_session, *m_dialogs, *m_help, m_languages, std::move(configurationHooks));

    MainWindowHooks windowHooks;
    windowHooks.configurationWindow = m_configuration.get();
    windowHooks.showConfiguration = [this] { m_configuration->showCentred(); };
    windowHooks.report = [this](bool onlyNewFiles, bool show, bool newWindow) {
        return m_session->showreport1Click(!onlyNewFiles, show, ReportKeys{false, newWindow});
    };
    windowHooks.openHelp = [this](int context) {
        m_help->showHelp(context, m_session->settings.languageFlag());
    };
    windowHooks.permanentListNotEmpty = [this] { return !m_session->permanentLinks.empty(); };
    windowHooks.showPermanentLinks = [this] { showPermanentLinks(); };
    windowHooks.processPermanentTodoList = [this] {
        m_session->processpermanenttodolist1Click(PermanentSender::Menu);
    };
    windowHooks.clearLinkList = [this] { m_permanentLinks->refreshRows(); };
    windowHooks.saveChangedSettings = [this] {
        return SaveChangesQuery(m_session->settings, m_session->fileTypes, m_session->store, *m_dialogs,
                                m_session->state.ConfigFileName, [this] { return m_configuration->SaveCfgClick(); });
    };

    m_files->setMainWindowHooks(windowHooks);
    m_mainWindow->attach(*m_session, std::move(windowHooks));
    m_mainWindow->onClosed = [] { QCoreApplication::quit(); };
}

WindowsRun::~WindowsRun() {
    // The windows stop listening to the run before it ends.
    m_configuration.reset();
    m_files.reset();
    m_permanentLinks.reset();
    m_linkEditor.reset();
    if (m_mainWindow) m_mainWindow->detach();
    m_session.reset();
}

// The permanent links window and its link editor, on the run's permanent links list.
void WindowsRun::createPermanentLinksWindows() {
    PermanentLinks& links = m_session->permanentLinks;
    const auto help = [this](int context) { m_help->showHelp(context, m_session->settings.languageFlag()); };
    m_login->openHelp = help;
    m_linkEditor = std::make_unique<LinkEditor>(links, *m_dialogs);
    m_linkEditor->hooks.openAddress = [this](const std::string& address) { m_shell->openPage(address, false); };
    m_linkEditor->hooks.openHelp = help;
    PermanentLinksHooks hooks;
    hooks.process = [this](const std::vector<std::size_t>& rows) {
        m_session->processpermanenttodolist1Click(PermanentSender::ListWindow, rows);
    };
    hooks.newEntryDefaults = [this] {
        const ConfigSettings& settings = m_session->settings;
        return NewEntryDefaults{settings.boolean(Setting::CheckModified), settings.boolean(Setting::Overwrite),
                                settings.boolean(Setting::SaveDateDir), m_session->state.DownloadDir};
    };
    hooks.openHelp = help;
    m_permanentLinks = std::make_unique<PermanentLinksWindow>(links, *m_linkEditor, *m_dialogs, std::move(hooks));
    m_languages.add(m_permanentLinks.get());
    m_languages.add(m_linkEditor.get());
    links.writeFailed = [this](const std::string& error) {
        const char language = m_session->settings.languageFlag();
        m_dialogs->ShowMessageDialog(pick(texts::links::ListNotWritten, language, {error}), MessageKind::Error,
                                     language, mbOK);
    };
}

// "permanent links": the list read again from the configuration and shown. While the editor is
// open on an entry, the two windows only come to the front: reading the list again would take
// back an entry added for the editor.
void WindowsRun::showPermanentLinks() {
    if (m_linkEditor->isVisible()) {
        m_permanentLinks->show();
        m_linkEditor->raise();
        m_linkEditor->activateWindow();
        return;
    }
    m_session->permanentLinks.load();
    m_permanentLinks->showList();
}

std::optional<int> WindowsRun::startUp() {
    m_mainWindow->hide();
    m_mainWindow->setEnabled(false);
    const auto ended = m_session->startUp(m_line);
    // The browser and the language belong to the user, not to a configuration: from the end of
    // the start-up on they are kept as soon as they change, so no close loses them.
    if (!ended) {
        m_session->settings.subscribe([this](Setting changed) {
            if (isUserSetting(changed)) writeUserSetting(m_session->settings, m_session->store, changed);
        });
    }
    return ended;
}

int WindowsRun::exec() {
    return QApplication::exec();
}

void WindowsRun::configurationFileNamed(const std::string& caption, const std::string& title) {
    m_mainWindow->setWindowTitle(QString::fromStdString(caption));
    m_mainWindow->setApplicationTitle(QString::fromStdString(title));
}

// The main window's place, once the settings are read: a saved position kept on the screen, or
// the left edge of the screen (a report-only run never shows it).
void WindowsRun::placeMainWindow() {
    if (m_placed) return;
    m_placed = true;
    MainWindow& main = *m_mainWindow;
    const ConfigSettings& settings = m_session->settings;
    const QRect screen = screenArea();
    if (settings.boolean(Setting::SavePos)) {
        const WindowSpot spot =
            savedPosition(settings.storedWidth, settings.storedTop, settings.storedLeft, main.width(),
                          main.y(), main.frameGeometry().height(), screen.width(), screen.height());
        main.resize(spot.width, main.height());
        main.move(spot.left, spot.top);
    } else if (!m_line.reportSwitch) {
        main.move(0, main.y());
    }
}

// "/config": the configuration window directly below the main window.
void WindowsRun::showConfigurationBelow() {
    placeMainWindow();
    stackConfiguration();
    m_configuration->show();
    m_configuration->raise();
}

// Both windows move up together when the configuration window would reach past the bottom of
// the screen. The frames of windows never shown are not known yet, so this is done again once
// the main window is on the screen, from the place the main window had before it moved up (unless
// someone else has moved it since).
void WindowsRun::stackConfiguration() {
    MainWindow& main = *m_mainWindow;
    ConfigWindow& configuration = *m_configuration;
    const QRect mainFrame = main.frameGeometry();
    if (!m_stackedFrom || mainFrame.top() != m_stackedMainTop) m_stackedFrom = mainFrame.top();
    const StackedWindows placed = configurationBelow(mainFrame.left(), *m_stackedFrom, framedHeight(main),
                                                     framedHeight(configuration), screenArea().height());
    m_stackedMainTop = placed.mainTop;
    if (placed.mainTop != mainFrame.top()) main.move(mainFrame.left(), placed.mainTop);
    if (configuration.frameGeometry().topLeft() != QPoint(placed.configLeft, placed.configTop))
        configuration.move(placed.configLeft, placed.configTop);
}

// The frames become known only after the windows are shown, when the window manager has put them
// around the windows (and moved the windows to make room): the placement follows for a while.
void WindowsRun::keepStackedWhileFramed() {
    if (!m_stackingWatch) {
        m_stackingWatch = std::make_unique<StackingWatch>(*this);
        m_mainWindow->installEventFilter(m_stackingWatch.get());
        m_configuration->installEventFilter(m_stackingWatch.get());
    }
    m_stackingWatch->since.start();
}

bool WindowsRun::StackingWatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && !m_pending &&
        since.isValid() && since.elapsed() < FramingMs) {
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            if (m_run.m_configuration && m_run.m_configuration->isVisible()) m_run.stackConfiguration();
        });
    }
    return QObject::eventFilter(watched, event);
}

void WindowsRun::showMainWindow() {
    placeMainWindow();
    m_mainWindow->show();
    m_mainWindow->setEnabled(true);
    if (m_line.configSwitch && m_configuration->isVisible()) {
        keepStackedWhileFramed();
        QTimer::singleShot(0, m_mainWindow.get(), [this] { stackConfiguration(); });
    }
}

int runWindows(int& argc, char** argv, const CommandLine& line) {
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName("Pagoro");
    // Only the main window ends the program, whichever window closes last.
    QApplication::setQuitOnLastWindowClosed(false);
    WindowsRun run(line);
    if (const auto ended = run.startUp()) return *ended;
    return run.exec();
}

}  // namespace pagoro
