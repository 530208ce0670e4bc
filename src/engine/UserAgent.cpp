#include "engine/UserAgent.h"

#include <algorithm>

#include "config/ConfigSettings.h"
#include "text/StringHelpers.h"

namespace pagoro {

std::string defaultUserAgent() { return std::string("Mozilla/5.0 (compatible; Pagoro/") + PAGORO_VERSION + ")"; }

std::string userAgentFor(const ConfigSettings& settings) {
    std::string agent = settings.text(Setting::UserAgent);
    agent.erase(std::remove_if(agent.begin(), agent.end(), [](char c) { return c == '\r' || c == '\n'; }),
                agent.end());
    agent = trim(agent);
    if (!agent.empty()) return agent;
    if (settings.boolean(Setting::Http10)) return "Mozilla/3.0 (compatible)";
    return defaultUserAgent();
}

}  // namespace pagoro
