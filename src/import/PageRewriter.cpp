#include "import/PageRewriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "import/LinkTextIndex.h"
#include "platform/Environment.h"
#include "text/StringHelpers.h"

namespace pagoro {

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
constexpr std::size_t Unknown = std::string::npos - 1;

using Range = LinkTextIndex::Range;

// The piece with every framed occurrence of link replaced, as localizeTagPiece describes; the
// places of the replacements in the result are appended to `inserted`.
std::string replaceFramed(const std::string& piece, const std::string& link, const std::string& replacement,
                          std::vector<Range>& inserted) {
    std::array<std::string, Frames.size()> needles;
    for (std::size_t f = 0; f < Frames.size(); ++f) needles[f] = Frames[f].prefix + link + Frames[f].suffix;
    // The next occurrence of each needle at or after the search position, found once and kept
    // while the search position has not passed it, so a tag with many occurrences is read once
    // per needle.
    std::array<std::size_t, Frames.size()> next;
    next.fill(Unknown);

    std::string result;
    std::size_t pos = 0;
    while (true) {
        std::size_t found = std::string::npos;
        for (std::size_t f = 0; f < Frames.size(); ++f) {
            if (next[f] == Unknown || (next[f] != std::string::npos && next[f] < pos))
                next[f] = piece.find(needles[f], pos);
            found = next[f];
            if (found != std::string::npos) break;
        }
        if (found == std::string::npos) break;
        result.append(piece, pos, found + 1 - pos);  // up to and including the prefix
        inserted.push_back({result.size(), result.size() + replacement.size()});
        result += replacement;
        pos = found + 1 + link.size();  // the suffix stays and may frame the next occurrence
    }
    result.append(piece, pos);
    return result;
}

// The places where a front character of a framed link text may stand so that the text touches one
// of the replacements: every other framed text was in the piece before.
void frontsAround(const std::vector<Range>& inserted, std::size_t longest, std::vector<Range>& fronts) {
    fronts.clear();
    for (const Range& place : inserted) {
        const Range reach{place.from > longest ? place.from - longest - 1 : 0, place.to};
        if (!fronts.empty() && reach.from <= fronts.back().to) {
            fronts.back().to = std::max(fronts.back().to, reach.to);
        } else {
            fronts.push_back(reach);
        }
    }
}

// localizeTagPiece with the candidates taken from the index. The entries run in list order, each on
// the result of the one before, exactly as when every entry is tried; an entry skipped is one
// whose link text stands framed nowhere in the piece at its turn, for which trying changes nothing.
// A replacement can frame link texts anew, so the text around it is searched again for later
// entries.
std::string localizeIndexed(std::string_view piece, const LinkLists& lists, LinkTextIndex& index) {
    std::string result(piece);
    std::vector<std::size_t> pending;
    const Range whole{0, result.size()};
    index.findFramed(result, {&whole, 1}, pending);
    if (pending.empty()) return result;

    // pending is a heap giving the smallest entry first.
    std::make_heap(pending.begin(), pending.end(), std::greater<>());
    std::vector<Range> inserted;
    std::vector<Range> fronts;
    std::vector<std::size_t> found;
    bool anyDone = false;
    std::size_t done = 0;
    while (!pending.empty()) {
        std::pop_heap(pending.begin(), pending.end(), std::greater<>());
        const std::size_t i = pending.back();
        pending.pop_back();
        if (anyDone && i <= done) continue;
        anyDone = true;
        done = i;

        const std::string& link = lists.pagelinks[i];
        if (link.size() >= result.size()) continue;
        const std::string& replacement = lists.savelinks[i] == "Z" ? lists.loadinglinks[i] : lists.savelinks[i];
        inserted.clear();
        std::string replaced = replaceFramed(result, link, replacement, inserted);
        if (inserted.empty()) continue;
        result = std::move(replaced);

        frontsAround(inserted, index.longest(), fronts);
        found.clear();
        index.findFramed(result, fronts, found);
        for (const std::size_t later : found) {
            if (later <= i) continue;
            pending.push_back(later);
            std::push_heap(pending.begin(), pending.end(), std::greater<>());
        }
    }
    return result;
}

}  // namespace

std::string localizeTagPiece(std::string_view piece, const LinkLists& lists) {
    LinkTextIndex index(lists);
    return localizeIndexed(piece, lists, index);
}

std::string newlocalizeLinks(std::string_view source, LinkLists& lists, const std::function<void()>& serveEvents) {
    std::string destination;
    destination.reserve(source.size());
    std::int64_t lastServed = tickCount();
    LinkTextIndex index(lists);

    const auto writePiece = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (piece.front() != '<') {
            destination += piece;
        } else {
            std::string localized = localizeIndexed(piece, lists, index);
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

}  // namespace pagoro
