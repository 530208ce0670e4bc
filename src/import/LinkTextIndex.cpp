/*
 * Builds a hash index over the distinct link texts of a page's lists and uses it to find which of
 * them stand framed in a piece of text. The constructor gives each distinct text a number, groups
 * the list entries under it and prepares the tables that findFramed reads. For a tag, findFramed
 * first hashes all its beginnings, then pairs front and back characters and lets tryText look up
 * what lies between. A caller turns a number it gets back into list entries by stepping through
 * entryAfter. The index holds views of the link texts, not copies, and findFramed rewrites shared
 * work space, so two calls must not overlap on one index.
 */
#include "import/LinkTextIndex.h"

#include <algorithm>
#include <bit>

namespace pagoro {

namespace {

// Polynomial hashes modulo the Mersenne prime 2^61 - 1 give the hash of any part of a text in
// constant time from the hashes of its beginnings; a 61-bit hash makes collisions too rare to matter,
// and every hit is compared as text anyway.
constexpr std::uint64_t Modulus = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t Base = 0x1d4f6b2a93c5e871ULL % Modulus;

// Since 2^61 leaves remainder 1, the bits from 61 upward can simply be added to the low 61 bits.
// Both factors must be below Modulus; then one subtraction is enough.
std::uint64_t mulMod(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    std::uint64_t result = static_cast<std::uint64_t>(product & Modulus) + static_cast<std::uint64_t>(product >> 61);
    if (result >= Modulus) result -= Modulus;
    return result;
}

std::uint64_t addMod(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t sum = a + b;
    return sum >= Modulus ? sum - Modulus : sum;
}

// The added 1 keeps a zero byte from counting as nothing, so leading zero bytes still change the
// hash.
std::uint64_t nextHash(std::uint64_t hash, char c) {
    return addMod(mulMod(hash, Base), static_cast<unsigned char>(c) + 1u);
}

bool isFront(char c) {
    return c == '"' || c == ' ' || c == '=' || c == '\'';
}

bool isBack(char c) {
    return c == '"' || c == ' ' || c == '#' || c == '>' || c == '\t' || c == '\'';
}

}  // namespace

LinkTextIndex::LinkTextIndex(const LinkLists& lists) {
    const std::size_t entries = lists.size();
    // At least two slots per entry leave empty ones, and the probe loops here and in tryText end
    // only at a match or an empty slot. Nine entries, for example, get 32 slots.
    std::size_t slots = 16;
    while (slots < 2 * entries) slots *= 2;
    m_slots.resize(slots);
    m_slotShift = 64 - std::countr_zero(slots);

    // Per entry its link text, then the entries sorted into groups by text.
    std::vector<std::uint32_t> textOf(entries, None);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string_view link = lists.pagelinks[i];
        if (link.empty() || link == "Z") continue;
        // Must start at 0 and step through nextHash as findFramed does, or hashOf would give other
        // values for the same text.
        std::uint64_t hash = 0;
        for (const char c : link) hash = nextHash(hash, c);
        std::size_t slot = slotOf(hash);
        while (m_slots[slot].text != None &&
               (m_slots[slot].hash != hash || m_texts[m_slots[slot].text] != link))
            slot = (slot + 1) & (slots - 1);
        if (m_slots[slot].text == None) {
            m_slots[slot] = {hash, static_cast<std::uint32_t>(m_texts.size())};
            m_texts.push_back(link);
            m_longest = std::max(m_longest, link.size());
        }
        textOf[i] = m_slots[slot].text;
    }
    // A counting sort: sizes are counted one place ahead, so that their running sum gives the
    // starts. Entries with texts 0, 1, 0 give the starts 0, 2, 3 and the grouped entries 0, 2, 1.
    m_groupStart.assign(m_texts.size() + 1, 0);
    for (const std::uint32_t text : textOf)
        if (text != None) ++m_groupStart[text + 1];
    for (std::size_t t = 0; t < m_texts.size(); ++t) m_groupStart[t + 1] += m_groupStart[t];
    m_entries.resize(m_groupStart.back());
    std::vector<std::size_t> fill(m_groupStart.begin(), m_groupStart.end() - 1);
    // Going through the entries in order leaves each group ascending, which the binary search in
    // entryAfter relies on.
    for (std::size_t i = 0; i < entries; ++i)
        if (textOf[i] != None) m_entries[fill[textOf[i]]++] = i;

