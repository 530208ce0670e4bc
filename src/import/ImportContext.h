#pragma once
// What the import flows work with: the settings, the dialogs and the desktop, the page saving that
// localizes an imported page, the browser, the shared places of the running configuration, and the
// hooks through which they reach the windows and the report logs. The windows build fills it once
// per import; the tests fill it with fakes.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigSettings.h"
#include "import/BrowserBridge.h"
#include "import/PageSaving.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

namespace pagoro {

struct ImportContext {
    const ConfigSettings& settings;
    Dialogs& dialogs;
    Shell& shell;
    // Saves and localizes an imported page; its download sink receives the queued lines.
    PageSavingContext& pageSaving;
    BrowserBridge& browser;
    // Set when the current import ended, by every abort path too; the main window waits for it.
    bool& importFinished;
    // The directories opened in the file manager during this run of the program.
    std::vector<std::string>& openedDirectories;

    std::string DownloadDir;     // with a trailing "/"; may be empty (see effectiveDownloadDir)
    std::string DataDir;         // with a trailing "/": the default download directories lie below it
    std::string ConfigFileName;  // the configuration file in use, full path

    // The report logs: one import record of today, and a file whose report pages are now stale
    // (the saved page, to be turned into its day directory's report page, and the slide-show page
    // beside it).
    std::function<void(const std::string& record)> reportImportLine;
    std::function<void(const std::string& path)> reportFile;

    // The main window.
    std::function<void()> bringToFront;
    std::function<void()> enableImportButton;
    std::function<void()> clearAutoClose;
    std::function<void()> clearLinkList;  // the permanent-links window's link list
    std::function<void(const std::string& url)> showAddress;
    std::function<void(const std::string& title)> showTitle;
    // The "later" box: the imported page goes to the to-do list.
    std::function<bool()> later;
    // The login prefix ("user:password|") for an address, asked when "use password" is on.
    std::function<std::string(std::string_view url)> getPassword;

    // The browser's cookies for an imported page join the run's cookie store; unset: they are left.
    std::function<void(const std::vector<BrowserCookie>& cookies)> takeBrowserCookies;

    // The configuration window brought to its browser page.
    std::function<void()> showBrowserSettings;
    // The main window's field for typing an address, offered when the browser gave none; it opens
    // once the message that offered it has closed.
    std::function<void()> enterAddress;
    // The configuration, main and permanent-links windows disabled (false) and enabled again (true).
    std::function<void(bool enabled)> enableWindows;

    char languageFlag() const { return settings.languageFlag(); }
};

// The download directory; when none is set, the data directory's "results/<configuration file
// name>/", as the program start uses it.
std::string effectiveDownloadDir(const ImportContext& context);

}  // namespace pagoro
