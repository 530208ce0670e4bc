#include "browser/BrowserText.h"

#include <utility>
#include <vector>

#include "text/StringHelpers.h"

namespace pagoro {

namespace {

// The reply positions of the bridge are single bytes: a marker is looked for only that far.
constexpr std::size_t PositionLimit = 255;

}  // namespace

std::string getBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker) {
    std::size_t from = 0;
    if (!startMarker.empty()) {
        const std::size_t at = text.find(startMarker);
        // Positions are counted from 1 here: a marker at offset 254 is still accepted, one at 255
        // is not.
        if (at == std::string_view::npos || at + 1 > PositionLimit) return {};
        from = at + startMarker.size();
    }
    const std::string_view window = text.substr(std::min(from, text.size()), PositionLimit);
    if (endMarker.empty()) return cutUtf8(window, PositionLimit - 1);
    // The end marker must lie wholly inside the window; one that begins in it and runs past its
    // end is not found.
    const std::size_t stop = window.find(endMarker);
    if (stop == std::string_view::npos) return {};
    return std::string(window.substr(0, stop));
}

std::string normalizeBrowserURL(std::string_view url) {
    if (url.starts_with("mailto:")) return std::string(url);
    const std::size_t colon = url.find(':');
    std::string protocol = colon == std::string_view::npos ? std::string() : std::string(url.substr(0, colon + 1));
    std::string host;
    if (url.find("///") != std::string_view::npos) {
        host = "///";
    } else if (url.find("//") != std::string_view::npos) {
        std::string name = getBetween(url, "//", "/");
        if (name.empty()) name = getBetween(url, "//", "");
        host = "//" + name + "/";
    }
    const std::size_t cut = std::min(url.size(), protocol.size() + host.size());
    const std::string_view rest = url.substr(cut);
    if (protocol.empty()) protocol = "http:";
    if (host.empty()) host = "///";
    return asciiLower(protocol) + host + std::string(rest);
}

std::string browserServiceName(std::string_view programPath) {
    const std::string name = fileNamePart(programPath);
    return name.substr(0, name.find('.'));
}

std::string browserPageTitle(std::string_view title) {
    if (title.find('[') == std::string_view::npos) return std::string(title);
    return getBetween(title, "[", "]");
}

bool isChromiumFamily(std::string_view programPath) {
    const std::string name = asciiLower(fileNamePart(programPath));
    // "chrom" covers Chrome and Chromium alike, and a match anywhere in the name accepts forms
    // such as "google-chrome-stable".
    for (std::string_view family : {"chrom", "edge", "brave", "vivaldi", "opera"})
        if (name.find(family) != std::string::npos) return true;
    return false;
}

std::string declaredUtf8(std::string_view html) {
    std::string result(html);
    // Places found in the lower-cased copy are used on the result, so lower-casing must not change
    // the length of the text.
    const std::string lower = asciiLower(html);
    // Only declarations in the head count. Without a closing head tag the search stops at the
    // body, or else at the end of the text.
    std::size_t headEnd = lower.find("</head");
    if (headEnd == std::string::npos) headEnd = lower.find("<body");
    if (headEnd == std::string::npos) headEnd = lower.size();
    bool declared = false;
    // From the back, so the places found before stay valid while values are replaced.
    std::vector<std::pair<std::size_t, std::size_t>> values;
    for (std::size_t at = lower.find("<meta"); at < headEnd; at = lower.find("<meta", at + 5)) {
        const std::size_t close = std::min(lower.find('>', at), headEnd);
        const std::size_t charset = lower.find("charset=", at);
        // Also true when no "charset=" is left at all, since npos is larger than any position; a
        // match behind this tag's end belongs to something else.
        if (charset >= close) continue;
        std::size_t from = charset + 8;
        if (from < close && (lower[from] == '"' || lower[from] == '\'')) ++from;
        // In content="text/html; charset=iso-8859-1" the value runs from "iso" up to the closing
        // quote.
        std::size_t to = from;
        while (to < close && std::string_view(" \t\r\n\"';/>").find(lower[to]) == std::string_view::npos) ++to;
        values.emplace_back(from, to);
        declared = true;
    }
    for (auto it = values.rbegin(); it != values.rend(); ++it) result.replace(it->first, it->second - it->first, "utf-8");
    if (declared) return result;
    constexpr std::string_view Declaration = "<meta charset=\"utf-8\">";
    std::size_t insertAt = 0;
    // Preferred place is right after the head tag, then after the html tag, otherwise the very
    // start. The character after the name is checked so that "<header" does not pass for "<head".
    for (std::string_view tag : {"<head", "<html"}) {
        std::size_t at = lower.find(tag);
        while (at != std::string::npos && at + tag.size() < lower.size() &&
               std::string_view(" \t\r\n>").find(lower[at + tag.size()]) == std::string_view::npos)
            at = lower.find(tag, at + 1);
        if (at == std::string::npos) continue;
        const std::size_t close = lower.find('>', at);
        if (close == std::string::npos) continue;
        insertAt = close + 1;
        break;
    }
    result.insert(insertAt, Declaration);
    return result;
}

}  // namespace pagoro