    m_hasLength.assign(m_longest + 1, false);
    for (const std::string_view text : m_texts) {
        if (!m_hasLength[text.size()]) m_lengths.push_back(text.size());
        m_hasLength[text.size()] = true;
    }
    std::sort(m_lengths.begin(), m_lengths.end());
    m_powers.assign(m_longest + 1, 1);
    for (std::size_t i = 1; i <= m_longest; ++i) m_powers[i] = mulMod(m_powers[i - 1], Base);
    m_foundIn.assign(m_texts.size(), 0);
}

std::size_t LinkTextIndex::slotOf(std::uint64_t hash) const {
    // Fibonacci hashing spreads the hash over the table's size.
    return static_cast<std::size_t>((hash * 0x9e3779b97f4a7c15ULL) >> m_slotShift);
}

// Takes the beginning before the part, shifted by the part's length, away from the beginning that
// includes it. The length may not exceed m_longest, where m_powers ends.
std::uint64_t LinkTextIndex::hashOf(std::size_t from, std::size_t length) const {
    const std::uint64_t whole = m_prefixHashes[from + length];
    const std::uint64_t front = mulMod(m_prefixHashes[from], m_powers[length]);
    return addMod(whole, Modulus - front);
}

std::size_t LinkTextIndex::entryAfter(std::uint32_t text, std::size_t after) const {
    const auto begin = m_entries.begin() + static_cast<std::ptrdiff_t>(m_groupStart[text]);
    const auto end = m_entries.begin() + static_cast<std::ptrdiff_t>(m_groupStart[text + 1]);
    const auto next = after == NoEntry ? begin : std::upper_bound(begin, end, after);
    return next == end ? NoEntry : *next;
}

void LinkTextIndex::tryText(std::string_view text, std::size_t from, std::size_t length,
                            std::vector<std::uint32_t>& found) {
    const std::uint64_t hash = hashOf(from, length);
    for (std::size_t slot = slotOf(hash); m_slots[slot].text != None; slot = (slot + 1) & (m_slots.size() - 1)) {
        const std::uint32_t id = m_slots[slot].text;
        // A text once found in this call needs no second comparison.
        if (m_slots[slot].hash != hash || m_foundIn[id] == m_call || m_texts[id] != text.substr(from, length))
            continue;
        m_foundIn[id] = m_call;
        found.push_back(id);
    }
}

void LinkTextIndex::findFramed(std::string_view text, std::span<const Range> fronts,
                               std::vector<std::uint32_t>& found) {
    if (m_texts.empty() || text.size() < 3) return;
    if (++m_call == 0) {
        // The counter wrapped: forget every old mark.
        std::fill(m_foundIn.begin(), m_foundIn.end(), 0);
        m_call = 1;
    }
    // Element k is the hash of the first k bytes, so there is one more element than bytes.
    m_prefixHashes.assign(1, 0);
    m_backPositions.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        m_prefixHashes.push_back(nextHash(m_prefixHashes.back(), text[i]));
        if (isBack(text[i])) m_backPositions.push_back(i);
    }

    for (const Range& range : fronts) {
        const std::size_t to = std::min(range.to, text.size());
        for (std::size_t front = range.from; front < to; ++front) {
            if (!isFront(text[front])) continue;
            // The back character stands behind a link text of at least one byte.
            const std::size_t first = front + 2;
            // With a longest link text of 5 and a front character at 10, the back character can
            // stand at 12 to 16.
            const std::size_t last = std::min(text.size() - 1, front + 1 + m_longest);
            if (first > last) continue;
            const auto begin = std::lower_bound(m_backPositions.begin(), m_backPositions.end(), first);
            const auto end = std::upper_bound(begin, m_backPositions.end(), last);
            // Walk whichever is shorter: the back characters in reach, or the link lengths.
            if (static_cast<std::size_t>(end - begin) <= m_lengths.size()) {
                // Every back character in reach is tried, not just the nearest, because a link
                // text may itself hold one: in "a.htm#x" both a.htm and a.htm#x are found if both
                // are indexed.
                for (auto back = begin; back != end; ++back) {
                    const std::size_t length = *back - front - 1;
                    if (m_hasLength[length]) tryText(text, front + 1, length, found);
                }
            } else {
                for (const std::size_t length : m_lengths) {
                    const std::size_t back = front + 1 + length;
                    // The lengths ascend, so every later one would reach too far as well.
                    if (back > last) break;
                    if (isBack(text[back])) tryText(text, front + 1, length, found);
                }
            }
        }
    }
}

}  // namespace pagoro
