#pragma once
// The permanent list: the files that the permanent links produced, from p-report.log, newest day
// first, under a heading per day.

#include <string>

#include "reports/ReportPageContext.h"

namespace pagoro {

// Writes the page from report directory + "p-report.log": as "p-report.htm" beside an import list,
// otherwise as the list frame's main page "report.htm". False when there is no p-report.log or the
// page cannot be saved. An unreadable log gives a page without entries.
bool createPermanentReportHTML(bool importListExists, const std::string& reportDirectory,
                               const ReportPageContext& context);

}  // namespace pagoro
