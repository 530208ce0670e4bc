/*
 * Tests an address against the lists on each call, with no parsed form kept; a page link passes
 * the include test first, then shares the exclude test with requisites, so exclude wins when both
 * match.
 */
#include "import/AddressFilter.h"

#include <algorithm>

#include "text/Patterns.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

std::string_view withoutFragment(std::string_view address) { return address.substr(0, address.find('#')); }

bool hasEntry(std::string_view list) {
    std::size_t start = 0;
    // For "a;" the last pass starts at size(), where substr still gives an empty piece; start then
    // becomes size() + 1 and ends the loop.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        if (!trim(list.substr(start, end - start)).empty()) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool matchesAddressList(std::string_view absoluteAddress, std::string_view list) {
    const std::string_view address = withoutFragment(absoluteAddress);
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string pattern = trim(list.substr(start, end - start));
        if (!pattern.empty() && jokerMatch(address, pattern, true)) return true;
        start = end + 1;
    }
    return false;
}

bool AddressFilter::allowsPageLink(std::string_view absoluteAddress) const {
    // An include list such as " ; " counts as none; without hasEntry it would match nothing and
    // refuse every page link.
    if (hasEntry(include) && !matchesAddressList(absoluteAddress, include)) return false;
    return allowsRequisite(absoluteAddress);
}

bool AddressFilter::allowsRequisite(std::string_view absoluteAddress) const {
    return !matchesAddressList(absoluteAddress, exclude);
}

}  // namespace pagoro
