#pragma once
// Where a redirect leads: the address the next request goes to, and whether the server's new
// query was merged into the old one.

#include <string>
#include <string_view>

namespace pagoro {

struct RedirectTarget {
    std::string url;      // empty: the location is not followed (a scheme other than http, https, ftp)
    bool merged = false;  // the old address with some query parameters replaced
};

// firstURL: the address the chain started with (the record's URL); requestURL: the address that
// answered; location: the server's Location value. A relative location is joined to requestURL,
// so the redirect keeps its scheme. When both addresses hold a query, they name the same server,
// the queries differ and the old one has more "&"-separated parameters, the result is the old
// address with each parameter of the new query replacing the old ones of the same name.
RedirectTarget redirectTarget(std::string_view firstURL, std::string_view requestURL,
                              std::string_view location);

// The old query with every parameter whose name (text before "=") equals that of a new one
// replaced by it, the new ones taken in order: a=1&b=2&c=3 with b=9 gives a=1&b=9&c=3.
std::string mergedQuery(std::string_view oldQuery, std::string_view newQuery);

}  // namespace pagoro
