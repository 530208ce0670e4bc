#include "reports/ShowReport.h"

#include "config/ConfigSettings.h"
#include "platform/Shell.h"

namespace pagoro {

void showreport(const std::string& page, const ConfigSettings& settings, Shell& shell, ReportKeys keys) {
    if (keys.shift) return;
    const bool existingWindow = !settings.boolean(Setting::SlideShowNewWindow) && !keys.ctrl;
    // The path goes as it is: the shell makes the file: address, with "#" and blanks escaped.
    shell.openPage(page, !existingWindow);
}

}  // namespace pagoro
