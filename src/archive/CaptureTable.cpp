/*
 * Packs captures into append-only text blocks and hands out a running number, the Ref, for each. A
 * capture is first stored with add(), and its Ref is then passed to the note functions, which
 * enter it in the hash maps by payload or address. Lookups go the other way: hash, Ref, unpacked
 * capture, then a comparison with the text asked for. The maps hold no text of their own, so the
 * packing has to give back exactly what was put in.
 */
#include "archive/CaptureTable.h"

#include <algorithm>
#include <functional>

namespace pagoro {

namespace {

// The usual capacity of a block; a capture that needs more gets a block of its own size.
constexpr std::size_t BlockSize = 64 * 1024;

std::uint64_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

// A field is its kind (Text, or the packed form of a record id or digest), its length in 7-bit
// groups, then its bytes.
enum Kind : char { Text, Uuid, Sha1 };
constexpr std::string_view UuidForm = "<urn:uuid:xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx>";
constexpr std::string_view Base32Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Expects 16 bytes and fills the 32 places marked x, high half of each byte first: 0xA7 becomes
// "a7".
std::string uuidText(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text(UuidForm);
    std::size_t at = 0;
    for (char& c : text)
        if (c == 'x') {
            const auto byte = static_cast<unsigned char>(bytes[at / 2]);
            c = Hex[at % 2 == 0 ? byte >> 4 : byte & 0x0F];
            ++at;
        }
    return text;
}

// Takes 8 bits in and gives 5 out, high bits first. 20 bytes are 160 bits and thus exactly 32
// letters, so nothing is left over at the end. Older bits shifted out of the 32-bit buffer have
// already been written.
std::string sha1Text(std::string_view bytes) {
    std::string text = "sha1:";
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : bytes) {
        bits = bits << 8 | static_cast<unsigned char>(c);
        for (count += 8; count >= 5; count -= 5) text += Base32Letters[(bits >> (count - 5)) & 31];
    }
    return text;
}

// The 16 bytes of a record id written as newRecordId() writes them; empty for any other text.
std::string uuidBytes(std::string_view text) {
    // Capital hex digits or other punctuation are refused as well, since uuidText() could not
    // restore them; such an id is kept as plain text.
    if (text.size() != UuidForm.size()) return {};
    std::string bytes(16, '\0');
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (UuidForm[i] != 'x') {
            if (text[i] != UuidForm[i]) return {};
            continue;
        }
        const char c = text[i];
        const int nibble = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (nibble < 0) return {};
        bytes[at / 2] = static_cast<char>(static_cast<unsigned char>(bytes[at / 2]) | (at % 2 == 0 ? nibble << 4 : nibble));
        ++at;
    }
    return bytes;
}

// The 20 bytes of "sha1:" and 32 base32 letters; empty for any other text.
std::string sha1Bytes(std::string_view text) {
    if (text.size() != 37 || text.substr(0, 5) != "sha1:") return {};
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text.substr(5)) {
        const auto value = Base32Letters.find(c);
        if (value == std::string_view::npos) return {};
        bits = bits << 5 | static_cast<std::uint32_t>(value);
        // The count drops before the shift uses it. After two letters it is 10, becomes 2, and the
        // byte is the buffer shifted right by 2; those 2 bits wait for the next letter.
        if ((count += 5) >= 8) bytes += static_cast<char>(bits >> (count -= 8));
    }
    return bytes;
}

// The length goes low group first, with the high bit set on each byte that has a successor: 300 is
// written as 0xAC 0x02, and a length below 128 takes one byte.
void putField(std::string& block, Kind kind, std::string_view bytes) {
    block += kind;
    std::size_t length = bytes.size();
    for (; length >= 0x80; length >>= 7) block += static_cast<char>(0x80 | (length & 0x7F));
    block += static_cast<char>(length);
    block += bytes;
}

// An empty result means the text has no packed form, so it is stored unchanged under the kind
// Text. An empty text takes this way too.
void putPacked(std::string& block, Kind kind, std::string_view text) {
    const std::string bytes = kind == Uuid ? uuidBytes(text) : sha1Bytes(text);
    if (bytes.empty())
        putField(block, Text, text);
    else
        putField(block, kind, bytes);
}

