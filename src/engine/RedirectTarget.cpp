/*
 * Works out the address a redirect leads to, and restores query parameters that the server's
 * location left out. redirectTarget() first makes the location absolute through resolved(), then
 * compares its query with that of the first URL. When the server is the same and the first query
 * has more parameters, mergedQuery() puts the new values into the old list; otherwise the resolved
 * address is returned as it is.
 */
#include "engine/RedirectTarget.h"

#include <vector>

#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

// An empty query gives one empty entry, so the list never has size 0.
std::vector<std::string> parameters(std::string_view query) {
    std::vector<std::string> list;
    std::size_t start = 0;
    while (true) {
        const std::size_t amp = query.find('&', start);
        list.emplace_back(
            query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return list;
}

std::string_view nameOf(std::string_view parameter) {
    return parameter.substr(0, parameter.find('='));
}

bool isFollowedScheme(std::string_view url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ||
           startsWithNoCase(url, "ftp://");
}

std::string schemeOf(std::string_view url) {
    return std::string(url.substr(0, url.find(':')));
}

// An absolute location, one without a scheme ("//host/x"), one from the server root, or one
// relative to the answering address.
std::string resolved(std::string_view requestURL, std::string_view location) {
    if (isFollowedScheme(location)) return std::string(location);
    const std::size_t colon = location.find(':');
    // With no slash, find() returns npos, the largest value, so "mailto:x" is refused with an
    // empty result; "a/b:c" passes as relative.
    if (colon != std::string_view::npos && colon < location.find('/')) return {};  // mailto:, file:, ...
    if (location.substr(0, 2) == "//") return schemeOf(requestURL) + ":" + std::string(location);
    return getFullURL(location, requestURL);
}

}  // namespace

// Old order is kept and values are replaced by name: "a=1&b=2&c=3" with "b=9" gives "a=1&b=9&c=3".
// A name found only in the new query is not added.
std::string mergedQuery(std::string_view oldQuery, std::string_view newQuery) {
    std::string merged(oldQuery);
    for (const std::string& replacement : parameters(newQuery)) {
        std::string rebuilt;
        for (const std::string& parameter : parameters(merged))
            rebuilt += (nameOf(parameter) == nameOf(replacement) ? replacement : parameter) + "&";
        if (!rebuilt.empty()) rebuilt.pop_back();
        merged = rebuilt;
    }
    return merged;
}

RedirectTarget redirectTarget(std::string_view firstURL, std::string_view requestURL,
                              std::string_view location) {
    RedirectTarget target{resolved(requestURL, trim(location)), false};
    const std::size_t newMark = target.url.find('?');
    const std::size_t oldMark = firstURL.find('?');
    if (newMark == std::string::npos || oldMark == std::string_view::npos) return target;
    if (asciiLower(getURLServer(target.url)) != asciiLower(getURLServer(firstURL))) return target;
    const std::string_view newQuery = std::string_view(target.url).substr(newMark + 1);
    const std::string_view oldQuery = firstURL.substr(oldMark + 1);
    if (newQuery == oldQuery || parameters(oldQuery).size() <= parameters(newQuery).size()) return target;
    // First "/a?x=1&y=2" and location "/b?y=5" give "/a?x=1&y=5": two parameters against one.
    // newQuery points into target.url, so the new text is complete before it is assigned.
    target.url = std::string(firstURL.substr(0, oldMark + 1)) + mergedQuery(oldQuery, newQuery);
    target.merged = true;
    return target;
}

}  // namespace pagoro
