/*
 * Rebuilds the import pages of a report from what lies on disk. CreateImportReports walks the day
 * directories, collects a record for each saved page and stores the records as report.log;
 * generateHTMLreport then reads that log back and turns it into the day page beside it.
 * writeImportList comes last, because it finds its days by the report.htm files the earlier step
 * left or deleted. The three functions share no memory state: the files and their modification
 * times carry everything from one step to the next.
 */
#include "reports/ImportReports.h"

#include <filesystem>
#include <system_error>

#include "config/IniFile.h"
#include "import/LocalNaming.h"
#include "platform/FileSystem.h"
#include "reports/FileSearch.h"
#include "reports/LogLines.h"
#include "reports/ReportHtml.h"
#include "reports/ReportPageFile.h"
#include "reports/ReportPageTexts.h"
#include "reports/SlideShow.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

namespace tx = texts::reportpages;

constexpr std::string_view DefaultDocumentName = "document.htm";
constexpr std::string_view SlideShowPicturePatterns = "*.jpg;*.gif";
// Export destinations inside the download directory carry this marker file.
constexpr std::string_view ExportMarker = "PagoroED";

// A negative size stands for a missing file, so a file of zero bytes still counts as existing.
bool fileExists(const std::string& path) {
    return sizeOfFile(path) >= 0;
}

// The callback may be unset, and calling an empty std::function would throw, hence the test.
void processEvents(const ReportPageContext& context) {
    if (context.logs.processEvents) context.logs.processEvents();
}

// A day page not older than its report.log still shows what the log holds.
bool dayPageIsCurrent(const std::string& dayDirectory) {
    // The error_code overloads report a missing file without throwing. If either file is missing
    // the day counts as outdated and is rebuilt; equal times count as current.
    std::error_code pageError, logError;
    const auto page = std::filesystem::last_write_time(dayDirectory + "report.htm", pageError);
    const auto log = std::filesystem::last_write_time(dayDirectory + "report.log", logError);
    return !pageError && !logError && page >= log;
}

// The name of the page saved in the import directory for the address, as the import named it; a
// page saved under its converted script name is found under that name. Empty when neither exists.
std::string importedDocument(const std::string& importDirectory, const std::string& address) {
    // The name has to be derived by the same steps the import used, otherwise the page on disk is
    // not found. The plain name is tried before the converted one, so it wins when both files
    // exist.
    const std::string name =
        safeLocalName(textToFilename(getURLFilename(address, DefaultDocumentName)), DefaultDocumentName);
    if (fileExists(importDirectory + name)) return name;
    const std::string converted = cgiTOhtml(name);
    if (fileExists(importDirectory + converted)) return converted;
    return {};
}

// The link L up to and including its last "/" or "\".
std::string linkDirectory(const std::string& link) {
    // "../12-24-1998/3/index.htm" gives "../12-24-1998/3/"; a link without any separator gives an
    // empty string.
    const std::size_t last = link.find_last_of("/\\");
    return last == std::string::npos ? std::string() : link.substr(0, last + 1);
}

// The last component of a directory held with a trailing "/".
std::string directoryName(std::string directory) {
    while (!directory.empty() && directory.back() == '/') directory.pop_back();
    return fileNamePart(directory);
}

}  // namespace

