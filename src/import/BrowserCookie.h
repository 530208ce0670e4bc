#pragma once
// A cookie of the user's browser, as its session holds it: taken for an import from that browser so
// that the pages the import fetches itself are asked for as the user sees them. Its value is a
// secret: it is never printed, logged or written into the download directory.

#include <cstdint>
#include <string>

namespace pagoro {

struct BrowserCookie {
    std::string name;
    std::string value;
    std::string domain;  // ".example.com" for the domain and its subdomains, "example.com" for the host alone
    std::string path = "/";
    bool secure = false;  // sent over HTTPS only
    bool httpOnly = false;
    std::int64_t expires = 0;  // seconds since 1970; 0 for a cookie of the session
};

}  // namespace pagoro
