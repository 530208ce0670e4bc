// robots.txt in the download engine. A link found on a page (a line with a referer) to a web
// address is fetched only when the robots.txt of its server allows it, while ObeyRobots is on;
// what the user asked for (a line without referer) and FTP are never checked. Each server's
// robots.txt is fetched once and kept until the engine has nothing left to do. While it is on its
// way, the lines of that server keep their places in the download list without taking a
// connection slot, and start in their order once it is in. The fetch itself counts as an active
// connection, so the engine is not idle meanwhile.

#include <curl/curl.h>

#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "archive/RunArchives.h"
#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "engine/HttpRequest.h"
#include "engine/HttpTransfer.h"
#include "engine/UserAgent.h"
#include "engine/ParsedURL.h"
#include "engine/RedirectTarget.h"
#include "engine/RobotsRules.h"
#include "import/QueueRecord.h"
#include "platform/Environment.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

// Beyond this a robots.txt is cut; no real one comes near it.
constexpr std::size_t RobotsSizeLimit = 512 * 1024;
constexpr int RobotsTimeLimitMs = 30000;

struct RobotsAddress {
    std::string server;       // "scheme://host:port", the key of its rules
    std::string robotsURL;    // where its robots.txt is
    std::string pathAndQuery;  // what the rules are asked about
};

// The server and path of a line's address when the line must be checked: a link found on a page
// (referer given) to a web address. Parsed as libcurl parses the request, so the server and the
// path are those the request goes to.
std::optional<RobotsAddress> robotsAddress(const std::string& address, const std::string& referer) {
    if (referer.empty()) return std::nullopt;
    std::string url = splitLogin(address).url;
    url.resize(std::min(url.size(), url.find("??")));  // a form's body is no part of the address
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return std::nullopt;
    const std::optional<ParsedURL> parsed = ParsedURL::parse(url);
    if (!parsed) return std::nullopt;
    const std::string scheme = asciiLower(parsed->part(CURLUPART_SCHEME));
    const std::string host = asciiLower(parsed->part(CURLUPART_HOST));
    const std::string port = parsed->part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const std::string ownPort = parsed->part(CURLUPART_PORT, CURLU_NO_DEFAULT_PORT);
    if (host.empty()) return std::nullopt;
    RobotsAddress result;
    result.server = scheme + "://" + host + ":" + port;
    result.robotsURL = scheme + "://" + host + (ownPort.empty() ? "" : ":" + ownPort) + "/robots.txt";
    result.pathAndQuery = parsed->part(CURLUPART_PATH);
    if (const std::string query = parsed->part(CURLUPART_QUERY); !query.empty())
        result.pathAndQuery += "?" + query;
    return result;
}

// The names Pagoro answers to in robots.txt: the product token of the User-Agent it sends (the
// text before "/") and its own name.
std::vector<std::string> productTokens(const std::string& agent) {
    std::vector<std::string> tokens{"pagoro"};
    HttpRequest request;
    request.userAgent = agent;
    for (const std::string& line : requestHeaderLines(request)) {
        if (!startsWithNoCase(line, "User-Agent:")) continue;
        const std::string agent = trim(std::string_view(line).substr(11));
        const std::string token = agent.substr(0, agent.find_first_of("/ "));
        if (!token.empty()) tokens.push_back(token);
    }
    return tokens;
}

// A body cut at the limit loses its last, incomplete line too, so that no shortened pattern
// stands in for the real one.
std::string_view robotsText(const std::string& body, bool cut) {
    std::string_view text = body;
    if (!cut) return text;
    text = text.substr(0, RobotsSizeLimit);
    const std::size_t lineEnd = text.find_last_of("\r\n");
    return lineEnd == std::string_view::npos ? std::string_view() : text.substr(0, lineEnd + 1);
}

}  // namespace

struct DownloadEngine::RobotsState {
    struct Server {
        bool known = false;  // the answer is in
        RobotsRules rules;
        HttpTransfer* fetch = nullptr;  // while it is on its way
    };
    std::map<std::string, Server> servers;
    // The agent of the run's start: the rules of a server are read for one agent.
    const std::vector<std::string> tokens;
    explicit RobotsState(const std::string& agent) : tokens(productTokens(agent)) {}

    ~RobotsState() {
        for (auto& [name, server] : servers) delete server.fetch;  // ends without its completion
    }
};

void DownloadEngine::RobotsStateDeleter::operator()(RobotsState* state) const {
    delete state;
}

