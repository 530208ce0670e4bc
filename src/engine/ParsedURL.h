#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace pagoro {

// An address parsed the way libcurl parses it for a request, so the host, port and path read from
// it are the ones the request goes to.
class ParsedURL {
public:
    // Nothing when libcurl refuses the address (after escaping it as a request would).
    static std::optional<ParsedURL> parse(const std::string& url);

    // One part of the address; empty when the address has no such part.
    std::string part(CURLUPart which, unsigned flags = 0) const;

private:
    explicit ParsedURL(CURLU* handle) : handle_(handle, &curl_url_cleanup) {}
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle_;
};

}  // namespace pagoro
