// The configuration window's own actions: language, download directory, saving, proxies, the
// import log, the browser program and where the window shows itself.

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <filesystem>

#include "app/Session.h"
#include "config/LoadConfiguration.h"
#include "engine/DownloadEngine.h"
#include "import/ImportLog.h"
#include "platform/AssociatedProgram.h"
#include "ui/ConfigWindow.h"
#include "ui/ConfigWindowControls.h"
#include "ui/ConfigWindowTexts.h"

namespace pagoro {
namespace {

// The error_code overload does not throw; a path that cannot be examined counts as missing.
bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// Compares the first position with the end iterator, so at most the start of the folder is read.
// An empty, missing or unreadable directory gives false.
bool holdsAnything(const std::string& directory) {
    std::error_code error;
    const std::filesystem::directory_iterator entries(directory, error);
    return !error && entries != std::filesystem::directory_iterator();
}

// Centres the frame, title bar included, since move() places the frame's corner. On an available
// area of 1920 by 1040 at 0,0, a 600 by 400 frame lands at 660,320.
void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

// showNormal also restores a minimised window; raise and activateWindow then bring it to the front
// and ask for the keyboard.
void bringUp(QWidget& window) {
    window.showNormal();
    window.raise();
    window.activateWindow();
}

}  // namespace

// SaveCfgClick hands this out as a hook. The page is turned first, because a field on a hidden tab
// cannot take the focus.
void ConfigWindow::showDirectoryPage() {
    m_ui->PageControl2->setCurrentWidget(m_ui->savePage);
    centreOnScreen(*this);
    bringUp(*this);
    m_ui->verzeichnisedit->setFocus();
}

void ConfigWindow::showBrowserPage() {
    m_ui->PageControl2->setCurrentWidget(m_ui->importPage);
    centreOnScreen(*this);
    bringUp(*this);
    m_ui->BrowserEdit->setFocus();
}

void ConfigWindow::showCentred() {
    centreOnScreen(*this);
    bringUp(*this);
}

// QRect::bottom() is the last row inside the frame, hence the + 1: a top of 100 and a height of
// 300 give bottom 399 and a start at 400.
void ConfigWindow::showBelow(const QWidget& mainWindow) {
    move(mainWindow.frameGeometry().left(), mainWindow.frameGeometry().bottom() + 1);
    bringUp(*this);
}

void ConfigWindow::LanguageGroupClick(int item) {
    // The settings listener puts every window into the language; the user store gets it at the next save.
    m_session.settings.setText(Setting::Language, item == 1 ? "g" : "e");
}

// Before a run has started there is just the session state to update; a started run keeps its own
// copy in imports(), which must follow.
void ConfigWindow::setDownloadDir(const std::string& directory) {
    m_session.state.DownloadDir = directory;
    if (m_session.started()) m_session.imports().DownloadDir = directory;
}

void ConfigWindow::verzeichniseditExit() {
    std::string directory = m_ui->verzeichnisedit->text().toStdString();
    // An emptied field leaves the download directory as it was.
    if (directory.empty()) return;
    // File names are appended directly, as in directory + "import.log", so the slash must be
    // there: "/tmp/x" becomes "/tmp/x/".
    if (directory.back() != '/') directory += '/';
    m_session.settings.setText(Setting::Dir, directory);
    setDownloadDir(directory);
}

// The chooser opens at the current directory, or at "/" if that is gone; cancelling changes
// nothing. A folder with import.log or all.htm also holds something, so that test comes first and
// one warning appears, not two.
void ConfigWindow::BitBtn2Click() {
    const std::string current = m_session.settings.text(Setting::Dir);
    const auto chosen = m_dialogs.chooseDirectory(
        {pick(configtexts::DirectoryChooserTitle, m_language), exists(current) ? current : "/", "", ""});
    if (!chosen || chosen->empty()) return;
    std::string directory = *chosen;
    if (directory.back() != '/') directory += '/';

    // The warnings only inform: the folder is taken either way.
    if (exists(directory + "import.log") || exists(directory + "all.htm"))
        m_dialogs.ShowMessageDialog(pick(configtexts::DirectoryOfAnotherConfiguration, m_language),
                                    MessageKind::Warning, m_language, mbOK);
    else if (holdsAnything(directory))
        m_dialogs.ShowMessageDialog(pick(configtexts::DirectoryNotEmpty, m_language), MessageKind::Warning,
                                    m_language, mbOK);
    m_session.settings.setText(Setting::Dir, directory);
    setDownloadDir(directory);
}

SaveResult ConfigWindow::SaveCfgClick() {
    SaveCfgHooks hooks;
    hooks.showDirectoryField = [this] { showDirectoryPage(); };
    hooks.mainWindowGeometry = m_hooks.mainWindowGeometry;
    hooks.writePermanentList = m_hooks.writePermanentList;
    hooks.configurationFileChanged = [this](const std::string& file) {
        // Import data and engine are touched just for a started run; the window's own hook is told
        // in both cases, if set.
        if (m_session.started()) {
            m_session.imports().ConfigFileName = file;
            m_session.engine().setConfigFileName(file);
        }
        if (m_hooks.configurationFileChanged) m_hooks.configurationFileChanged(file);
    };
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments.
    return pagoro::SaveCfgClick(m_session.settings, m_session.fileTypes, m_session.store, m_dialogs,
                                m_session.state.ConfigFileName, m_session.state.DataDir, hooks);
}

void ConfigWindow::LoadMainProxiesButtonClick() {
    pagoro::LoadMainProxiesButtonClick(m_session.settings, m_session.store, m_dialogs,
                                       m_session.state.ConfigFileName);
}

void ConfigWindow::LogCompButtonClick() {
    // The import log belongs to the download directory of a started run.
    if (m_session.started()) pagoro::LogCompButtonClick(m_session.imports());
}

void ConfigWindow::GetBrowserButtonClick() {
    // The chooser starts at the browser set, else at the desktop's program for pages.
    std::string current = m_session.settings.text(Setting::Browser);
    // If this finds no program either, the chooser opens at /usr/bin/.
    if (current.empty()) current = GetAssociatedProgram("html");
    const auto chosen = m_dialogs.chooseOpenFile({pick(configtexts::OpenTitle, m_language),
                                                  current.empty() ? "/usr/bin/" : current, "",
                                                  pick(configtexts::ExecutablesFilter, m_language)});
    if (chosen && !chosen->empty()) m_session.settings.setText(Setting::Browser, *chosen);
}

}  // namespace pagoro
