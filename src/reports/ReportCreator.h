#pragma once
// The report generator: rebuilds the report logs from what lies on disk and writes every report
// page of a report directory (the download directory, or an export destination).

#include <string>

#include "reports/ReportPageContext.h"

namespace pagoro {

// Generates the report into the directory (created when missing). inspectAll visits every day
// directory and recreates every slide show, and with confirm it asks first (any answer but OK
// gives false). The windows are disabled meanwhile and a progress box shows the work; both are
// given back whatever happens. True when the frame pages were written.
bool reportcreator(bool inspectAll, const std::string& reportDirectory, bool confirm,
                   const ReportPageContext& context);

// Lets the report logs regenerate the permanent list and the configurations page after they have
// been written. The hooks keep references to all three objects, which must outlive them.
void connectReportPages(ReportContext& logs, const ConfigSettings& settings, Dialogs& dialogs);

}  // namespace pagoro
