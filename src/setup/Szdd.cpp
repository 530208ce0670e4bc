/*
 * Packs and unpacks data with a sliding window of 4096 bytes. compressSzdd looks up earlier
 * occurrences of the next bytes through hash chains and writes a literal or a back reference,
 * collecting eight such choices under one flag byte. expandSzdd replays those choices into a ring
 * buffer. Both sides must agree on the ring size, the start position and the match lengths, since
 * a reference holds a ring position and not a distance; changing one of these constants breaks the
 * format.
 */
#include "setup/Szdd.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pagoro {
namespace {

constexpr std::string_view Signature{"SZDD\x88\xF0\x27\x33", 8};
// Signature 8, mode 1, missing character 1 and size 4 bytes.
constexpr std::size_t HeaderSize = 14;
constexpr unsigned RingSize = 4096;
constexpr unsigned RingStart = RingSize - 16;
constexpr std::size_t MinMatch = 3;
// The length has four bits and is stored less MinMatch: 15 + 3 = 18.
constexpr std::size_t MaxMatch = 18;
// A reference never reaches back to bytes the copy itself overwrites.
constexpr std::size_t MaxDistance = RingSize - MaxMatch;
// Bounds the search at one position. Long runs of equal bytes put thousands of positions in one
// chain; a higher limit may find longer matches but takes more time.
constexpr int ChainLimit = 256;
constexpr unsigned HashBits = 15;

// Reads three bytes, so the caller must make sure they exist. Different keys may share a hash,
// which costs time only, because the bytes themselves are compared afterwards.
unsigned hashAt(const unsigned char* p) {
    return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & ((1u << HashBits) - 1);
}

void appendLittleEndian32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool isSzdd(std::string_view data) { return data.substr(0, Signature.size()) == Signature; }

std::optional<std::string> compressSzdd(std::string_view data, char missingCharacter) {
    if (data.size() > 0xFFFFFFFFu) return std::nullopt;
    std::string out(Signature);
    out += 'A';
    out += missingCharacter;
    appendLittleEndian32(out, static_cast<std::uint32_t>(data.size()));
    out.reserve(HeaderSize + data.size() + data.size() / 8 + 2);

    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t size = data.size();
    // Hash chains over three-byte keys: head by hash, and the previous position of the same hash
    // for every position of the window.
    std::vector<std::int64_t> head(std::size_t{1} << HashBits, -1);
    // Indexed by position modulo 4096, so a slot is overwritten once the data has moved on by a
    // full ring.
    std::vector<std::int64_t> previous(RingSize, -1);
    const auto insert = [&](std::size_t position) {
        if (position + MinMatch > size) return;
        const unsigned hash = hashAt(bytes + position);
        previous[position % RingSize] = head[hash];
        head[hash] = static_cast<std::int64_t>(position);
    };

    std::size_t flagAt = 0;
    int item = 8;
    std::size_t i = 0;
    while (i < size) {
        if (item == 8) {
            // The flag byte goes out before its items and starts as eight references; a literal
            // sets its bit later through flagAt.
            flagAt = out.size();
            out += '\0';
            item = 0;
        }
        std::size_t bestLength = 0;
        std::size_t bestPosition = 0;
        if (i + MinMatch <= size) {
            const std::size_t limit = std::min(MaxMatch, size - i);
            std::int64_t candidate = head[hashAt(bytes + i)];
            for (int steps = 0; candidate >= 0 && steps < ChainLimit; ++steps) {
                const auto position = static_cast<std::size_t>(candidate);
                // Chains run from newest to oldest, so all further candidates would be too far
                // away as well.
                if (i - position > MaxDistance) break;
                std::size_t length = 0;
                while (length < limit && bytes[position + length] == bytes[i + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestPosition = position;
                    if (length == limit) break;
                }
                const std::int64_t next = previous[position % RingSize];
                if (next >= candidate) break;  // the slot was reused by a newer position
                candidate = next;
            }
        }
        if (bestLength >= MinMatch) {
            // Position 1000 with length 5: (4080 + 1000) % 4096 = 984 = 0x3D8, written as D8 and
            // then 30 | 2 = 32.
            const unsigned ring = (RingStart + bestPosition) % RingSize;
            out += static_cast<char>(ring & 0xFF);
            out += static_cast<char>(((ring >> 4) & 0xF0) | (bestLength - MinMatch));
            // Positions inside the match are entered too, so later matches can start there. This
            // has to follow the search, or a position would find itself.
            for (std::size_t k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            out[flagAt] = static_cast<char>(static_cast<unsigned char>(out[flagAt]) | (1u << item));
            out += static_cast<char>(bytes[i]);
            insert(i);
            ++i;
        }
        ++item;
    }
    return out;
}

std::optional<std::string> expandSzdd(std::string_view data) {
    if (!isSzdd(data)) return std::string(data);
    if (data.size() < HeaderSize || data[8] != 'A') return std::nullopt;
    std::uint64_t expected = 0;
    for (int i = 0; i < 4; ++i) expected |= std::uint64_t{static_cast<unsigned char>(data[10 + i])} << (8 * i);

    std::array<unsigned char, RingSize> ring;
    ring.fill(' ');
    unsigned position = RingStart;
    std::string out;
    // Every input byte gives at most nine output bytes (a flag bit per item, two bytes per 18).
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(expected, 9 * std::uint64_t{data.size()})));
    const auto put = [&](unsigned char c) {
        out += static_cast<char>(c);
        ring[position] = c;
        position = (position + 1) % RingSize;
    };

    std::size_t in = HeaderSize;
    while (in < data.size() && out.size() < expected) {
        const unsigned flags = static_cast<unsigned char>(data[in++]);
        for (int bit = 0; bit < 8 && in < data.size() && out.size() < expected; ++bit) {
            if (flags & (1u << bit)) {
                put(static_cast<unsigned char>(data[in++]));
                continue;
            }
            // A reference needs both of its bytes; data ending after the first one is cut short.
            if (in + 2 > data.size()) return std::nullopt;
            const unsigned low = static_cast<unsigned char>(data[in]);
            const unsigned high = static_cast<unsigned char>(data[in + 1]);
            in += 2;
            unsigned from = low | ((high & 0xF0) << 4);
            // Copied byte by byte because source and target may overlap: after a literal "a", a
            // reference to it with length 5 reads the bytes it has just written and gives "aaaaa".
            for (unsigned k = 0; k < (high & 0x0F) + MinMatch; ++k) {
                put(ring[from]);
                from = (from + 1) % RingSize;
            }
        }
    }
    // Catches data that ended early and a last reference that ran past the announced size.
    if (out.size() != expected) return std::nullopt;
    return out;
}

}  // namespace pagoro
