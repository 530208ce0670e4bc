#pragma once
// What the report pages are written with: the places of the configuration in use (the report
// logs' context), the look of the pages (colours, font size, frame side, slide shows), the dialogs
// for questions, progress and errors, and what the generator needs of the rest of the program.
// The session fills it for each generation; the tests fill it with fakes.

#include <functional>
#include <string>
#include <vector>

#include "config/ConfigSettings.h"
#include "platform/Dialogs.h"
#include "reports/ReportContext.h"

namespace pagoro {

struct ReportPageContext {
    // DownloadDir, ProgramDir, DataDir, ConfigFileName, LanguageFlag, Group, processEvents.
    const ReportContext& logs;
    // ColText, ColBack, ColLink, ColVLink, ColALink, ReportFontSize, ReportFrame, SlideShow, ...
    const ConfigSettings& settings;
    Dialogs& dialogs;

    // The lines of the permanent links list, in list order.
    std::vector<std::string> PermanentList;
    // The patterns of the checked file types: the slide shows take pictures of these types.
    std::string SelectedPatterns;

    // The configuration window's enabled state, and enabling or disabling the configuration and
    // main windows together. While the report is generated both are disabled; afterwards they get
    // the remembered state back, whatever happened. Either may be empty (no windows).
    std::function<bool()> windowsEnabled;
    std::function<void(bool enabled)> setWindowsEnabled;

    char language() const { return logs.LanguageFlag; }
};

}  // namespace pagoro
