#pragma once
// The import side of a report: the report.log and day page of every day directory, rebuilt from
// the import directories found on disk, and the import list of the list frame.
//
//   day directory D     a subdirectory of the report directory (a date such as 12-24-1998, or an
//                       export destination marked with a file "PagoroED")
//   import directory S  a subdirectory of D holding "Pagoro.url", the address imported there
//   document N          the page saved for that address in S

#include <string>
#include <vector>

#include "reports/ReportPageContext.h"

namespace pagoro {

// Visits the day directories of the report directory from the newest to the oldest and collects
// the documents of their import directories, newest first.
//   normal mode  a rebuilt import record per document (00.00.00;"../D/S/N";"S"); the result names
//                the day directories that had entries (with makeLists off only the first document
//                of each is looked for)
//   link mode    the result has one line per day directory with entries: "D";"S/N";"S/N"...
// With makeLists on, each visited day gets its report.log and day page written anew (or deleted
// when it has no entries) and, with the setting SlideShow on, its missing slide shows (all of them
// with force). A day whose page is not older than its log is left alone unless force is on.
// The progress bar moves from progressFrom to progressTo.
std::vector<std::string> CreateImportReports(const std::string& reportDirectory, bool makeLists,
                                             bool linkMode, int progressFrom, int progressTo, bool force,
                                             const ReportPageContext& context);

// Writes the day page "report.htm" beside the report.log: one line per import record with links to
// the page's directory (D), its slide show when one exists (S) and the page itself (its title).
// The path of the page written; empty when the log is missing, unreadable or empty, or the page
// cannot be saved.
std::string generateHTMLreport(const std::string& logPath, const std::string& reportDirectory,
                               const ReportPageContext& context);

// Writes the import list (report directory + "report.htm"): the day directories that have a day
// page, newest first, export destinations after the five newest. With permanentListExists it links
// to the permanent list. False when no day directory is listed (nothing written) or it cannot be saved.
bool writeImportList(bool permanentListExists, const std::string& reportDirectory,
                     const ReportPageContext& context);

}  // namespace pagoro
