#pragma once
// Checks a mirrored tree the way a reader browsing it offline would meet it: every href and src of
// every saved page (.htm and .html, any case) must name an existing local file (a fetched file or a
// placeholder page) or be an absolute address (a scheme such as "http:" or "mailto:" in front).

#include <string>
#include <vector>

namespace pagoro::test {

struct LinkCheck {
    int pages = 0;                    // saved pages read
    int localLinks = 0;               // relative links that name an existing file
    int absoluteLinks = 0;            // addresses left for the web
    std::vector<std::string> broken;  // "page -> value" for every relative link naming no file
};

// Walks every page below the directory; a relative value is taken against the page's own
// directory, without its "#fragment", as written or percent-decoded.
LinkCheck checkSavedPageLinks(const std::string& directory);

}  // namespace pagoro::test
