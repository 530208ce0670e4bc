/*
 * Runs the complete generation of a report. reportcreator first writes the permanent records, then
 * rebuilds the day pages, then the import list and the permanent page, and last the frame pages
 * and the configurations page. The order matters because later steps look for files that earlier
 * ones wrote or removed. GenerationScope holds the progress box open and the windows disabled for
 * the whole time. connectReportPages lets the logs call two of the page writers through callbacks.
 */
#include "reports/ReportCreator.h"

#include <algorithm>
#include <vector>

#include "import/LocalNaming.h"
#include "platform/FileSystem.h"
#include "reports/FramePages.h"
#include "reports/GroupLog.h"
#include "reports/ImportReports.h"
#include "reports/MainReport.h"
#include "reports/PermanentRecords.h"
#include "reports/PermanentReportPage.h"
#include "reports/ReportHtml.h"
#include "reports/ReportPageFile.h"
#include "reports/ReportPageTexts.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

namespace tx = texts::reportpages;

// Entries are rebuilt with field indexes 0 to 9; anything after that is not carried over.
constexpr int PermanentEntryFields = 10;

void processEvents(const ReportPageContext& context) {
    if (context.logs.processEvents) context.logs.processEvents();
}

// A permanent entry whose files are looked for below another report directory: the first
// occurrence of the download directory in its save directory is removed and the report directory
// put in front. Local paths are compared exactly, as the file system does.
std::string entryForReportDirectory(const std::string& entry, const std::string& reportDirectory,
                                    const std::string& downloadDir) {
    if (entry.empty()) return {};
    std::string line;
    // With download directory "dl/" and report directory "out/", the save directory "dl/news/"
    // becomes "out/news/". If the download directory does not occur in it, the report directory is
    // simply put in front. Fields 0 to 3 are written in quotes, the others bare.
    for (int index = 0; index < PermanentEntryFields; ++index) {
        std::string field = getField(entry, ";", "", index);
        if (index == 3) {
            const std::size_t at = downloadDir.empty() ? std::string::npos : field.find(downloadDir);
            if (at != std::string::npos) field.erase(at, downloadDir.size());
            field = reportDirectory + field;
        }
        if (index > 0) line += ';';
        line += index <= 3 ? "\"" + field + "\"" : field;
    }
    return line;
}

// The records of every file the permanent links produced, sorted ignoring case. The progress bar
// moves from 1 to 20 meanwhile.
std::vector<std::string> permanentRecords(const std::string& reportDirectory, bool inDownloadDir,
                                          const ReportPageContext& context) {
    std::vector<std::string> records;
    const std::size_t count = context.PermanentList.size();
    for (std::size_t index = 0; index < count; ++index) {
        processEvents(context);
        const std::string& entry = context.PermanentList[index];
        const std::string line = inDownloadDir
                                     ? entry
                                     : entryForReportDirectory(entry, reportDirectory,
                                                               withTrailingSlash(context.logs.DownloadDir));
        for (std::string& record : ListOfPermanents(line, reportDirectory, context.logs))
            records.push_back(std::move(record));
        // With 4 entries the bar shows 5, 10, 15 and 20, as 19 * 1 / 4 is 4 and one is added.
        context.dialogs.SetProgress(static_cast<int>((index + 1) * 19 / count) + 1);
    }
    // Each entry's records arrive sorted on their own; sorting the joined list brings the records
    // of a day together across entries, as the headings of the permanent page require.
    std::stable_sort(records.begin(), records.end(), [](const std::string& a, const std::string& b) {
        return asciiLower(a) < asciiLower(b);
    });
    return records;
}

