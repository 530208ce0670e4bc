#pragma once
// The permanent records (day number;"path";"entry name") of the files that one permanent list entry
// produced, found on disk, for p-report.log.

#include <string>
#include <vector>

#include "reports/ReportContext.h"

namespace pagoro {

// The records of the files that match the entry's save directory and document name, with their
// numbered copies, sorted by day and path, repeated names of a day numbered. reportDirectory (with a
// trailing "/") is the directory the records are relative to; its own report pages are left out.
// An empty entry line gives an empty list. Uses context.CgiToHTML and context.processEvents.
std::vector<std::string> ListOfPermanents(const std::string& entryLine, const std::string& reportDirectory,
                                          const ReportContext& context);

// Within each run of records of the same day, every later record with the same name as an earlier
// one gets " (1)", " (2)", ... appended to its name.
void numberDuplicateTitles(std::vector<std::string>& records);

}  // namespace pagoro
