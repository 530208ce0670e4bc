#pragma once
// The User-Agent Pagoro names itself with, on every request and in robots.txt.

#include <string>

namespace pagoro {

class ConfigSettings;

// "Mozilla/5.0 (compatible; Pagoro/<version>)".
std::string defaultUserAgent();

// The agent of the configuration: the UserAgent setting when it holds one; else, with Http10 on,
// "Mozilla/3.0 (compatible)" (the old header lines exactly, for the servers that need them);
// else defaultUserAgent(). Line breaks in the setting are dropped, so it stays one header line.
std::string userAgentFor(const ConfigSettings& settings);

}  // namespace pagoro
