// The engine's side of an import's address book: repeated and continued imports ask only what
// changed since the copy they have.

#include <QDateTime>
#include <QTimeZone>

#include <unordered_set>

#include "engine/DownloadEngine.h"
#include "engine/HttpRequest.h"
#include "engine/HttpTransfer.h"
#include "import/PageSaving.h"
#include "import/QueueRecord.h"
#include "text/StringHelpers.h"

namespace pagoro {

std::optional<ImportCopies::KnownCopy> DownloadEngine::earlierCopy(TDownload& values) {
    if (!m_pageSaving || !completeCopy(*m_pageSaving)) return std::nullopt;
    if (values.SavePath.empty() || values.SavePath.back() == '/') return std::nullopt;
    ImportCopies& copies = *m_pageSaving->copies;
    // The import's own page (a line without referer) again: every address of the book is asked
    // once, whatever the page says; an unchanged page is not scanned again. Lines this run already
    // has (the to-do list of an interrupted run, loaded before the page) are not queued twice.
    if (values.Referer.empty()) {
        std::unordered_set<std::string> waiting;
        for (const std::string& line : DownloadQueue) waiting.insert(readQueueRecord(line).savePath);
        for (const auto& slot : m_slots)
            if (slot && slot->busy && slot->record) waiting.insert(slot->record->SavePath);
        std::vector<std::string> lines = copies.repeatLines(values.SavePath, waiting);
        for (std::string& line : lines) {
            DownloadQueue.push_back(std::move(line));
            ++TotalCount;
        }
        if (!lines.empty()) updatetitle();
    }
    std::optional<ImportCopies::KnownCopy> known = copies.knownCopy(values.SavePath);
    if (!known) return std::nullopt;
    // HTTP asks with both validators; FTP has only the file's time (MDTM).
    values.IfModifiedSince = known->lastModified;
    if (startsWithNoCase(splitLogin(values.URL).url, "http")) values.IfNoneMatch = known->entityTag;
    return known;
}

void DownloadEngine::noteValidators(const HttpTransfer& transfer, const std::string& path, bool unchanged) {
    if (!m_pageSaving || !completeCopy(*m_pageSaving) || path.empty()) return;
    m_pageSaving->copies->validatorsOf(path, transfer.entityTag(), transfer.lastModified(), unchanged);
}

void DownloadEngine::noteFileTime(const std::string& path, std::int64_t seconds, bool unchanged) {
    if (!m_pageSaving || !completeCopy(*m_pageSaving) || path.empty() || seconds <= 0) return;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    m_pageSaving->copies->validatorsOf(path, std::string(), httpDate(time), unchanged);
}

}  // namespace pagoro
