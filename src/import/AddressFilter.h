#pragma once
// Which addresses a crawl may take by the user's patterns (IncludeAddresses, ExcludeAddresses):
// ";"-separated joker patterns as the file types use ("*" the only joker, case ignored), matched
// against the absolute address without its fragment.

#include <string>
#include <string_view>

namespace pagoro {

struct AddressFilter {
    std::string include;  // empty: every address
    std::string exclude;  // empty: none

    bool empty() const { return include.empty() && exclude.empty(); }
    // A page link is taken when it matches an include pattern (if there is any) and no exclude
    // pattern; a page's requisite (picture, stylesheet, frame ...) only when it matches no exclude
    // pattern. Empty entries of a list are skipped, blanks around an entry are no part of it.
    bool allowsPageLink(std::string_view absoluteAddress) const;
    bool allowsRequisite(std::string_view absoluteAddress) const;
};

// True when one entry of the ";" list matches the address (ignoring case).
bool matchesAddressList(std::string_view absoluteAddress, std::string_view list);

}  // namespace pagoro
