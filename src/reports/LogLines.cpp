/*
 * Converts logs between file text and lists of lines. Blank lines are dropped on reading and line
 * ends unified on joining, so a round trip need not reproduce the text exactly.
 */
#include "reports/LogLines.h"

#include "platform/FileSystem.h"
#include "text/TextLines.h"

namespace pagoro {

std::vector<std::string> splitLogLines(std::string_view text) { return nonEmptyLines(text); }

std::vector<std::string> readLogLines(const std::string& path) {
    const std::optional<std::string> text = readWholeFile(path);
    if (!text) return {};
    return splitLogLines(*text);
}

std::string joinLogLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace pagoro