// Reads one field and moves the view past it, so repeated calls yield the fields in the order
// written. The view must stand at the start of a field made by putField().
std::string takeField(std::string_view& block) {
    const Kind kind = static_cast<Kind>(block[0]);
    std::size_t length = 0, at = 1;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(block[at++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    const std::string_view bytes = block.substr(at, length);
    block.remove_prefix(at + length);
    return kind == Uuid ? uuidText(bytes) : kind == Sha1 ? sha1Text(bytes) : std::string(bytes);
}

}  // namespace

CaptureTable::Ref CaptureTable::add(std::string_view url, std::string_view warcDate, std::string_view recordId,
                                    std::string_view digest) {
    // At most the text of each field and its kind and length (10 bytes of 7-bit groups).
    const std::size_t need = url.size() + warcDate.size() + recordId.size() + digest.size() + 4 * 11;
    // The need is an upper bound, as packing only shortens a field. Testing it before writing
    // keeps a capture within one block, which at() relies on, and keeps the block from being
    // reallocated.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < need) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(BlockSize, need));
    }
    std::string& block = m_blocks.back();
    // The place is taken before the fields are appended, so it points at the first of them. Offset
    // 100 in the third block gives 2 << 32 | 100.
    m_places.push_back((static_cast<std::uint64_t>(m_blocks.size() - 1) << 32) | block.size());
    putField(block, Text, url);
    putField(block, Text, warcDate);
    putPacked(block, Uuid, recordId);
    putPacked(block, Sha1, digest);
    return static_cast<Ref>(m_places.size() - 1);
}

// The Ref must come from add() of this table. The fields are taken in the order add() wrote them,
// url first.
CaptureTable::Capture CaptureTable::at(Ref ref) const {
    const std::uint64_t place = m_places[ref];
    std::string_view text(m_blocks[place >> 32]);
    text.remove_prefix(place & 0xFFFFFFFFu);
    Capture capture;
    capture.url = takeField(text);
    capture.warcDate = takeField(text);
    capture.recordId = takeField(text);
    capture.digest = takeField(text);
    return capture;
}

// emplace() leaves an existing entry alone, so the first capture noted for a digest stays.
void CaptureTable::noteWholePayload(Ref ref) { m_byPayload.emplace(hashOf(at(ref).digest), ref); }

// Assignment replaces the earlier Ref, so the latest whole answer counts; the answer Ref of the
// same address is untouched.
void CaptureTable::noteWholeAnswer(Ref ref) { m_byAddress[hashOf(at(ref).url)].whole = ref; }

void CaptureTable::noteAnswer(Ref ref) { m_byAddress[hashOf(at(ref).url)].answer = ref; }

std::optional<CaptureTable::Capture> CaptureTable::byPayload(std::string_view digest) const {
    const auto found = m_byPayload.find(hashOf(digest));
    if (found == m_byPayload.end()) return std::nullopt;
    const Capture capture = at(found->second);
    if (capture.digest != digest) return std::nullopt;
    return capture;
}

// The member pointer selects which of the two Refs is wanted. An address may have only one of them
// noted, so an entry that exists can still hold None, which must not reach at().
std::optional<CaptureTable::Capture> CaptureTable::ofAddress(std::string_view url, Ref AddressRefs::*which) const {
    const auto found = m_byAddress.find(hashOf(url));
    if (found == m_byAddress.end() || found->second.*which == None) return std::nullopt;
    const Capture capture = at(found->second.*which);
    if (capture.url != url) return std::nullopt;
    return capture;
}

std::optional<CaptureTable::Capture> CaptureTable::lastWholeAnswer(std::string_view url) const {
    return ofAddress(url, &AddressRefs::whole);
}

std::optional<CaptureTable::Capture> CaptureTable::lastAnswer(std::string_view url) const {
    return ofAddress(url, &AddressRefs::answer);
}

}  // namespace pagoro
