#pragma once
// What the report logs work with: the places and settings of the configuration in use, the
// dialogs for error messages, a way to let pending events run during long waits and walks, and
// the report pages that the logs regenerate once they have been written. The session fills it;
// the tests fill it with fakes. Nothing here is global.

#include <functional>
#include <string>

namespace pagoro {

class Dialogs;

struct ReportContext {
    std::string DownloadDir;     // with a trailing "/" (the effective download directory)
    std::string ProgramDir;      // with a trailing "/": the report logo is read from here
    std::string DataDir;         // with a trailing "/": the group logs and the configurations page live here
    std::string ConfigFileName;  // the configuration file in use, full path
    char LanguageFlag = 'e';     // 'g' German, else English
    std::string Group;           // the setting `Group`: empty for "configs.log"
    bool CgiToHTML = false;      // the setting `CgiToHTML`: permanent document names lose script extensions

    Dialogs* dialogs = nullptr;  // input/output errors are shown here (nothing shown when null)

    // Lets pending events run on every directory of a walk, so the windows stay responsive.
    // May be empty.
    std::function<void()> processEvents;

    // The report pages, filled in by the report generator: the permanent list page of the report
    // directory (told whether import records were written just before), and the configurations page.
    std::function<void(bool importRecordsWritten, const std::string& reportDirectory)> createPermanentReportHTML;
    std::function<void()> makeMainReport;
};

}  // namespace pagoro
