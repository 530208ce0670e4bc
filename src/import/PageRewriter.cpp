#include "import/PageRewriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "import/LinkTextIndex.h"
#include "platform/Environment.h"
#include "text/StringHelpers.h"
#include "text/TagAttributes.h"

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

// Whether link stands in text framed by one of the pairs, so that replaceFramed would change it.
bool standsFramed(const std::string& text, const std::string& link) {
    for (std::size_t at = text.find(link, 1); at != std::string::npos && at + link.size() < text.size();
         at = text.find(link, at + 1)) {
        const char prefix = text[at - 1];
        const char suffix = text[at + link.size()];
        for (const Frame& frame : Frames)
            if (frame.prefix == prefix && frame.suffix == suffix) return true;
    }
    return false;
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
// entries. Of the entries sharing a link text only the first is taken up; the next one only while
// the text still stands framed after it, or once a later replacement frames it anew, so a page
// that writes one address N times does not try N entries on each of its N tags.
std::string localizeIndexed(std::string_view piece, const LinkLists& lists, LinkTextIndex& index) {
    std::string result(piece);
    std::vector<std::uint32_t> texts;
    const Range whole{0, result.size()};
    index.findFramed(result, {&whole, 1}, texts);
    if (texts.empty()) return result;

    // pending is a heap of (entry, its link text) giving the smallest entry first.
    using Candidate = std::pair<std::size_t, std::uint32_t>;
    std::vector<Candidate> pending;
    const auto push = [&pending, &index](std::uint32_t text, std::size_t after) {
        const std::size_t entry = index.entryAfter(text, after);
        if (entry == LinkTextIndex::NoEntry) return;
        pending.emplace_back(entry, text);
        std::push_heap(pending.begin(), pending.end(), std::greater<>());
    };
    for (const std::uint32_t text : texts) push(text, LinkTextIndex::NoEntry);

    std::vector<Range> inserted;
    std::vector<Range> fronts;
    bool anyDone = false;
    std::size_t done = 0;
    while (!pending.empty()) {
        std::pop_heap(pending.begin(), pending.end(), std::greater<>());
        const auto [i, text] = pending.back();
        pending.pop_back();
        if (anyDone && i <= done) continue;
        anyDone = true;
        done = i;

        const std::string& link = lists.pagelinks[i];
        if (link.size() >= result.size()) continue;
        const std::string& replacement = lists.savelinks[i] == "Z" ? lists.loadinglinks[i] : lists.savelinks[i];
        inserted.clear();
        std::string replaced = replaceFramed(result, link, replacement, inserted);
        // Nothing framed: the next entry of this text waits until a replacement frames it.
        if (inserted.empty()) continue;
        result = std::move(replaced);

        // The search takes the first pair found anywhere, so an occurrence before it in another
        // pair may be left for the next entry of the same text.
        if (standsFramed(result, link)) push(text, i);
        frontsAround(inserted, index.longest(), fronts);
        texts.clear();
        index.findFramed(result, fronts, texts);
        for (const std::uint32_t later : texts) push(later, i);
    }
    return result;
}

}  // namespace

std::string localizeTagPiece(std::string_view piece, const LinkLists& lists) {
    LinkTextIndex index(lists);
    return localizeIndexed(piece, lists, index);
}

void newlocalizeLinks(std::string_view source, LinkLists& lists, const std::function<void()>& serveEvents,
                      const std::function<void(std::string_view)>& write, const std::function<void()>& trim) {
    std::int64_t lastServed = tickCount();
    LinkTextIndex index(lists);
    std::size_t count = 0;

    const auto writePiece = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (trim && ++count % PiecesPerTrim == 0) trim();
        if (piece.front() != '<') {
            write(piece);
        } else {
            std::string localized = localizeIndexed(piece, lists, index);
            // Base tags are dropped, so the rewritten relative links resolve against the saved file.
            if (!containsNoCase(localized, "<base ")) write(localized);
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

    lists.removeMadeAbsolute();
}

std::string newlocalizeLinks(std::string_view source, LinkLists& lists, const std::function<void()>& serveEvents) {
    std::string destination;
    destination.reserve(source.size());
    newlocalizeLinks(source, lists, serveEvents, [&](std::string_view piece) { destination += piece; }, {});
    return destination;
}

}  // namespace pagoro
