/*
 * Turns p-report.log into the page of permanent links. The log is read in full, repeated records
 * are dropped, and the rest are printed from last to first with a heading wherever the day
 * changes. The log has to be sorted by day, since a day split into several runs would get several
 * headings.
 */
#include "reports/PermanentReportPage.h"

#include <charconv>
#include <unordered_set>

#include "platform/DateTimeText.h"
#include "platform/FileSystem.h"
#include "reports/LogLines.h"
#include "reports/ReportHtml.h"
#include "reports/ReportPageFile.h"
#include "reports/ReportPageTexts.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

namespace tx = texts::reportpages;

// The day number of a record in the short date form; a field that is no whole number (not written
// by Pagoro) gives an empty heading.
std::string dayHeading(const std::string& dayNumber) {
    int serial = 0;
    const char* const end = dayNumber.data() + dayNumber.size();
    const auto [stop, error] = std::from_chars(dayNumber.data(), end, serial);
    // The parse must consume the whole field: "123x" yields 123 but stops before the end, so it
    // gives no heading.
    if (error != std::errc() || stop != end || dayNumber.empty()) return {};
    return formatShortDate(dateFromSerial(serial));
}

}  // namespace

bool createPermanentReportHTML(bool importListExists, const std::string& reportDirectory,
                               const ReportPageContext& context) {
    const std::string reportDir = withTrailingSlash(reportDirectory);
    const std::string log = reportDir + "p-report.log";
    if (sizeOfFile(log) < 0) return false;

    std::vector<std::string> records;
    std::unordered_set<std::string> seen;
    for (std::string& record : readLogLines(log)) {
        // Only records equal in every character count as repeated, and the first one stays in
        // place. The set stores its own copy, so moving the record afterwards is harmless.
        if (seen.insert(record).second) records.push_back(std::move(record));
    }

    std::vector<std::string> lines = {"<HTML><HEAD>",
                                      std::string(GeneratorLine),
                                      "<BASE TARGET=\"rechts\">",
                                      "<TITLE>Report</TITLE></HEAD>",
                                      bodyLine(context.settings),
                                      fontLine(context.settings.integer(Setting::ReportFontSize))};
    if (isDownloadDir(reportDir, context.logs)) {
        for (std::string& line : configurationsLink(context, "\" TARGET=\"links\">", "</A></nobr><BR>"))
            lines.push_back(std::move(line));
    }
    const std::string name = htmlText(configurationName(context));
    if (importListExists) {
        lines.push_back(pick(tx::PermanentImportListLink, context.language()));
        lines.push_back(pick(tx::PermanentListHeading, context.language(), {name}));
    } else {
        lines.push_back("<HR><B><center>" + name + "</center></B><HR>");
    }
    // The test runs before the decrement, so the unsigned index ends at zero without wrapping.
    for (std::size_t i = records.size(); i-- > 0;) {
        const std::string day = getField(records[i], ";", "", 0);
        const bool newestRecord = i + 1 == records.size();
        // Compares with the record printed just before, which is the next one in the log. Days 5,
        // 5, 6 print heading 6 with one link, then heading 5 with two. Testing newestRecord first
        // keeps i + 1 within the list.
        if (newestRecord || day != getField(records[i + 1], ";", "", 0)) {
            if (!newestRecord) lines.push_back("<BR>");
            lines.push_back("<B>" + dayHeading(day) + "</B><BR>");
        }
        lines.push_back("<nobr>&nbsp;<A HREF=\"" + htmlLink(getField(records[i], ";", "", 1)) + "\">" +
                        htmlText(getField(records[i], ";", "", 2)) + "</A></nobr><BR>");
    }
    lines.push_back("</font></font></HTML>");
    // When an import list exists, report.htm already holds it and must not be overwritten.
    return savePage(reportDir + (importListExists ? "p-report.htm" : "report.htm"), lines);
}

}  // namespace pagoro
