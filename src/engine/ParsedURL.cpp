/*
 * Wraps a libcurl URL handle: parse() fills it from the escaped address, and part() reads single
 * pieces as strings.
 */
#include "engine/ParsedURL.h"

#include "text/UrlHelpers.h"

namespace pagoro {

std::optional<ParsedURL> ParsedURL::parse(const std::string& url) {
    ParsedURL parsed(curl_url());
    if (!parsed.handle_ ||
        curl_url_set(parsed.handle_.get(), CURLUPART_URL, escapeRequestURL(url).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    return parsed;
}

std::string ParsedURL::part(CURLUPart which, unsigned flags) const {
    char* text = nullptr;
    if (curl_url_get(handle_.get(), which, &text, flags) != CURLUE_OK) return {};
    // The text belongs to libcurl's allocator, so it is copied before curl_free().
    std::string result(text);
    curl_free(text);
    return result;
}

}  // namespace pagoro