// The directory lists are walked from their end, which yields the newest first. A day skipped as
// current adds nothing to the result, so a caller that needs every day with documents has to pass
// force.
std::vector<std::string> CreateImportReports(const std::string& reportDirectory, bool makeLists,
                                             bool linkMode, int progressFrom, int progressTo, bool force,
                                             const ReportPageContext& context) {
    const std::string reportDir = withTrailingSlash(reportDirectory);
    const std::vector<std::string> days = FindDirList(reportDir, "");
    const long long count = static_cast<long long>(days.size());
    std::vector<std::string> result;
    // The index is signed so that the countdown can pass below zero and end the loop; with no days
    // the body, and its division by count, is not reached.
    for (long long index = count - 1; index >= 0; --index) {
        processEvents(context);
        const std::string& day = days[static_cast<std::size_t>(index)];
        const std::string dayDir = reportDir + day + "/";
        if (force || !dayPageIsCurrent(dayDir)) {
            std::vector<std::string> entries;
            const std::vector<std::string> imports = FindDirList(dayDir, "Pagoro.url");
            for (auto import = imports.rbegin(); import != imports.rend(); ++import) {
                const std::string importDir = dayDir + *import + "/";
                const std::string address =
                    IniFile(importDir + "Pagoro.url").readString("InternetShortcut", "url", "");
                const std::string document = importedDocument(importDir, address);
                // An import whose page is gone gets neither a record nor a slide show.
                if (document.empty()) continue;
                if (linkMode) {
                    entries.push_back(*import + "/" + document);
                } else {
                    // Day 12-24-1998, import 3 and page index.htm give
                    // 00.00.00;"../12-24-1998/3/index.htm";"3". generateHTMLreport takes field 1
                    // as the link and field 2 as the title, and relies on the leading "../".
                    entries.push_back("00.00.00;\"../" + day + "/" + *import + "/" + document + "\";\"" +
                                      *import + "\"");
                }
                if (makeLists && context.settings.boolean(Setting::SlideShow) &&
                    (force || !fileExists(importDir + "PagoroSL.htm"))) {
                    // The keeper is created before the slide show is written and lives to the end
                    // of this block, so it spans the whole change to the directory.
                    DirectoryTimeKeeper keepImportOrder(importDir);
                    createSlideShow(importDir + document, std::string(SlideShowPicturePatterns), true,
                                    context.settings, context.SelectedPatterns, context.logs.processEvents);
                }
                // Here the result needs just the day's name, so one document found is enough.
                if (!linkMode && !makeLists) break;
            }
            if (!entries.empty()) {
                if (linkMode) {
                    std::string line = "\"" + day + "\"";
                    // Two imports of a day give "12-24-1998";"4/index.htm";"3/index.htm", with
                    // paths relative to the day directory.
                    for (const std::string& entry : entries) line += ";\"" + entry + "\"";
                    result.push_back(std::move(line));
                } else {
                    result.push_back(day);
                }
            }
            if (makeLists) {
                DirectoryTimeKeeper keepDayOrder(dayDir);
                if (!entries.empty()) {
                    // The page is written after the log, and only if the log was saved. Its time
                    // is then not older than the log's, which is what dayPageIsCurrent tests on
                    // the next run.
                    if (savePage(dayDir + "report.log", entries))
                        generateHTMLreport(dayDir + "report.log", reportDir, context);
                } else {
                    // Both files go together: a report.htm left behind would keep the empty day in
                    // the import list.
                    removeReportFile(dayDir + "report.log");
                    removeReportFile(dayDir + "report.htm");
                }
            }
        }
        // Skipped days move the bar too. With 4 days and a range of 25 to 100, the first day gives
        // 25 + 1 * 75 / 4 = 43 and the last exactly 100.
        context.dialogs.SetProgress(progressFrom +
                                    static_cast<int>((count - index) * (progressTo - progressFrom) / count));
    }
    return result;
}

