#include "import/ImportLog.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "import/LocalNaming.h"
#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"
#include "text/TextLines.h"

namespace pagoro {

namespace {

constexpr std::string_view ImportLogName = "import.log";
constexpr std::string_view OldLogName = "import.old";

// With the error_code overload a path that cannot be examined counts as no directory instead of
// throwing.
bool isDirectory(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// The directories of the log lines that hold the URL directly followed by ";", each once, in order.
// The directory is the (quoted) field after that ";"; searching the raw line finds a URL that itself
// holds ";", and reading the field whole keeps a directory name that holds ";".
std::vector<std::string> loggedDirectories(std::string_view log, const std::string& url) {
    // The ";" ends the match: a search for x/a does not find a line logged for x/ab.
    const std::string key = url + ";";
    std::vector<std::string> directories;
    for (const std::string& line : nonEmptyLines(log)) {
        const std::size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const std::string directory = getField(std::string_view(line).substr(at + key.size()), ";", "\"", 0);
        if (std::find(directories.begin(), directories.end(), directory) == directories.end())
            directories.push_back(directory);
    }
    return directories;
}

// Logged directories end in "/", which has to go before the last name can be cut off; a lone "/"
// is kept.
std::string parentDirectory(std::string directory) {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return directoryPart(directory);
}

// The directory of a log line: its last quoted field, so a URL holding ";" does not shift it; a line
// without quotes gives its field 3.
std::string directoryOfLine(const std::string& line) {
    const std::size_t close = line.rfind('"');
    // A quote at position 0 has no partner before it, and close - 1 would search from there again;
    // such a line falls through to the field reading.
    if (close != std::string::npos && close > 0) {
        const std::size_t open = line.rfind('"', close - 1);
        if (open != std::string::npos) return line.substr(open + 1, close - open - 1);
    }
    return getField(line, ";", "\"", 3);
}

// Asks whether to import a URL that older downloads already hold; true on "yes".
bool askAboutOlderDownloads(ImportContext& context, const std::vector<std::string>& directories) {
    const char language = context.languageFlag();
    std::vector<std::string> existing;
    for (const std::string& directory : directories)
        if (isDirectory(directory)) existing.push_back(directory);

    std::string text;
    std::vector<std::string> toOpen;
    // One surviving directory is enough for the first text, and then only the surviving ones are
    // opened. When none is left, the text lists the gone ones and the button opens their parents,
    // a parent shared by several just once.
    if (!existing.empty()) {
        text = pick(texts::SameLinkInOlderDownloads, language);
        toOpen = existing;
    } else {
        text = pick(texts::SameLinkDirectoryGone, language);
        for (const std::string& directory : directories) {
            text += pick(texts::GoneDirectoryLine, language, {directory});
            const std::string parent = parentDirectory(directory);
            if (!parent.empty() && std::find(toOpen.begin(), toOpen.end(), parent) == toOpen.end())
                toOpen.push_back(parent);
        }
        text += pick(texts::TryParentFolders, language);
    }
    Shell& shell = context.shell;
    context.dialogs.options.ExtraButtonCaption = pick(texts::OpenDirectoriesButton, language);
    // The handler owns a copy of the list but only refers to the shell, which therefore has to
    // outlive it. Caption and handler must be set before the dialog is shown.
    context.dialogs.options.OnExtraButton = [&shell, toOpen] {
        for (const std::string& directory : toOpen) shell.openDirectory(directory);
    };
    return context.dialogs.ShowMessageDialog(text, MessageKind::Confirmation, language, mbYes | mbCancel) ==
           DialogResult::Yes;
}

// Ends an import that will not go on: sets the flag and gives the caller its false in one step.
bool refuse(ImportContext& context) {
    context.importFinished = true;
    return false;
}

}  // namespace

bool checkAndSaveImport(ImportContext& context, const std::string& url, const std::string& importDir) {
    // An empty URL would match every line; it is never logged.
    if (url.empty()) return false;
    const char language = context.languageFlag();
    const std::string downloadDir = effectiveDownloadDir(context);
    const std::string logPath = downloadDir + std::string(ImportLogName);

    if (const auto log = readWholeFile(logPath)) {
        const std::vector<std::string> directories = loggedDirectories(*log, url);
        if (!directories.empty() && !askAboutOlderDownloads(context, directories)) return refuse(context);
    }

    // The line names an import that starts: its directory exists before the line is written.
    std::string directory = importDir;
    if (directory.empty() || directory.back() != '/') directory += '/';
    const bool existed = isDirectory(directory);
    if (!forcedirectoriesPLUS(downloadDir, context.dialogs, language, nullptr) ||
        !forcedirectoriesPLUS(directory, context.dialogs, language, &context.pageSaving.importAborted))
        return refuse(context);
    const QDateTime now = currentDateTime();
    const std::string line = formatShortDate(now.date()) + ";" + formatLongTime(now.time()) + ";" + url + ";\"" +
                             directory + "\";\r\n";
    if (!appendFileAtomically(logPath, line, nullptr)) {
        context.dialogs.ShowMessageDialog(pick(texts::LogFileNotSaved, language), MessageKind::Error, language, mbOK);
        std::error_code ignored;
        if (!existed) std::filesystem::remove(directory, ignored);  // only while it is empty
        return refuse(context);
    }
    return true;
}

void LogCompButtonClick(ImportContext& context) {
    const char language = context.languageFlag();
    const std::string downloadDir = effectiveDownloadDir(context);
    if (context.dialogs.ShowMessageDialog(pick(texts::CompressImportLog, language, {downloadDir}),
                                          MessageKind::Warning, language, mbOK | mbCancel) != DialogResult::OK)
        return;
    if (context.enableWindows) context.enableWindows(false);

    int kept = 0;
    int total = 0;
    // Failures are only noted here, not returned at once, so that the windows are enabled again on
    // the way out.
    bool failed = false;
    const std::string logPath = downloadDir + std::string(ImportLogName);
    // Without a readable log nothing is written, and the report gives 0 of 0 lines.
    if (const auto log = readWholeFile(logPath)) {
        std::string keptLines, removedLines;
        for (const std::string& line : nonEmptyLines(*log)) {
            ++total;
            if (isDirectory(directoryOfLine(line))) {
                ++kept;
                keptLines += line + "\r\n";
            } else {
                removedLines += line + "\r\n";
            }
        }
        // The removed lines are safe in "import.old" before they leave the log.
        if (!removedLines.empty() &&
            !appendFileAtomically(downloadDir + std::string(OldLogName), removedLines, nullptr)) {
            // The log has not been touched yet, so the lines stay where they were.
            failed = true;
        } else if (!replaceFileAtomically(logPath, keptLines, nullptr)) {
            // The removed lines are then already in the old log as well: they may stand twice, but
            // none is missing.
            failed = true;
        }
    }

    if (context.enableWindows) context.enableWindows(true);
    context.shell.beep();
    if (failed) {
        context.dialogs.ShowMessageDialog(pick(texts::LogFileNotSaved, language), MessageKind::Error, language, mbOK);
        return;
    }
    context.dialogs.ShowMessageDialog(
        pick(texts::ImportLogCompressed, language, {std::to_string(kept), std::to_string(total)}),
        MessageKind::Information, language, mbOK);
}

}  // namespace pagoro
