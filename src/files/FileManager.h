#pragma once
// The file manager's work without its window: deleting and renaming downloaded entries that were
// dragged from the report pages, and rebuilding the reports at once ("auto") or when the window
// closes. Only the download directory is ever changed (DownloadArea): a page outside it, the
// report pages, the directory itself and whatever a link points at are refused.

#include <functional>
#include <optional>
#include <string>

#include "import/DroppedLink.h"

namespace pagoro {

class Dialogs;

// What the file manager needs of the windows and the rest of the run. Every hook may be empty.
struct FileManagerHooks {
    // Rebuilds the report pages of the download directory (asking first, as the report command does).
    std::function<void()> rebuildReports;
    // The main window's normal state (true) or its reduced state while the file manager is open.
    std::function<void(bool enabled)> allenabled;
    std::function<bool()> managerVisible;
    std::function<void(bool enabled)> setManagerEnabled;
    std::function<void(bool enabled)> setReportButtonEnabled;
    std::function<void()> processEvents;
};

// The import directory a rename dialog is opened for.
struct RenameRequest {
    std::string path;             // the dropped page, canonical
    std::string importDirectory;  // its directory, canonical, without a trailing "/"
    std::string name;             // the directory's current name, the dialog's proposal
};

// What a drop on the file manager names: the dropped link (a browser's "file:" link, a shortcut,
// a directory with "Pagoro.url"), or else the first dropped file itself, by its own path.
std::optional<DroppedLink> fileManagerDrop(const DropOffer& offer);

class FileManager {
public:
    FileManager(Dialogs& dialogs, FileManagerHooks hooks);

    // The download directory of the configuration in use, and the language of the messages.
    void setDownloadDir(const std::string& downloadDir) { m_downloadDir = downloadDir; }
    const std::string& downloadDir() const { return m_downloadDir; }
    char language = 'e';

    // The "auto" box: rebuild after every change, or once when the window closes.
    bool autoReport = true;
    bool reportsPending() const { return m_reportsPending; }
    bool askBeforeDelete() const { return m_askBeforeDelete; }

    // The window was shown: every deletion is asked about again.
    void shown() { m_askBeforeDelete = true; }

    // Deletes the dropped entry (localFile, else the "file:" URL) with its "-links" and "-img"
    // directories, the day page, the nearest slide show, the whole import directory when it is the
    // import's own page, and directories left empty. A refusal is told; true when it was deleted.
    bool deletelink(const std::string& localFile, const std::string& url, const std::string& title);

    // Checks the dropped entry for a rename of its import directory: the request for the rename
    // dialog, or nothing after the refusal was told.
    std::optional<RenameRequest> renamelink(const std::string& localFile, const std::string& url,
                                            const std::string& title);

    // The rename dialog's "rename": the checks of the typed name (each failure told; false, and the
    // dialog stays), then the rename (renaming). True when the dialog closes.
    bool renameClick(const RenameRequest& request, const std::string& name);

    // Renames the import directory of the page to the name, after deleting the day page and log.
    void renaming(const RenameRequest& request, const std::string& name);

    // The report button: rebuild now, nothing pending afterwards.
    void ReportButtonClick();
    // The window closes: the pending rebuild, and the main window back in its normal state.
    void closing();

private:
    void rebuild();
    // After a change: the reports rebuilt at once, or pending.
    void changed();
    void enableManager();

    Dialogs& m_dialogs;
    FileManagerHooks m_hooks;
    std::string m_downloadDir;
    bool m_reportsPending = false;
    bool m_askBeforeDelete = true;
};

}  // namespace pagoro
