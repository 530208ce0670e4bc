/*
 * Turns chosen entries of the permanent links list into download-list lines and matching report
 * records. The click handler settles which indices are meant, opens each stored login, leaves out
 * entries it cannot load and passes the others to permanentDownload, which works out save path,
 * compare file and modified mode. Line and record are then appended together to the engine's queue
 * and the pending report lines, and the engine is started once after the loop. The check whether a
 * daily run is due stands apart and looks only at the log file's date.
 */
#include "links/PermanentRun.h"

#include <QFileInfo>
#include <algorithm>

#include "engine/DownloadEngine.h"
#include "import/ImportReportRecord.h"
#include "import/LocalNaming.h"
#include "import/PageSaving.h"
#include "import/PagoroShortcut.h"
#include "import/QueueRecord.h"
#include "import/StoredLogin.h"
#include "links/LinksTexts.h"
#include "links/PermanentEntry.h"
#include "platform/DateTimeText.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

namespace tx = texts::links;

constexpr std::string_view DefaultName = "document.htm";

// The hooks of the context may be left unset; calling an empty std::function would throw.
void call(const std::function<void()>& hook) {
    if (hook) hook();
}

// The entries the user leaves checked, back as indices; items come back whole and in order.
std::vector<std::size_t> chosenOf(const std::vector<std::size_t>& offered, const std::vector<std::string>& items,
                                  const std::vector<std::string>& answer) {
    std::vector<std::size_t> chosen;
    // One pass with two positions is enough because the answer keeps the order of the items.
    // Offered {0, 2, 5} with items "a", "b", "c" and the answer "a", "c" gives {0, 5}. Of two
    // equal lines the earlier index is taken. An answer changed by the dialog would match nothing
    // and stop all later ones from matching too.
    std::size_t next = 0;
    for (std::size_t k = 0; k < offered.size() && next < answer.size(); ++k) {
        if (items[k] != answer[next]) continue;
        chosen.push_back(offered[k]);
        ++next;
    }
    return chosen;
}

// The address an entry's import directory names: without login and without the "?" that marks a
// posted query.
std::string importedAddress(const std::string& plainEntry) {
    std::string address = splitLogin(readPermanentEntry(plainEntry).address).url;
    if (const std::size_t post = address.find("??"); post != std::string::npos) address.erase(post, 1);
    return address;
}

}  // namespace

PermanentDownload permanentDownload(const std::string& plainEntry, const std::string& downloadDir,
                                    const ConfigSettings& settings) {
    const PermanentEntry entry = readPermanentEntry(plainEntry);
    const std::string url = splitLogin(entry.address).url;
    std::string name = getURLFilename(url, DefaultName);
    if (settings.boolean(Setting::CgiToHTML)) name = cgiTOhtml(name);
    // Made safe after the CGI conversion, so that the name that conversion produces is covered as
    // well.
    name = safeLocalName(name, DefaultName);
    // From here on the ending decides: a path ending in "/" is a directory that still needs the
    // file name, any other is already the complete file path.
    std::string path = getRealDateiName(entry.directory, name, 0);
    // A page saved into a directory is an import of its own, as a dropped link is.
    std::string importDir;
    if (path.ends_with('/') && !isPlainFileName(name))
        importDir = importDirectory(path, entry.dateDirectory, entry.name, importedAddress(plainEntry));

    std::string modified = entry.modified;
    std::string last;
    if (entry.checksModified()) {
        // A directory template names the file inside it (and inside the date directory and the
        // import directory).
        std::string copies = entry.directory;
        if (copies.ends_with('/')) {
            // The placeholder is used instead of today's date so that the search can reach copies
            // of earlier days. Template "/data/" with a date directory and an import directory
            // ending in "News/" gives "/data/<date>/News/<name>".
            copies += std::string(entry.dateDirectory ? "<date>/" : "");
            if (!importDir.empty()) copies += fileNamePart(withoutTrailingSlash(importDir)) + "/";
            copies += "<name>";
        }
        last = getLastExistingDateiName(copies, name);
        modified = last.empty() ? std::string("1")
                                : formatShortDateTime(QFileInfo(QString::fromStdString(last)).lastModified());
    }
    // The import directory was built with the date directory flag, so the date is added only in
    // the other branch.
    if (!importDir.empty()) {
        path = importDir + name;
    } else if (path.ends_with('/')) {
        if (entry.dateDirectory) path += textToFilename(formatShortDate(currentDateTime().date())) + "/";
        path += name;
    }

    QueueRecord record;
    record.address = entry.address;
    record.referer = entry.referer;
    record.compareFile = last;
    record.savePath = path;
    record.dateDirectory = entry.dateDirectory;
    record.overwrite = entry.overwrite;
    record.modifiedMode = modified;
    record.range = entry.range;
    record.level = entry.level;
    // A complete copy of a page draws it with its pictures and stylesheets, as a dropped link's does.
    record.thumbs = entry.thumbs || (!importDir.empty() && settings.boolean(Setting::CompleteCopy) &&
                                     settings.boolean(Setting::LoadThumbs));
    record.end = QueueLineEnd::AfterThumbs;

    // The trailing slash keeps a neighbour from matching: below "/dl", "/dl/news/a.htm" is
    // recorded as "news/a.htm", while "/dl2/a.htm" stays whole.
    const std::string base = withTrailingSlash(downloadDir);
    const bool below = !base.empty() && path.starts_with(base);
    const std::string shown = below ? path.substr(base.size()) : path;
    return {writeQueueRecord(record),
            DateToStrSix(currentDateTime().date()) + ";\"" + shown + "\";\"" + entry.name + "\"", importDir};
}

