/*
 * Keeps one entry per server in m_servers and works out from it how long the next request to that
 * server has to wait. A caller gets the key from serverOf, asks wait, and reports each start with
 * started and each end with ended; a missing ended leaves the running count too high. Entries
 * appear on first write and are not erased. The clock is not read here: ticks come in as arguments
 * and must share one time base.
 */
#include "engine/ServerPace.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/ParsedURL.h"
#include "text/StringHelpers.h"
#include "import/QueueRecord.h"

namespace pagoro {

std::string ServerPace::serverOf(std::string_view address) {
    std::string url = splitLogin(std::string(address)).url;
    url.resize(std::min(url.size(), url.find("??")));
    const std::optional<ParsedURL> parsed = ParsedURL::parse(url);
    if (!parsed) return {};
    const std::string host = asciiLower(parsed->part(CURLUPART_HOST));
    if (host.empty()) return {};
    return host + ":" + parsed->part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

void ServerPace::started(const std::string& server, std::int64_t now) {
    if (server.empty()) return;
    Server& entry = m_servers[server];
    ++entry.running;
    entry.lastStart = now;
}

void ServerPace::ended(const std::string& server) {
    const auto found = m_servers.find(server);
    // The check for a positive count keeps an unmatched call from pushing it below zero.
    if (found != m_servers.end() && found->second.running > 0) --found->second.running;
}

void ServerPace::setCrawlDelay(const std::string& server, int ms) {
    if (!server.empty()) m_servers[server].crawlDelayMs = ms;
}

void ServerPace::holdUntil(const std::string& server, std::int64_t until) {
    if (server.empty()) return;
    Server& entry = m_servers[server];
    // The later time wins, so a second, shorter hold cannot cut a longer one.
    entry.holdUntil = std::max(entry.holdUntil, until);
}

std::int64_t ServerPace::wait(const std::string& server, std::int64_t now, int maxRunning, int delayMs,
                              bool crawlDelays) const {
    const auto found = m_servers.find(server);
    if (server.empty() || found == m_servers.end()) return 0;
    const Server& entry = found->second;
    // Checked before the times, because no number of ticks helps while the server's slots are
    // full.
    if (entry.running >= maxRunning) return -1;
    std::int64_t readyAt = entry.holdUntil;
    const int pause = std::max(delayMs, crawlDelays ? entry.crawlDelayMs : 0);
    // A lastStart of -1 marks an entry made only by a delay or a hold, which has no start to count
    // from. With lastStart 1000, pause 500 and now 1200 the result is 300.
    if (entry.lastStart >= 0 && pause > 0) readyAt = std::max(readyAt, entry.lastStart + pause);
    return std::max<std::int64_t>(readyAt - now, 0);
}

bool ServerPace::anyTimeLimit(int delayMs, bool crawlDelays, std::int64_t now) const {
    if (delayMs > 0) return true;
    return std::any_of(m_servers.begin(), m_servers.end(), [&](const auto& entry) {
        return entry.second.holdUntil > now || (crawlDelays && entry.second.crawlDelayMs > 0);
    });
}

int ServerPace::running(const std::string& server) const {
    const auto found = m_servers.find(server);
    return found == m_servers.end() ? 0 : found->second.running;
}

}  // namespace pagoro
