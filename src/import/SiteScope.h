#pragma once
// The part of a site a whole-site import (WholeSite) copies without a level limit: the imported
// page's server and its directory, the address up to its last "/" (query and fragment aside).
// "http://host/docs/start/index.html" holds "http://host/docs/start/a/b.html" but neither
// "http://host/docs/other.html" nor another server's pages.

#include <string>
#include <string_view>

namespace pagoro {

struct SiteScope {
    std::string server;     // scheme and server in lower case: "http://host:8080"
    std::string directory;  // the path up to its last "/", as written: "/docs/start/"
    bool empty() const { return server.empty(); }
};

// The scope of an imported page's address; empty for any address but http and https.
SiteScope siteScopeOf(std::string_view startAddress);

// Whether the scope holds the absolute address (compared without its query and fragment).
bool holdsAddress(const SiteScope& site, std::string_view absoluteAddress);

// The one exemption from the link level: a page link into the site of a whole-site import is
// followed whatever level its page has left. An empty scope exempts nothing.
inline bool followsWithoutLevelLimit(const SiteScope& site, std::string_view absoluteAddress) {
    return !site.empty() && holdsAddress(site, absoluteAddress);
}

}  // namespace pagoro
