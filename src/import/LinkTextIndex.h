#pragma once
// The link texts of a page's lists, indexed for the rewriter. A link text is only ever replaced
// where it stands framed: a double quote, blank, "=" or single quote in front, and a double quote,
// blank, "#", ">", TAB or single quote behind. Rather than trying every entry on every tag, the
// rewriter asks this index which link texts stand framed in a tag, and tries only their entries.
// A page may write one address thousands of times, each an entry of the same link text: the index
// names the text once, and the rewriter walks its entries only while the text still stands framed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "import/LinkLists.h"

namespace pagoro {

class LinkTextIndex {
public:
    // Positions [from, to) of a text where a framing character in front may stand.
    struct Range {
        std::size_t from;
        std::size_t to;
    };

    // Indexes the pagelinks texts of the lists, leaving out "Z" and empty ones, which are never
    // replaced. The lists must stay unchanged while the index is used.
    explicit LinkTextIndex(const LinkLists& lists);

    // The longest indexed link text.
    std::size_t longest() const { return m_longest; }

    static constexpr std::size_t NoEntry = static_cast<std::size_t>(-1);

    // Appends to `found` the link texts (their numbers) that stand framed in `text` with their front
    // character at a position inside one of `fronts`, each text once per call.
    void findFramed(std::string_view text, std::span<const Range> fronts, std::vector<std::uint32_t>& found);

    // The first entry of link text `text` behind entry `after` (NoEntry: from the start), or NoEntry.
    std::size_t entryAfter(std::uint32_t text, std::size_t after) const;

private:
    static constexpr std::uint32_t None = 0xffffffffu;

    // One slot of the open-addressing table from hash to link text.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t text = None;
    };

    std::size_t slotOf(std::uint64_t hash) const;
    std::uint64_t hashOf(std::size_t from, std::size_t length) const;
    void tryText(std::string_view text, std::size_t from, std::size_t length, std::vector<std::uint32_t>& found);

    std::vector<std::string_view> m_texts;  // the distinct link texts
    std::vector<std::size_t> m_entries;     // the entries grouped by link text, ascending in each group
    std::vector<std::size_t> m_groupStart;  // per link text: where its group starts; one more at the end
    std::vector<Slot> m_slots;                // a power of two, at most half full
    int m_slotShift = 0;
    std::vector<std::size_t> m_lengths;  // the distinct lengths of the link texts, ascending
    std::vector<bool> m_hasLength;
    std::size_t m_longest = 0;
    std::vector<std::uint64_t> m_powers;

    // Work space of findFramed, kept to spare allocations per tag.
    std::vector<std::uint64_t> m_prefixHashes;
    std::vector<std::size_t> m_backPositions;
    std::vector<std::uint32_t> m_foundIn;  // per link text: the call that last reported it
    std::uint32_t m_call = 0;
};

}  // namespace pagoro