std::size_t DownloadEngine::robotsNextLine(const std::deque<std::string>& list, std::size_t from) {
    if (!m_settings.boolean(Setting::ObeyRobots)) return from;
    if (!m_robots) m_robots.reset(new RobotsState(userAgentFor(m_settings)));
    for (std::size_t i = from; i < list.size(); ++i) {
        const QueueRecord head = readQueueRecord(queueLineHead(list[i], 2));
        const std::optional<RobotsAddress> address = robotsAddress(head.address, head.referer);
        if (!address) return i;
        const auto [entry, added] = m_robots->servers.try_emplace(address->server);
        if (entry->second.known) return i;
        if (added) {
            // The web archive of the import whose link asked first holds the answer.
            const std::string archivedWith =
                m_settings.integer(Setting::ArchiveCopy) > 0 ? readQueueRecord(list[i]).savePath : std::string();
            robotsFetch(entry->first, address->robotsURL, 0, archivedWith);
            if (m_activeConnections >= m_maxConnections) break;  // nothing else may start now
        }
    }
    return list.size();
}

bool DownloadEngine::robotsExcluded(const std::string& address, const std::string& referer,
                                    const std::string& savePath) {
    if (!m_robots || !m_settings.boolean(Setting::ObeyRobots)) return false;
    const std::optional<RobotsAddress> checked = robotsAddress(address, referer);
    if (!checked) return false;
    const auto entry = m_robots->servers.find(checked->server);
    if (entry == m_robots->servers.end() || !entry->second.known) return false;
    if (entry->second.rules.allowed(checked->pathAndQuery)) return false;
    ++DoneCount;
    // The result says why already; it is no failure.
    m_observer.transferFinished(splitLogin(address).url, savePath, TransferResult::Excluded, {});
    updatetitle();
    m_batchTimer.start(BatchPauseMs);  // the batch may end with it, as after a completion
    return true;
}

void DownloadEngine::robotsFetch(const std::string& server, const std::string& url, int redirects,
                                 const std::string& archivedWith) {
    HttpRequest request;
    request.url = url;
    withRunSettings(request);
    auto* transfer = new HttpTransfer(m_multi, request, this);
    // Decoded as it streams and cut at the limit inside the transfer, so a compressed answer that
    // unpacks to gigabytes costs no more than the limit.
    transfer->setKeepLimit(RobotsSizeLimit);
    if (!archivedWith.empty()) transfer->setWireSink(m_archives->recorderFor(archivedWith, url));
    transfer->onDone = [this, transfer, server, redirects, archivedWith] {
        robotsAnswered(server, transfer, redirects, archivedWith);
    };
    // A server that never answers for its robots.txt must not hold its links for ever: after the
    // limit the fetch ends as failed, which allows everything.
    QTimer::singleShot(RobotsTimeLimitMs, transfer, [transfer] { transfer->abort(); });
    m_robots->servers[server].fetch = transfer;
    ++m_activeConnections;
    m_pace.started(ServerPace::serverOf(url), tickCount());
    FinishedBeepDone = false;
    m_observer.busyChanged(true);
    transfer->start();
}

// 2xx: the rules of the body. Any other answer, a failure or too long a redirect chain: no rules,
// everything allowed (a server that fails now is not taken to forbid everything).
void DownloadEngine::robotsAnswered(const std::string& server, HttpTransfer* transfer, int redirects,
                                    const std::string& archivedWith) {
    transfer->deleteLater();
    --m_activeConnections;
    m_pace.ended(ServerPace::serverOf(transfer->request().url));
    RobotsState::Server& entry = m_robots->servers[server];
    entry.fetch = nullptr;

    const int status = transfer->statusCode();
    const bool cut = transfer->cutAtLimit();
    const bool failed = !transfer->errorText().empty();
    if (!failed && status / 100 == 3 && !transfer->location().empty() && redirects < MaxRedirects) {
        const RedirectTarget target = redirectTarget(transfer->request().url, transfer->request().url,
                                                     transfer->location());
        if (startsWithNoCase(target.url, "http://") || startsWithNoCase(target.url, "https://")) {
            robotsFetch(server, target.url, redirects + 1, archivedWith);
            return;
        }
    }
    if (!failed && status / 100 == 2) entry.rules = RobotsRules::parse(robotsText(transfer->body(), cut), m_robots->tokens);
    m_pace.setCrawlDelay(ServerPace::serverOf(server), entry.rules.crawlDelayMs());
    entry.known = true;
    ++m_robotsChanges;
    batchEnded();  // the lines that waited start
}

void DownloadEngine::robotsForgetWhenIdle() {
    if (m_robots && ActiveConnections() < 1 && DownloadQueue.empty()) {
        m_robots.reset();
        ++m_robotsChanges;
    }
}

}  // namespace pagoro
