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
    for (auto* list : {&savelinks, &pagelinks, &loadinglinks})
        if (index < list->size()) list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace pagoro
