#pragma once
// The configurations page of the group (GroupPage in the program directory): a link to the import
// list of every configuration of the group log that has a generated report.

#include "reports/ReportPageContext.h"

namespace pagoro {

// Writes the page; a page that cannot be saved is reported with erstellungsfehler.
void makeMainReport(const ReportPageContext& context);

}  // namespace pagoro
