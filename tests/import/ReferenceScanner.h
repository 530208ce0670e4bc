#pragma once
// The link scanner written the straightforward way: every new link is compared with every earlier
// entry and numbered by walking all local names. Slow on big pages, but plainly right; the tests
// hold the library's scanner to it.

#include <string>
#include <string_view>
#include <vector>

#include "import/LinkLists.h"
#include "import/LinkScanner.h"

namespace pagoro::reference {

void removeScriptPieces(std::vector<std::string>& pieces);

std::string generateLists(std::vector<std::string> pieces, std::string_view pageURL, LinkLists& lists,
                          const ScanOptions& options);

}  // namespace pagoro::reference
