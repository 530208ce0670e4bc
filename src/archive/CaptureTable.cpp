#include "archive/CaptureTable.h"

#include <algorithm>
#include <functional>

namespace pagoro {

namespace {

constexpr std::size_t BlockSize = 64 * 1024;

std::uint64_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

// The next field of a capture's text, which ends in a NUL byte.
std::string_view field(std::string_view& text) {
    const auto end = text.find('\0');
    const std::string_view value = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return value;
}

}  // namespace

CaptureTable::Ref CaptureTable::add(std::string_view url, std::string_view warcDate, std::string_view recordId,
                                    std::string_view digest) {
    const std::size_t need = url.size() + warcDate.size() + recordId.size() + digest.size() + 4;
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < need) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(BlockSize, need));
    }
    std::string& block = m_blocks.back();
    m_places.push_back((static_cast<std::uint64_t>(m_blocks.size() - 1) << 32) | block.size());
    for (const std::string_view part : {url, warcDate, recordId, digest}) (block += part) += '\0';
    return static_cast<Ref>(m_places.size() - 1);
}

CaptureTable::Capture CaptureTable::at(Ref ref) const {
    const std::uint64_t place = m_places[ref];
    std::string_view text(m_blocks[place >> 32]);
    text.remove_prefix(place & 0xFFFFFFFFu);
    Capture capture;
    capture.url = field(text);
    capture.warcDate = field(text);
    capture.recordId = field(text);
    capture.digest = field(text);
    return capture;
}

void CaptureTable::noteWholePayload(Ref ref) { m_byPayload.emplace(hashOf(at(ref).digest), ref); }

void CaptureTable::noteWholeAnswer(Ref ref) { m_byAddress[hashOf(at(ref).url)].whole = ref; }

void CaptureTable::noteAnswer(Ref ref) { m_byAddress[hashOf(at(ref).url)].answer = ref; }

std::optional<CaptureTable::Capture> CaptureTable::byPayload(std::string_view digest) const {
    const auto found = m_byPayload.find(hashOf(digest));
    if (found == m_byPayload.end()) return std::nullopt;
    const Capture capture = at(found->second);
    if (capture.digest != digest) return std::nullopt;
    return capture;
}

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
