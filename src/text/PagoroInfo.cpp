#include "text/PagoroInfo.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "text/HtmlPieces.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the head's end tag ends: the first "</head" that loadTagList cuts as a tag named "/head"
// (a blank, a line break or ">" behind it), through its ">"; npos while the text holds none.
std::size_t headEnd(std::string_view text, std::size_t from) {
    for (std::size_t at = from; (at = text.find("</", at)) != std::string_view::npos; at += 2) {
        if (at + 7 > text.size()) return std::string_view::npos;
        if (asciiLower(text.substr(at + 2, 4)) != "head") continue;
        const char next = text[at + 6];
        if (next != ' ' && next != '>' && next != '\r' && next != '\n') continue;
        const std::size_t close = text.find('>', at);
        return close == std::string_view::npos ? std::string_view::npos : close + 1;
    }
    return std::string_view::npos;
}

// The page up to the end of its head (all of it when the head never ends): the records are read
// from the head alone, and a page of many megabytes is not read whole for them.
std::string readHead(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        // Searched again from a little before the new bytes: a tag may straddle two reads.
        const std::size_t from = text.size() > 8 ? text.size() - 8 : 0;
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (const std::size_t end = headEnd(text, from); end != std::string_view::npos) {
            text.resize(end);
            break;
        }
    }
    return text;
}

bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

struct RecordLists {
    std::vector<std::string>* a;
    std::vector<std::string>* b;
    std::vector<std::string>* c;

    bool any() const { return a || b || c; }

    // A "first|second" record: first into A, second into B, "Z" into C.
    void add(std::string_view record) const {
        const std::size_t bar = record.find('|');
        if (a) a->emplace_back(record.substr(0, bar));
        if (b) b->emplace_back(bar == std::string_view::npos ? std::string_view() : record.substr(bar + 1));
        if (c) c->emplace_back("Z");
    }
};

}  // namespace

std::string readPagoroInfo(const std::string& pagePath, std::vector<std::string>* listA,
                           std::vector<std::string>* listB, std::vector<std::string>* listC) {
    const std::filesystem::path page(pagePath);
    if (!isFile(page)) return {};
    const RecordLists lists{listA, listB, listC};

    std::string address;
    for (const std::string& piece : loadTagList(readHead(page))) {
        const std::string tagName = asciiLower(getTagName(piece));
        if (tagName == "/head") break;
        if (tagName != "meta") continue;
        const std::string metaName = getTagAttribute(piece, "name");
        if (metaName == "PagoroURL") {
            address = getTagAttribute(piece, "content");
        } else if (metaName == "PagoroInfo" && lists.any()) {
            lists.add(getTagAttribute(piece, "content"));
        }
    }

    const std::filesystem::path listFile = page.parent_path() / "Pagoro.lst";
    if (lists.any() && isFile(listFile)) {
        const std::string content = readWholeFile(listFile);
        std::size_t start = 0;
        while (start < content.size()) {
            std::size_t end = content.find_first_of("\r\n", start);
            if (end == std::string::npos) end = content.size();
            if (end > start) lists.add(std::string_view(content).substr(start, end - start));
            // CR LF ends one line; the empty "line" between CR and LF is skipped like any empty line.
            start = end + 1;
        }
    }
    return address;
}

}  // namespace pagoro
