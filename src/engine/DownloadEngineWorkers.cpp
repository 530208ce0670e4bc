// Files saved by the body workers: a file that arrived whole and is saved as it is (a picture, a
// script, a download) is moved onto its target by a worker while the loop goes on with other
// transfers. The loop has named the target before (a target still being written counts as
// taken), and goes on with the completion once the file is in place: the cache's copy, the
// import's copies, the report, the ending, the next line, all in the order the files were handed
// over. A page or stylesheet is scanned only after every file handed over before it is in place,
// so what it finds does not depend on how fast the workers were. The slot stays busy meanwhile
// (no cancel or retry can take a finished transfer) and its connection is free.

#include <memory>
#include <optional>

#include "config/ConfigSettings.h"
#include "engine/BodyWorkers.h"
#include "engine/DownloadCache.h"
#include "engine/DownloadEngine.h"
#include "engine/HttpTransfer.h"
#include "engine/ReceivedBody.h"
#include "import/PageSaving.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"

namespace pagoro {

bool DownloadEngine::mayHandOverSave(const std::string& target, std::string_view drawnPage) const {
    // A refused target is refused on the loop, which tells the user.
    return m_workers->count() > 0 && drawnPage.empty() && usableInside(target);
}

void DownloadEngine::handOverSave(ConnectionSlot& slot, HttpTransfer* sender, HttpCompletion done) {
    const int n = slot.number;
    const std::string target = done.target;
    const std::string planned = m_plannedOfHandedOver;
    const std::string address = slot.record->URL;
    ReceivedBody* body = &sender->receivedBody();
    // The cache's copy is named and listed now, in the order of the completions, and made from
    // the file once it is in place, when it is needed. A second copy of an address replaces the
    // first, so the first is in place before.
    if (m_cacheCopiesPending.contains(address)) finishHandedOverSaves();
    const std::optional<std::string> copy = m_cache.reserveFileCopy(address, nullptr, m_settings.languageFlag());
    auto moved = std::make_shared<bool>(false);
    m_targetsBeingWritten.insert(target);
    if (copy) m_cacheCopiesPending.insert(address);
    ++m_savesHandedOver;
    m_workers->submit(
        [body, target, moved] {
            const OneLookAtDirectories oneLook;
            *moved = body->moveTo(target);
        },
        [this, n, sender, done = std::move(done), target, planned, address, copy, moved]() mutable {
            --m_savesHandedOver;
            m_targetsBeingWritten.erase(target);
            if (copy) {
                m_cacheCopiesPending.erase(address);
                if (*moved) m_cache.copyWhenNeeded(address, target);
            }
            ConnectionSlot* slot = slotAt(n);
            if (!slot || slot->http != sender) return;
            const TDownload& record = *slot->record;
            SaveOutcome saved = SaveOutcome::Failed;
            if (*moved) {
                saved = SaveOutcome::Saved;
                if (m_pageSaving && m_pageSaving->reportSavedFile) m_pageSaving->reportSavedFile(target);
                if (m_pageSaving && completeCopy(*m_pageSaving)) copySaved(*m_pageSaving, planned, target, record.URL);
                showImportDirectory(target);
            }
            done.savedByWorker = static_cast<int>(saved);
            finishHttp(*slot, sender, done, nullptr);
        });
}

void DownloadEngine::finishHandedOverSaves() {
    if (m_workers->pending() == 0) return;
    // Counted while the earlier completions end, so that none of them takes the run for over.
    ++m_savesHandedOver;
    m_workers->drain();
    --m_savesHandedOver;
}

}  // namespace pagoro
