#pragma once
// The text catalogue as the sources hold it: every BilingualText pair of the texts headers under
// src/, read from the files, for tests that look at every text.

#include <string>
#include <vector>

namespace pagoro::test {

struct CatalogueText {
    std::string name;  // header:name
    std::string english, german;
};

std::vector<CatalogueText> catalogue();

}  // namespace pagoro::test
