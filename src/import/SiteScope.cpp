/*
 * Works out which server and directory a whole-site import covers, and tests addresses against
 * that pair. Both functions cut query and fragment and lower the server the same way, so the two
 * results can be compared as plain text.
 */
#include "import/SiteScope.h"

#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

std::string_view withoutQuery(std::string_view address) {
    return address.substr(0, address.find_first_of("?#"));
}

}  // namespace

SiteScope siteScopeOf(std::string_view startAddress) {
    const std::string_view address = withoutQuery(startAddress);
    if (!startsWithNoCase(address, "http://") && !startsWithNoCase(address, "https://")) return {};
    SiteScope site;
    site.server = asciiLower(getURLServer(address));
    const std::string path(address.substr(std::min(address.size(), site.server.size())));
    const std::size_t lastSlash = path.rfind('/');
    site.directory = lastSlash == std::string::npos ? std::string("/") : path.substr(0, lastSlash + 1);
    return site;
}

bool holdsAddress(const SiteScope& site, std::string_view absoluteAddress) {
    const std::string_view address = withoutQuery(absoluteAddress);
    const std::string server = asciiLower(getURLServer(address));
    if (server != site.server) return false;
    std::string_view path = address.substr(std::min(address.size(), server.size()));
    if (path.empty()) path = "/";
    return path.starts_with(site.directory);
}

}  // namespace pagoro