// Gives the windows their enabled state back and closes the progress box, however the generation ends.
class GenerationScope {
public:
    // The enabled state is read in the initializer list, before the windows are disabled below.
    // Without a callback to ask, they are taken as enabled.
    explicit GenerationScope(const ReportPageContext& context)
        : m_context(context), m_enabled(context.windowsEnabled ? context.windowsEnabled() : true) {
        m_context.dialogs.options.ProgressTitle = pick(tx::ProgressTitle, m_context.language());
        m_context.dialogs.ShowProgress(
            pick(tx::ProgressText, m_context.language(), {configurationName(m_context)}), 0,
            m_context.language());
        if (m_context.setWindowsEnabled) m_context.setWindowsEnabled(false);
        processEvents(m_context);
    }
    ~GenerationScope() {
        if (m_context.setWindowsEnabled) m_context.setWindowsEnabled(m_enabled);
        m_context.dialogs.HideProgress();
    }
    // A copy would run the destructor a second time and enable the windows while the generation is
    // still going on.
    GenerationScope(const GenerationScope&) = delete;
    GenerationScope& operator=(const GenerationScope&) = delete;

private:
    // Held by reference, so the context must outlive the scope.
    const ReportPageContext& m_context;
    bool m_enabled;
};

}  // namespace

bool reportcreator(bool inspectAll, const std::string& reportDirectory, bool confirm,
                   const ReportPageContext& context) {
    // The question appears only when both flags are set; any answer but OK ends the call before
    // anything on disk is touched.
    if (inspectAll && confirm &&
        context.dialogs.ShowMessageDialog(pick(tx::ConfirmInspectAll, context.language()),
                                          MessageKind::Confirmation, context.language(),
                                          mbOK | mbCancel) != DialogResult::OK)
        return false;

    const std::string reportDir = withTrailingSlash(reportDirectory);
    if (reportDir.empty()) return false;
    // Nothing can be written below a directory that cannot be made; the message names it.
    if (!forcedirectoriesPLUS(reportDir, context.dialogs, context.language(), nullptr)) return false;
    const bool inDownloadDir = isDownloadDir(reportDir, context.logs);

    // Opened after the early returns above, so a refused or impossible run shows no progress box.
    // From here on, each return and exception passes through its destructor.
    GenerationScope scope(context);

    const std::vector<std::string> records = permanentRecords(reportDir, inDownloadDir, context);
    bool permanentListExists = false;
    if (!records.empty()) {
        // A failed save leaves the flag false, and the import list then gets no link to a
        // permanent list.
        permanentListExists = savePage(reportDir + "p-report.log", records);
    } else {
        // Without this log createPermanentReportHTML returns early and writes no page.
        removeReportFile(reportDir + "p-report.log");
    }

    // The old main page goes first because either of the two writers below may produce a new one,
    // or neither.
    removeReportFile(reportDir + "report.htm");
    // The returned day names are not needed here; the logs and pages written on the way are what
    // the next steps use.
    CreateImportReports(reportDir, true, false, 25, 100, inspectAll, context);
    if (inDownloadDir) checkConfigs(context.logs);

    // The outcome decides the name of the permanent page: p-report.htm beside an import list,
    // report.htm without one.
    const bool importListWritten = writeImportList(permanentListExists, reportDir, context);
    createPermanentReportHTML(importListWritten, reportDir, context);

    if (!writeFramePages(reportDir, context)) return false;
    // Comes last because the configurations page lists just those configurations whose report.htm
    // exists by now.
    if (inDownloadDir) makeMainReport(context);
    return true;
}

void connectReportPages(ReportContext& logs, const ConfigSettings& settings, Dialogs& dialogs) {
    // The callbacks capture references, so logs, settings and dialogs must live as long as the
    // callbacks can be called. A copy of logs would still work on the original object.
    logs.createPermanentReportHTML = [&logs, &settings, &dialogs](bool importListExists,
                                                                  const std::string& reportDirectory) {
        createPermanentReportHTML(importListExists, reportDirectory,
                                  ReportPageContext{logs, settings, dialogs});
    };
    logs.makeMainReport = [&logs, &settings, &dialogs] {
        makeMainReport(ReportPageContext{logs, settings, dialogs});
    };
}

}  // namespace pagoro
