#pragma once
// The lines of Pagoro's list and log files, whichever line end wrote them.

#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

// The non-empty lines of the text: CR, LF and CR LF end a line, the last line needs none.
std::vector<std::string> nonEmptyLines(std::string_view text);

}  // namespace pagoro
