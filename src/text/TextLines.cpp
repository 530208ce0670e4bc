/*
 * Cuts a text at each CR or LF and keeps the pieces that hold something.
 */
#include "text/TextLines.h"

namespace pagoro {

std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        // CR LF leaves an empty piece between its two characters, dropped here.
        if (end > start) lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace pagoro
