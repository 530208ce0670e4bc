#pragma once
// How fast the engine may ask one server: at most so many transfers to it at once
// (ServerConnections), a pause between two request starts (RequestDelay, raised by the server's
// robots.txt Crawl-delay) and a time before which it is not asked again (a 429 or 503 answer's
// Retry-After). Times are the engine's millisecond ticks.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace pagoro {

class ServerPace {
public:
    // "host:port" (host in lower case, the scheme's port when none is written); empty when the
    // address names no server.
    static std::string serverOf(std::string_view address);

    void started(const std::string& server, std::int64_t now);
    void ended(const std::string& server);
    void setCrawlDelay(const std::string& server, int ms);
    void holdUntil(const std::string& server, std::int64_t until);

    // 0 when a transfer to the server may start now; else the ticks until it may (-1 when only
    // the end of one of its transfers frees it).
    std::int64_t wait(const std::string& server, std::int64_t now, int maxRunning, int delayMs,
                      bool crawlDelays) const;
    // True while some server has a pause or a hold that could keep a line waiting.
    bool anyTimeLimit(int delayMs, bool crawlDelays, std::int64_t now) const;
    int running(const std::string& server) const;

private:
    struct Server {
        int running = 0;
        std::int64_t lastStart = -1;
        int crawlDelayMs = 0;
        std::int64_t holdUntil = 0;
    };
    std::map<std::string, Server> m_servers;
};

}  // namespace pagoro
