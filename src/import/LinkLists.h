#pragma once
// The three parallel lists that describe the links of one page; entry i of each belongs to the
// same link. They travel with the page through its download and are handed down to every page
// fetched from it, so a file fetched for an ancestor page is not fetched twice.
//
//   pagelinks     the link as written in the page ("Z" for an entry taken over from an ancestor,
//                 and for the page's own closing entry)
//   loadinglinks  the absolute URL; a leading "o" asks only for a placeholder page, a leading "k"
//                 marks an iframe or layer fetched without using up a link level
//   savelinks     the local name relative to the page's directory, "/" separated; "Z" when the
//                 link is only made absolute, a leading "../" for an entry taken over from an ancestor

#include <cstddef>
#include <string>
#include <vector>

namespace pagoro {

struct LinkLists {
    std::vector<std::string> savelinks;
    std::vector<std::string> pagelinks;
    std::vector<std::string> loadinglinks;

    // The shortest of the three: lists read back from a damaged line may differ in length.
    std::size_t size() const;
    void append(std::string page, std::string loading, std::string save);
    void removeAt(std::size_t index);
    // Drops the entries whose savelinks value is "Z" (links only made absolute) in one pass, each
    // list as far as it reaches; `alongside`, a flag per entry, loses the same positions.
    void removeMadeAbsolute(std::vector<char>* alongside = nullptr);
    bool operator==(const LinkLists&) const = default;
};

}  // namespace pagoro
