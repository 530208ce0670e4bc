#pragma once
// The file manager, its rename dialog, the export window and its search dialog, created together
// and wired to the run, the main window and the configuration window.

#include <QWidget>
#include <functional>
#include <memory>

namespace pagoro {

class Dialogs;
class ExportWindow;
class FileManagerWindow;
class LanguageRegistry;
class MainWindow;
class Session;
class Shell;
struct MainWindowHooks;
struct ReportContext;

class FilesWindows {
public:
    // configurationWindow: the configuration window once it exists (it is created after these).
    FilesWindows(Session& session, Dialogs& dialogs, Shell& shell, MainWindow& mainWindow, LanguageRegistry& languages,
                 std::function<QWidget*()> configurationWindow);
    ~FilesWindows();
    FilesWindows(const FilesWindows&) = delete;
    FilesWindows& operator=(const FilesWindows&) = delete;

    FileManagerWindow& fileManager() { return *m_fileManager; }
    ExportWindow& exportWindow() { return *m_export; }

    // The main window's file manager command, its "auto" box and the rename dialog's close.
    void setMainWindowHooks(MainWindowHooks& hooks);
    // The configuration window's "export / delete".
    void showExport();

private:
    Session& m_session;
    MainWindow& m_mainWindow;
    std::function<QWidget*()> m_configurationWindow;
    bool m_reportPagesConnected = false;  // the export's report context
    std::unique_ptr<FileManagerWindow> m_fileManager;
    std::unique_ptr<ExportWindow> m_export;
};

}  // namespace pagoro
