/*
 * Creates the file manager and the export window and connects them to the session, the main window
 * and the configuration window through hooks, so that neither has to know the others. The hooks
 * read the session when they are called, not when they are set up. They capture this object, which
 * therefore has to live as long as they can be called.
 */
#include "ui/FilesWindows.h"

#include "app/Session.h"
#include "reports/ReportCreator.h"
#include "ui/ExportWindow.h"
#include "ui/FileManagerWindow.h"
#include "ui/MainWindow.h"

namespace pagoro {

FilesWindows::FilesWindows(Session& session, Dialogs& dialogs, Shell& shell, MainWindow& mainWindow,
                           LanguageRegistry& languages, std::function<QWidget*()> configurationWindow)
    : m_session(session),
      m_mainWindow(mainWindow),
      m_configurationWindow(std::move(configurationWindow)) {
    FileManagerWindowHooks managerHooks;
    managerHooks.downloadDir = [this] { return m_session.state.DownloadDir; };
    managerHooks.language = [this] { return m_session.settings.languageFlag(); };
    managerHooks.rebuildReports = [this] {
        if (m_session.started()) m_session.generateReport(false, true);
    };
    managerHooks.allenabled = [this](bool enabled) { m_mainWindow.allenabled(enabled); };
    managerHooks.hideConfiguration = [this] {
        // The configuration window is asked for at each call because it may not exist yet. Both a
        // missing function and a null window mean that there is nothing to hide.
        if (QWidget* configuration = m_configurationWindow ? m_configurationWindow() : nullptr) configuration->hide();
    };
    managerHooks.showExport = [this] { showExport(); };
    managerHooks.showHelp = [this](int context) { m_mainWindow.showHelp(context); };
    m_fileManager = std::make_unique<FileManagerWindow>(dialogs, std::move(managerHooks));
    // The registry gets a plain pointer; the window stays owned by m_fileManager.
    languages.add(m_fileManager.get());

    ExportWindowHooks exportHooks;
    exportHooks.fillReportContext = [this](ReportContext& context) {
        m_session.fillReportContext(context, m_reportPagesConnected);
    };
    exportHooks.permanentList = [this] { return m_session.permanentLinks.entries(); };
    exportHooks.selectedPatterns = [this] { return m_session.fileTypes.SelectedPatterns(); };
    exportHooks.setOtherWindowsEnabled = [this](bool enabled) {
        m_mainWindow.setEnabled(enabled);
        if (QWidget* configuration = m_configurationWindow ? m_configurationWindow() : nullptr)
            configuration->setEnabled(enabled);
    };
    exportHooks.fileManagerVisible = [this] { return m_fileManager->isVisible(); };
    exportHooks.closeFileManager = [this] {
        // The test keeps the closing work in the file manager's closeEvent from being started for
        // a window that is not open.
        if (m_fileManager->isVisible()) m_fileManager->close();
    };
    exportHooks.setFileManagerEnabled = [this](bool enabled) { m_fileManager->setEnabled(enabled); };
    exportHooks.showHelp = [this](int context) { m_mainWindow.showHelp(context); };
    m_export = std::make_unique<ExportWindow>(dialogs, session.settings, shell, std::move(exportHooks));
    languages.add(m_export.get());
}

FilesWindows::~FilesWindows() = default;

// Hands out a pointer that is not owned and lambdas that use this object, so the hooks must not be
// used after it is gone.
void FilesWindows::setMainWindowHooks(MainWindowHooks& hooks) {
    hooks.fileManager = m_fileManager.get();
    hooks.checkAutoReport = [this] { m_fileManager->checkAutoReport(); };
    hooks.closeRenameDialog = [this] { m_fileManager->closeRenameDialog(); };
}

// Before the session has started the call does nothing. The file manager's export button and
// outside callers both come through here, so the test is needed only once.
void FilesWindows::showExport() {
    if (!m_session.started()) return;
    m_export->open();
}

}  // namespace pagoro