std::string generateHTMLreport(const std::string& logPath, const std::string& reportDirectory,
                               const ReportPageContext& context) {
    const std::vector<std::string> records = readLogLines(logPath);
    // Returning here leaves a day page from an earlier run as it is.
    if (records.empty()) return {};
    const std::string reportDir = withTrailingSlash(reportDirectory);
    const std::string dayDir = directoryPart(logPath);
    std::vector<std::string> lines = {"<HTML><HEAD>",
                                      std::string(GeneratorLine),
                                      "<BASE TARGET=\"rechts\">",
                                      "<TITLE>Report</TITLE></HEAD>",
                                      bodyLine(context.settings),
                                      fontLine(context.settings.integer(Setting::ReportFontSize)),
                                      pick(tx::DayPageImportListLink, context.language()),
                                      "<B>" + htmlText(directoryName(dayDir)) + "</B><BR><HR>"};
    for (const std::string& record : records) {
        const std::string link = getField(record, ";", "", 1);
        const std::string title = getField(record, ";", "", 2);
        const std::string directory = htmlLink(linkDirectory(link));
        // The link is relative to the day directory ("../" first), so below the report directory
        // it names the saved page.
        const std::string localPage =
            reportDir + backslashToSlash(link.size() > 3 ? link.substr(3) : std::string());
        // The link works for the browser relative to the day page, while the file test needs a
        // path on disk: "../12-24-1998/3/index.htm" loses its first three characters and is put
        // behind the report directory. The S link appears only if PagoroSL.htm lies beside that
        // page.
        std::string slideShow;
        if (fileExists(directoryPart(localPage) + "PagoroSL.htm"))
            slideShow = "<A HREF=\"" + directory + "PagoroSL.htm\" Target=\"links\">S</A> / ";
        lines.push_back("<nobr><A HREF=\"" + directory + "\">D</A> / " + slideShow + "<A HREF=\"" +
                        htmlLink(link) + "\">" + htmlText(title) + "</A></nobr><BR>");
    }
    lines.push_back("</font></font></HTML>");
    const std::string page = dayDir + "report.htm";
    DirectoryTimeKeeper keepDayOrder(dayDir);
    if (!savePage(page, lines)) return {};
    return page;
}

bool writeImportList(bool permanentListExists, const std::string& reportDirectory,
                     const ReportPageContext& context) {
    const std::string reportDir = withTrailingSlash(reportDirectory);
    std::vector<std::string> days = FindDirList(reportDir, "report.htm");
    // Export destinations follow the five newest day directories.
    std::vector<std::string> exports;
    // The predicate also collects: a marked directory leaves the list of days and is kept in
    // exports for the insertion below.
    std::erase_if(days, [&](const std::string& day) {
        if (!fileExists(reportDir + day + "/" + std::string(ExportMarker))) return false;
        exports.push_back(day);
        return true;
    });
    for (const std::string& destination : exports) {
        // The list runs from oldest to newest and is printed backwards, so the five newest are its
        // last five elements. With seven days the first export goes to index 2 and a second to
        // index 3, each with those five behind it. The position is recomputed because every
        // insertion lengthens the list.
        const std::size_t position = days.size() > 5 ? days.size() - 5 : 0;
        days.insert(days.begin() + static_cast<std::ptrdiff_t>(position), destination);
    }
    if (days.empty()) return false;

    std::vector<std::string> lines = {"<HTML><HEAD>",
                                      std::string(GeneratorLine),
                                      "<TITLE>Report</TITLE>",
                                      "<BASE TARGET=\"links\">",
                                      "</HEAD>",
                                      bodyLine(context.settings),
                                      fontLine(context.settings.integer(Setting::ReportFontSize))};
    if (isDownloadDir(reportDir, context.logs)) {
        for (std::string& line : configurationsLink(context, "\">", "</A></nobr><BR>"))
            lines.push_back(std::move(line));
    }
    if (permanentListExists) lines.push_back(pick(tx::PermanentListLink, context.language()));
    lines.push_back(pick(tx::ImportListHeading, context.language(), {htmlText(configurationName(context))}));
    // A long list keeps the blank lines only between its five newest entries.
    const bool longList = days.size() > 15;
    // Counts the lines already printed, exports included. With 15 entries each is followed by a
    // blank line; with 16 only the first five are.
    std::size_t printed = 0;
    for (auto day = days.rbegin(); day != days.rend(); ++day, ++printed) {
        lines.push_back("<nobr><A HREF=\"" + htmlLink(*day) + "/report.htm\">" + htmlText(*day) +
                        "</A></nobr><BR>");
        if (!longList || printed < 5) lines.push_back("<BR>");
    }
    lines.insert(lines.end(), {"</BODY>", "</HTML>"});
    if (!forceDirectories(reportDir)) return false;
    return savePage(reportDir + "report.htm", lines);
}

}  // namespace pagoro
