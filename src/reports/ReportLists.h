#pragma once
// The report records that wait until savereportlists writes them, and the generated pages that a
// new download made out of date. They live for the whole run and are never saved as such.

#include <string>
#include <vector>

namespace pagoro {

struct ReportLists {
    // Complete import records of today (day number;"../page path";"title"), one per imported page.
    std::vector<std::string> PendingImportLines;
    // Complete permanent records (day number;"path";"name"); each waits until its file exists.
    std::vector<std::string> PendingPermanentLines;
    // Full paths of generated pages (day report pages, slide shows) to delete before the next report.
    std::vector<std::string> StaleReportFiles;
    // Set while savereportlists runs; a second call waits for it, letting events run.
    bool ReportListsBusy = false;

    bool empty() const {
        return PendingImportLines.empty() && PendingPermanentLines.empty() && StaleReportFiles.empty();
    }
};

}  // namespace pagoro
