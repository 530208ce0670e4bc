#include "reports/GroupLog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/SharedFileLock.h"
#include "reports/FileSearch.h"
#include "reports/LogLines.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

std::string groupName(const std::string& group) {
    return group.empty() ? std::string("configs") : textToFilename(group);
}

// Two spellings name the same configuration file when their canonical forms are equal; a file
// that does not exist (any more) is only the same as exactly the same text.
bool samePath(const std::string& a, const std::string& canonicalB, const std::string& b) {
    const std::string canonicalA = ShortFilename(a);
    if (!canonicalA.empty() && !canonicalB.empty()) return canonicalA == canonicalB;
    return a == b;
}

}  // namespace

std::string GroupLog(const std::string& dataDir, const std::string& group) {
    return dataDir + groupName(group) + ".log";
}

std::string GroupPage(const std::string& dataDir, const std::string& group) {
    return dataDir + groupName(group) + ".htm";
}

void checkConfigs(const ReportContext& context) {
    if (context.DataDir.empty()) return;
    // The data directory of a first run does not exist yet.
    if (!forceDirectories(context.DataDir)) return;
    // Runs at once move their configurations in the same logs: each reads them afresh under the lock.
    const SharedFileLock lock(context.DataDir);
    // For an empty group this names no group log, so every existing log counts as another group's.
    const std::string currentLog = ShortFilename(context.DataDir + textToFilename(context.Group) + ".log");
    for (const std::string& name : FindMatchingFiles(context.DataDir, "*.log")) {
        const std::string log = context.DataDir + name;
        updateGroupLog(log, ShortFilename(log) != currentLog, context);
    }
    updateGroupLog(GroupLog(context.DataDir, context.Group), false, context);
}

void updateGroupLog(const std::string& logPath, bool onlyRemove, const ReportContext& context) {
    std::vector<std::string> records = readLogLines(logPath);
    const std::string configuration = ShortFilename(context.ConfigFileName);
    const std::size_t before = records.size();
    std::erase_if(records, [&](const std::string& record) {
        return samePath(getField(record, ";", "", 0), configuration, context.ConfigFileName);
    });
    // Other ".log" files of the data directory that do not name this configuration stay as they
    // are: neither rewritten nor deleted.
    if (onlyRemove && records.size() == before) return;
    if (!onlyRemove) records.push_back("\"" + context.ConfigFileName + "\";\"" + context.DownloadDir + "\"");
    if (!records.empty()) {
        replaceFileAtomically(logPath, joinLogLines(records), nullptr);
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(logPath, ignored);
    std::filesystem::remove(stripExtension(logPath) + ".htm", ignored);
}

}  // namespace pagoro
