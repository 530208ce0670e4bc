// Politeness in the download engine: how many transfers go to one server at once
// (ServerConnections), the pause between two request starts to it (RequestDelay, or its
// robots.txt's Crawl-delay when ObeyRobots is on and that is longer) and the wait a 429 or 503
// answer asks for (Retry-After). A line whose server must wait keeps its place in the download
// list; lines of other servers behind it start meanwhile.

#include <QDateTime>
#include <QTimer>

#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "engine/HttpTransfer.h"
#include "engine/RetryAfter.h"
#include "import/QueueRecord.h"
#include "platform/Environment.h"

namespace pagoro {

namespace {

// The address field of a download-list line, without reading the link lists behind it.
std::string lineAddress(const std::string& line) { return readQueueRecord(queueLineHead(line, 1)).address; }

}  // namespace

std::size_t DownloadEngine::nextLineToStart(const std::deque<std::string>& list) {
    m_paceWakeMs = 0;
    const int perServer = m_settings.integer(Setting::ServerConnections);
    const int delay = m_settings.integer(Setting::RequestDelay);
    const bool crawlDelays = m_settings.boolean(Setting::ObeyRobots);
    const std::int64_t now = tickCount();
    // No server can be held back: the first line the robots.txt state lets start goes.
    if (perServer >= m_maxConnections && !m_pace.anyTimeLimit(delay, crawlDelays, now)) return robotsNextLine(list);

    const auto noteWait = [this](std::int64_t wait) {
        if (wait > 0 && (m_paceWakeMs == 0 || wait < m_paceWakeMs)) m_paceWakeMs = wait;
    };
    // The list as the last look left it, all of its servers still waiting: nothing can start.
    if (m_blocked.valid && m_blocked.robots == m_robotsChanges && m_blocked.size == list.size()) {
        bool someFree = false;
        for (const std::string& server : m_blocked.servers) {
            const std::int64_t wait = m_pace.wait(server, now, perServer, delay, crawlDelays);
            if (wait == 0) {
                someFree = true;
                break;
            }
            noteWait(wait);
        }
        if (!someFree) return list.size();
        m_paceWakeMs = 0;
    }

    std::map<std::string, std::int64_t> waits;  // per server, once per look through the list
    std::size_t from = 0;
    while (true) {
        const std::size_t next = robotsNextLine(list, from);
        if (next >= list.size()) break;
        const std::string server = ServerPace::serverOf(lineAddress(list[next]));
        auto [known, added] = waits.try_emplace(server, 0);
        if (added) known->second = m_pace.wait(server, now, perServer, delay, crawlDelays);
        if (known->second == 0) return next;
        noteWait(known->second);
        from = next + 1;
    }
    // A look cut short by robots.txt requests that took the last connections saw only part of it.
    if (m_activeConnections >= m_maxConnections) {
        m_blocked.valid = false;
        return list.size();
    }
    m_blocked.valid = true;
    m_blocked.robots = m_robotsChanges;
    m_blocked.size = list.size();
    m_blocked.servers.clear();
    for (const auto& [server, wait] : waits) m_blocked.servers.insert(server);
    return list.size();
}

void DownloadEngine::noteLineAdded(const std::string& line) {
    if (!m_blocked.valid) return;
    if (m_blocked.size != DownloadQueue.size()) {
        m_blocked.valid = false;
        return;
    }
    m_blocked.servers.insert(ServerPace::serverOf(lineAddress(line)));
    ++m_blocked.size;
}

void DownloadEngine::paceStarted(ConnectionSlot& slot, const std::string& url) {
    slot.paceServer = ServerPace::serverOf(url);
    m_pace.started(slot.paceServer, tickCount());
}

void DownloadEngine::paceEnded(ConnectionSlot& slot) {
    if (slot.paceServer.empty()) return;
    m_pace.ended(slot.paceServer);
    slot.paceServer.clear();
}

int DownloadEngine::retryAfterWait(const HttpTransfer& transfer) {
    const int status = transfer.statusCode();
    if ((status != 429 && status != 503) || transfer.retryAfter().empty()) return 0;
    const std::optional<int> wait = retryAfterMs(transfer.retryAfter(), QDateTime::currentDateTimeUtc());
    if (!wait || *wait <= 0) return 0;
    m_pace.holdUntil(ServerPace::serverOf(transfer.finalURL()), tickCount() + *wait);
    return *wait;
}

void DownloadEngine::retryLater(int waitMs, TDownload again, LinkLists lists) {
    ++m_activeConnections;
    QTimer::singleShot(waitMs, this, [this, again = std::move(again), lists = std::move(lists)] {
        --m_activeConnections;
        const int retried = createdownload(again, lists);
        if (ConnectionSlot* next = slotAt(retried)) {
            next->record->OverwriteExisting = again.OverwriteExisting;
            next->record->CompareFile = again.CompareFile;
            next->record->MustContain = again.MustContain;
        } else {
            batchEnded();
        }
    });
}

}  // namespace pagoro
