#include "text/HtmlPieces.h"

#include <algorithm>
#include <functional>

#include "text/RecordFields.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Calls testLine for every line of the first `limit` bytes (a CR or an LF ends a line), then once
// with the partial line at the stop (lastLine set). Stops early when testLine returns true.
bool anyLine(std::string_view data, std::size_t limit,
             const std::function<bool(const std::string& line, bool lastLine)>& testLine) {
    const std::size_t end = std::min(limit, data.size());
    std::string line;
    for (std::size_t i = 0; i < end; ++i) {
        if (isLineBreak(data[i])) {
            if (testLine(line, false)) return true;
            line.clear();
        } else {
            line += data[i];
        }
    }
    return testLine(line, true);
}

std::string cleanPiece(std::string_view text) {
    return lineBreaksToSpaces(trim(text));
}

// Index of the next ">" at or after `from`, or the last index when there is none.
std::size_t tagEnd(std::string_view data, std::size_t from) {
    const std::size_t close = data.find('>', from);
    return close == std::string_view::npos ? data.size() - 1 : close;
}

}  // namespace

std::vector<std::string> loadTagList(std::string_view page) {
    std::vector<std::string> list;
    std::string piece;
    for (const char c : page) {
        if (isLineBreak(c)) {
            if (!piece.empty() && piece.back() == ' ') piece.pop_back();
            piece += ' ';
        } else if (c == '<') {
            if (!piece.empty()) list.push_back(piece);
            piece.assign(1, '<');
        } else {
            piece += c;
            if (c == '>') {
                list.push_back(piece);
                piece.clear();
            }
        }
    }
    return list;
}

void splitTextAndTags(std::string_view page, std::vector<std::string>& list) {
    std::size_t cut = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '<') {
            std::string text = cleanPiece(page.substr(cut, i - cut));
            if (!text.empty()) list.push_back(std::move(text));
            cut = i;
        } else if (page[i] == '>') {
            std::string tag = cleanPiece(page.substr(cut, i + 1 - cut));
            if (!tag.empty()) list.push_back(std::move(tag));
            cut = i + 1;
        }
    }
}

std::string getTagName(std::string_view piece) {
    if (piece.empty() || piece.front() != '<') return {};
    piece.remove_prefix(1);
    std::size_t end = piece.find(' ');
    if (end == std::string_view::npos) end = piece.find('>');
    return std::string(piece.substr(0, end));
}

std::string firstWordOfTag(std::string_view text) {
    std::size_t end = text.find(' ');
    if (end == std::string_view::npos) end = text.find('>');
    return std::string(text.substr(0, end));
}

std::string getTagAttribute(std::string_view piece, std::string_view name) {
    // The tag's inside, without its brackets.
    while (!piece.empty() && piece.front() == '<') piece.remove_prefix(1);
    std::string tag(piece.substr(0, piece.find('>')));

    // A closing quote directly followed by the next attribute gets a blank behind it: a="x"b="y".
    if (tag.find('"') != std::string::npos) {
        bool inside = false;
        for (std::size_t i = 0; i + 1 < tag.size(); ++i) {
            if (tag[i] != '"') continue;
            inside = !inside;
            if (!inside && i + 2 < tag.size() && tag[i + 1] != ' ') {
                tag.insert(i + 1, 1, ' ');
                ++i;
            }
        }
    }

    tag = replaceAll(tag, " =", "=");
    tag = replaceAll(tag, "= ", "=");
    tag = replaceAll(tag, "  ", " ");
    std::replace(tag.begin(), tag.end(), '\t', ' ');

    // A doubled closing quote before a blank (alt="x"" y=1) loses its second quote; an empty value
    // (alt="" y=1) keeps both.
    for (std::size_t at = tag.find("\"\" ");
         at != std::string::npos && at > 0 && tag[at - 1] != '=' && tag[at - 1] != ' ';
         at = tag.find("\"\" ")) {
        tag.erase(at + 1, 1);
    }

    const std::size_t blank = tag.find(' ');
    if (blank == std::string::npos) return {};
    const std::string attributes = tag.substr(blank + 1);
    const std::string wanted = asciiLower(name);
    for (int index = 0;; ++index) {
        const std::string field = getField(attributes, " ", "\"", index);
        if (field.empty()) return {};
        const std::size_t equals = field.find('=');
        if (asciiLower(std::string_view(field).substr(0, equals)) != wanted) continue;
        if (equals == std::string::npos) return field;
        std::string value = field.substr(equals + 1);
        if (!value.empty() && value.front() == '\'') value.erase(0, 1);
        if (!value.empty() && value.back() == '\'') value.pop_back();
        return value;
    }
}

std::string getBaseHref(const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
        const std::string tagName = asciiLower(getTagName(piece));
        if (tagName == "base") return getTagAttribute(piece, "href");
        if (tagName == "/head") break;
    }
    return {};
}

bool looksLikeHTML(std::string_view data) {
    // "html" in any line of the first 1000 bytes; it holds no line break, so no match spans two
    // lines and the bytes are searched at once, without cutting them into lines.
    return containsNoCase(data.substr(0, 1000), "html");
}

bool isFramesetPage(std::string_view data) {
    bool inScript = false;
    return anyLine(data, 2000, [&inScript](const std::string& lineIn, bool lastLine) {
        const std::string line = asciiLower(lineIn);
        if (lastLine) return line.find("frameset ") != std::string::npos;
        if (line.find("<script") != std::string::npos || line.find("< script") != std::string::npos) {
            inScript = true;
        }
        if (line.find("</script") != std::string::npos || line.find("< /script") != std::string::npos) {
            inScript = false;
        }
        return !line.empty() && !inScript && line.find("frameset ") != std::string::npos;
    });
}

bool sameStreamContent(std::string_view fresh, std::string_view stored, bool skipTags) {
    if (fresh.empty()) return true;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i + 1 < fresh.size()) {
        if (j >= stored.size()) return false;
        if (skipTags && fresh[i] == '<' && stored[j] == '<') {
            i = tagEnd(fresh, i);
            j = tagEnd(stored, j);
        }
        if (fresh[i] != stored[j]) return false;
        ++i;
        ++j;
    }
    return true;
}

bool sameStreamContentEnded(std::string_view fresh, std::string_view stored, bool skipTags) {
    // Reads both as if a NUL byte closed them, without copying a large page to add one.
    const auto at = [](std::string_view data, std::size_t k) { return k < data.size() ? data[k] : '\0'; };
    const auto end = [](std::string_view data, std::size_t from) {
        const std::size_t close = data.find('>', from);
        return close == std::string_view::npos ? data.size() : close;
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < fresh.size()) {
        if (j > stored.size()) return false;
        if (skipTags && at(fresh, i) == '<' && at(stored, j) == '<') {
            i = end(fresh, i);
            j = end(stored, j);
        }
        if (at(fresh, i) != at(stored, j)) return false;
        ++i;
        ++j;
    }
    return true;
}

}  // namespace pagoro