std::size_t processpermanenttodolist1Click(PermanentRunContext& context, PermanentSender sender,
                                           const std::vector<std::size_t>& selectedRows) {
    PermanentLinks& links = context.links;
    DownloadEngine& engine = context.engine;
    const char language = context.settings.languageFlag();
    if (sender != PermanentSender::Start) call(context.bringToFront);
    if (links.empty()) return 0;
    engine.ReportShown = false;
    call(context.clearAutoClose);

    std::vector<std::size_t> chosen;
    if (sender == PermanentSender::ListWindow) {
        // Row numbers beyond the list are skipped, and so are empty entries, which were added but
        // not yet saved.
        for (std::size_t row : selectedRows)
            if (row < links.size() && !links.entries()[row].empty()) chosen.push_back(row);
        // Sorting restores list order and brings repeated rows together, which std::unique needs:
        // {4, 1, 4} becomes {1, 4}.
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    } else {
        const std::vector<std::size_t> offered = links.activeIndices();
        if (offered.empty()) {
            if (sender != PermanentSender::Start)
                context.dialogs.ShowMessageDialog(pick(tx::AllDeactivated, language, {std::to_string(links.size())}),
                                                  MessageKind::Information, language, mbOK);
            return 0;
        }
        std::vector<std::string> items;
        for (std::size_t index : offered) items.push_back(links.entries()[index]);
        const std::vector<std::string> answer = context.dialogs.ChooseItems(
            items, pick(tx::LoadActivatedNow, language, {std::to_string(offered.size())}), language);
        // An empty answer chooses nothing but does not return early; the engine calls at the end
        // still run and the result is 0.
        chosen = chosenOf(offered, items, answer);
    }

    std::size_t queued = 0;
    std::size_t unreadable = 0;
    std::string named;
    std::string misplaced;
    for (std::size_t index : chosen) {
        bool damaged = false;
        const std::string plain = withPlainLogin(links.entries()[index], &damaged);
        if (damaged) {
            // Every damaged entry is counted but only the first five are named: seven give the
            // number 7, five names and ", ...".
            if (++unreadable <= 5) {
                // Named as stored: the user stays, the protected password does not.
                const PermanentEntry entry = readPermanentEntry(links.entries()[index]);
                named += (named.empty() ? "" : ", ") + entry.name + " (" + displayURL(entry.address) + ")";
            }
            continue;
        }
        // A relative directory would name a place beside wherever the program was started.
        if (const PermanentEntry entry = readPermanentEntry(plain); !trim(entry.directory).starts_with('/')) {
            misplaced += (misplaced.empty() ? "" : ", ") + entry.name;
            continue;
        }
        PermanentDownload download = permanentDownload(plain, context.downloadDir, context.settings);
        // The import directory names its address, so that a later run of the entry finds it again.
        if (!download.importDir.empty() && forceDirectories(download.importDir))
            writePagoroShortcut(download.importDir, importedAddress(plain));
        // Reached even when the import directory could not be made; only the shortcut is left out
        // then.
        engine.DownloadQueue.push_back(std::move(download.queueLine));
        context.reportLists.PendingPermanentLines.push_back(std::move(download.permanentRecord));
        ++engine.TotalCount;
        ++queued;
    }
    if (unreadable > 5) named += ", ...";
    if (unreadable > 0)
        context.dialogs.ShowMessageDialog(pick(tx::LoginUnreadable, language, {std::to_string(unreadable), named}),
                                          MessageKind::Warning, language, mbOK);
    if (!misplaced.empty())
        context.dialogs.ShowMessageDialog(pick(tx::NoAbsoluteDirectory, language, {misplaced}), MessageKind::Warning,
                                          language, mbOK);
    // Cleared only after the loop, when all lines are in the queue and the messages have been
    // answered.
    engine.HaltNewTransfers = false;
    engine.updatetitle();
    engine.loadlist();
    return queued;
}

bool permanentRunDue(const std::string& downloadDir) {
    const QFileInfo log(QString::fromStdString(withTrailingSlash(downloadDir) + "p-report.log"));
    if (!log.exists()) return true;
    // Compares calendar days, not elapsed hours: a log written at 23:50 makes the list due again
    // at 00:10.
    return formatShortDate(log.lastModified().date()) != formatShortDate(currentDateTime().date());
}

}  // namespace pagoro
