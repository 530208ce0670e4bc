#include "reports/ReportLogs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/ContainedPath.h"
#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "reports/FileSearch.h"
#include "reports/GroupLog.h"
#include "reports/LogLines.h"
#include "reports/ReportLogTexts.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

namespace fs = std::filesystem;

bool exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

// The text before the last "/" (empty when there is none): the directory of a path without its "/".
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Holds the busy flag for one run and gives it back on every way out.
class BusyScope {
public:
    explicit BusyScope(ReportLists& lists) : m_lists(lists) { m_lists.ReportListsBusy = true; }
    ~BusyScope() { release(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    void release() { m_lists.ReportListsBusy = false; }

private:
    ReportLists& m_lists;
};

// The system's reasons a log write meets, in both languages. They are known by the text
// strerror gives for the code, in whatever language the C library speaks.
struct SystemReason {
    int code;
    BilingualText text;
};
constexpr SystemReason SystemReasons[] = {
    {EACCES, {"Permission denied", "Keine Berechtigung"}},
    {EPERM, {"Operation not permitted", "Die Operation ist nicht erlaubt"}},
    {ENOSPC, {"No space left on device", "Kein Platz mehr auf dem Gerät"}},
    {EDQUOT, {"Disk quota exceeded", "Das Speicherkontingent ist überschritten"}},
    {EROFS, {"Read-only file system", "Das Dateisystem ist nur lesbar"}},
    {EISDIR, {"Is a directory", "Ist ein Verzeichnis"}},
    {ENOTDIR, {"Not a directory", "Ist kein Verzeichnis"}},
    {ENOENT, {"No such file or directory", "Datei oder Verzeichnis nicht gefunden"}},
    {EIO, {"Input/output error", "Ein-/Ausgabefehler"}},
    {ENAMETOOLONG, {"File name too long", "Der Dateiname ist zu lang"}},
    {EMFILE, {"Too many open files", "Zu viele offene Dateien"}},
    {ENFILE, {"Too many open files in system", "Zu viele offene Dateien im System"}},
    {ELOOP, {"Too many levels of symbolic links", "Zu viele Ebenen symbolischer Verknüpfungen"}},
    {EBUSY, {"Device or resource busy", "Das Gerät oder die Ressource ist belegt"}},
    {ETXTBSY, {"Text file busy", "Die Programmdatei ist belegt"}},
    {EFBIG, {"File too large", "Die Datei ist zu groß"}},
};

std::string systemReason(const std::string& shown, char language) {
    for (const SystemReason& reason : SystemReasons)
        if (shown == std::strerror(reason.code)) return pick(reason.text, language);
    return shown;
}

// The reason the atomic write gave ("Could not write \"<file>\": <system's reason>") in the
// language of the message; a reason of another form is shown as it is.
std::string logWriteReason(const std::string& given, char language) {
    struct Form {
        std::string_view prefix;
        const BilingualText& text;
    };
    const Form forms[] = {{"Could not read \"", texts::ReportLogNotRead},
                          {"Could not write \"", texts::ReportLogNotSaved},
                          {"Could not replace \"", texts::ReportLogNotReplaced}};
    const std::size_t end = given.rfind("\": ");
    for (const Form& form : forms) {
        if (!given.starts_with(form.prefix) || end == std::string::npos || end < form.prefix.size()) continue;
        const std::string file = given.substr(form.prefix.size(), end - form.prefix.size());
        return pick(form.text, language, {file, systemReason(given.substr(end + 3), language)});
    }
    return given;
}

void showInputOutputError(const ReportContext& context, const std::string& reason) {
    if (context.dialogs == nullptr) return;
    context.dialogs->ShowMessageDialog(pick(texts::ReportLogNotWritten, context.LanguageFlag, {reason}),
                                       MessageKind::Error, context.LanguageFlag, mbOK);
}

}  // namespace

std::string savereportlists(ReportLists& lists, const ReportContext& context) {
    std::string result;
    if (lists.empty()) return result;
    // Everything runs on the one event-loop thread, so a call that finds the lists busy was started
    // from inside the running one (a nested event loop): waiting here would never end, because the
    // running call can only go on once this one has returned. The running call writes the lists; a
    // record added meanwhile stays pending for the next call.
    if (lists.ReportListsBusy) return result;
    // Without a download directory there is no place for the logs yet; the records stay pending.
    if (context.DownloadDir.empty()) return result;
    BusyScope busy(lists);
    const std::string downloadDir = withTrailingSlash(context.DownloadDir);

    const char language = context.LanguageFlag;
    auto fail = [&](const std::string& reason) {
        busy.release();
        showInputOutputError(context, reason);
        return result;
    };
    auto directoryFailed = [&](const std::string& directory) {
        return fail(pick(texts::ReportDirectoryNotCreated, language, {directory}));
    };

    while (!lists.StaleReportFiles.empty()) {
        std::error_code ignored;  // a page already gone, or one that cannot be deleted, is left
        const std::string& stale = lists.StaleReportFiles.front();
        if (!stale.empty() && !fs::is_directory(stale, ignored)) removeInside(stale);
        lists.StaleReportFiles.erase(lists.StaleReportFiles.begin());
    }

    bool importRecordsWritten = false;
    if (!lists.PendingImportLines.empty()) {
        const std::string dayDir = downloadDir + textToFilename(formatShortDate(currentDateTime().date())) + "/";
        if (!forceDirectories(dayDir)) return directoryFailed(dayDir);
        const std::string log = dayDir + "report.log";
        std::string error;
        // One atomic append: either every pending record is in the log or none is.
        if (!appendFileAtomically(log, joinLogLines(lists.PendingImportLines), &error))
            return fail(logWriteReason(error, language));
        lists.PendingImportLines.clear();
        importRecordsWritten = true;
        result = log;
    }

    if (!lists.PendingPermanentLines.empty()) {
        if (!forceDirectories(downloadDir)) return directoryFailed(downloadDir);
        std::vector<std::string> ready, waiting;
        for (const std::string& record : lists.PendingPermanentLines) {
            const std::string file = getField(record, ";", "", 1);
            // The file of a permanent download may still be on its way; its record waits for it.
            (isFile(downloadDir + file) || isFile(file) ? ready : waiting).push_back(record);
        }
        if (!ready.empty()) {
            std::string error;
            if (!appendFileAtomically(downloadDir + "p-report.log", joinLogLines(ready), &error))
                return fail(logWriteReason(error, language));
        }
        lists.PendingPermanentLines = std::move(waiting);
        if (context.createPermanentReportHTML) context.createPermanentReportHTML(importRecordsWritten, downloadDir);
    }

    // The group log lists only configurations whose report has been generated at least once.
    if (isFile(downloadDir + "report.htm")) checkConfigs(context);

    busy.release();
    if (context.makeMainReport) context.makeMainReport();
    return result;
}

std::string reportfile(const std::string& file, const std::string& downloadDir) {
    if (!exists(file) || downloadDir.empty()) return {};
    const std::string base = ShortFilename(withTrailingSlash(downloadDir));
    std::string path = ShortFilename(file);
    if (base.empty() || path.empty()) return {};
    // Climb until the path is a first-level entry of the download directory: its day directory.
    do {
        path = parentOf(path);
    } while (directoryPart(path) != base && path.size() >= base.size());
    if (path.size() < base.size()) return {};
    return path + "/report.htm";
}

std::string FollowParentFile(const std::string& file, const std::string& name, const std::string& downloadDir) {
    if (name.empty() || file.empty() || downloadDir.empty()) return {};
    const std::string base = ShortFilename(withTrailingSlash(downloadDir));
    if (base.empty()) return {};
    std::error_code error;
    // The file may be gone already: its nearest existing directory gives the canonical form.
    std::string path = fs::weakly_canonical(file, error).string();
    // What is found here gets deleted by the callers, so only the download directory is searched.
    if (error || !path.starts_with(base)) return {};
    do {
        path = parentOf(path);
        const std::string candidate = path + "/" + name;
        if (isFile(candidate)) return candidate;
    } while (directoryPart(path) != base && path.size() >= base.size());
    return {};
}

}  // namespace pagoro
