/*
 * Keeps three parallel lists in step, so that one position means the same link in all of them,
 * even while entries are removed.
 */
#include "import/LinkLists.h"

#include <algorithm>

namespace pagoro {

std::size_t LinkLists::size() const {
    return std::min({savelinks.size(), pagelinks.size(), loadinglinks.size()});
}

void LinkLists::append(std::string page, std::string loading, std::string save) {
    pagelinks.push_back(std::move(page));
    loadinglinks.push_back(std::move(loading));
    savelinks.push_back(std::move(save));
}

void LinkLists::removeAt(std::size_t index) {
    // A list too short to reach the index is left as it is.
    for (auto* list : {&savelinks, &pagelinks, &loadinglinks})
        if (index < list->size()) list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
}

namespace {

// Moves the survivors forward: a, b, c with only b marked becomes a, c. Positions beyond the marks
// are kept.
template <typename T>
void dropMarked(std::vector<T>& list, const std::vector<char>& drop) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i < drop.size() && drop[i]) continue;
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}

}  // namespace

// One pass per list: removing the entries one by one would move the rest of the list each time.
void LinkLists::removeMadeAbsolute(std::vector<char>* alongside) {
    // The marks are complete before a list changes, since savelinks, which decides them, is itself
    // compacted first.
    std::vector<char> drop(savelinks.size(), 0);
    for (std::size_t i = 0; i < drop.size(); ++i) drop[i] = savelinks[i] == "Z";
    for (auto* list : {&savelinks, &pagelinks, &loadinglinks}) dropMarked(*list, drop);
    if (alongside) dropMarked(*alongside, drop);
}

}  // namespace pagoro
