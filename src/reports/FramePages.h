#pragma once
// The frame pages of a report: the frameset with the list frame "links" and the content frame
// "rechts" (all.htm in the download directory, index.htm in any other report directory), the
// placeholder list when no list exists, and the start page empty.htm with the logo.

#include <string>

#include "reports/ReportPageContext.h"

namespace pagoro {

// Writes the frameset, the placeholder list (only when report.htm is missing) and empty.htm into
// the report directory (created when missing). False when the directory cannot be created or a page
// cannot be saved; a page that cannot be saved is reported with erstellungsfehler.
bool writeFramePages(const std::string& reportDirectory, const ReportPageContext& context);

// The logo picture the start page shows: the one beside the program (the build and an installation
// put it there); a program moved without it takes the copy of the source tree it was built from.
std::string reportLogoFile(const std::string& programDir);

}  // namespace pagoro
