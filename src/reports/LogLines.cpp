#include "reports/LogLines.h"

#include "platform/FileSystem.h"

namespace pagoro {

std::vector<std::string> splitLogLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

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
