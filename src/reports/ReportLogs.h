#pragma once
// Writing the pending report records to their logs, and finding the report pages that belong to a
// downloaded file.
//
//   report.log    DownloadDir + day directory + "/report.log": import records
//   p-report.log  DownloadDir + "p-report.log": permanent records
//   group log     see GroupLog.h

#include <string>

#include "reports/ReportContext.h"
#include "reports/ReportLists.h"

namespace pagoro {

// Writes the pending lists: deletes the stale pages, appends the import records to the report.log
// of today's day directory, appends the permanent records whose files exist to p-report.log (the
// others stay pending) and regenerates the permanent list page, updates the group log once a report
// exists in DownloadDir, and regenerates the configurations page. Gives the path of the report.log
// appended to, or empty. When a log cannot be written, the input/output error is shown, the
// operation ends and the records not written stay pending. Nothing happens when all lists are empty.
std::string savereportlists(ReportLists& lists, const ReportContext& context);

// The report page of the file's day directory (downloadDir + day directory + "/report.htm", whether
// or not it exists yet); empty when the file does not exist or lies in no day directory.
std::string reportfile(const std::string& file, const std::string& downloadDir);

// The nearest existing file of that name in the file's own directory and its parents up to the day
// directory (all inside downloadDir); empty when none exists or the name is empty. The file itself
// need not exist.
std::string FollowParentFile(const std::string& file, const std::string& name, const std::string& downloadDir);

}  // namespace pagoro
