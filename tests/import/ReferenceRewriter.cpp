#include "ReferenceRewriter.h"

#include <array>
#include <cstdint>

#include "platform/Environment.h"
#include "text/StringHelpers.h"

namespace pagoro::reference {

namespace {

struct Frame {
    char prefix;
    char suffix;
};

// The order decides which occurrence of a link is taken when several frames hold it.
constexpr std::array<Frame, 12> Frames{{
    {'"', '"'},
    {' ', ' '},
    {'=', ' '},
    {'"', '#'},
    {' ', '#'},
    {'=', '#'},
    {'=', '>'},
    {' ', '>'},
    {'\'', '\t'},
    {'\'', '\''},
    {' ', '\t'},
    {'=', '\t'},
}};

constexpr std::int64_t ServeInterval = 600;

// The piece with every framed occurrence of link replaced, as localizeTagPiece describes.
std::string replaceFramed(const std::string& piece, const std::string& link, const std::string& replacement) {
    std::array<std::string, Frames.size()> needles;
    for (std::size_t f = 0; f < Frames.size(); ++f) needles[f] = Frames[f].prefix + link + Frames[f].suffix;

    std::string result;
    std::size_t pos = 0;
    while (true) {
        std::size_t found = std::string::npos;
        for (const std::string& needle : needles) {
            found = piece.find(needle, pos);
            if (found != std::string::npos) break;
        }
        if (found == std::string::npos) break;
        result.append(piece, pos, found + 1 - pos);  // up to and including the prefix
        result += replacement;
        pos = found + 1 + link.size();  // the suffix stays and may frame the next occurrence
    }
    result.append(piece, pos);
    return result;
}

}  // namespace

std::string localizeTagPiece(std::string_view piece, const LinkLists& lists) {
    std::string result(piece);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string& link = lists.pagelinks[i];
        // An empty link would match between any two framing characters.
        if (link == "Z" || link.empty() || link.size() >= result.size()) continue;
        if (result.find(link) == std::string::npos) continue;
        const std::string& replacement = lists.savelinks[i] == "Z" ? lists.loadinglinks[i] : lists.savelinks[i];
        result = replaceFramed(result, link, replacement);
    }
    return result;
}

std::string newlocalizeLinks(std::string_view source, LinkLists& lists, const std::function<void()>& serveEvents) {
    std::string destination;
    destination.reserve(source.size());
    std::int64_t lastServed = tickCount();

    const auto writePiece = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (piece.front() != '<') {
            destination += piece;
        } else {
            std::string localized = localizeTagPiece(piece, lists);
            // Base tags are dropped, so the rewritten relative links resolve against the saved file.
            if (!containsNoCase(localized, "<base ")) destination += localized;
        }
        if (serveEvents && tickCount() - lastServed > ServeInterval) {
            serveEvents();
            lastServed = tickCount();
        }
    };

    std::size_t start = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '<') {
            writePiece(source.substr(start, i - start));
            start = i;
        } else if (source[i] == '>' && source[start] == '<') {
            writePiece(source.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    // The rest: an unclosed tag is localized, trailing text stays as it is.
    writePiece(source.substr(start));

    for (std::size_t i = lists.savelinks.size(); i-- > 0;) {
        if (lists.savelinks[i] == "Z") lists.removeAt(i);
    }
    return destination;
}

}  // namespace pagoro::reference
