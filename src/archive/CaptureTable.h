#pragma once
// The captures a new record may refer to: this run's answers and earlier runs' whole captures, with
// their address, date, record id and payload digest packed one after the other into blocks (a
// record id of our own form as its 16 bytes, a SHA-1 label as its 20), and found through hashes of
// the digest and of the address. A lookup compares the capture it finds
// with what was asked, so two keys of one hash only ever cost a missed reference (a full record
// instead of a revisit), never a wrong one. An address costs some 200 bytes here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pagoro {

class CaptureTable {
public:
    using Ref = std::uint32_t;
    struct Capture {
        std::string url, warcDate, recordId, digest;
    };

    Ref add(std::string_view url, std::string_view warcDate, std::string_view recordId, std::string_view digest);
    Capture at(Ref ref) const;

    // The capture becomes the one of its payload, unless the payload has one already.
    void noteWholePayload(Ref ref);
    // The capture becomes its address's last whole answer (a 200, not cut).
    void noteWholeAnswer(Ref ref);
    // The capture becomes its address's last answer of this run, whatever it was.
    void noteAnswer(Ref ref);

    std::optional<Capture> byPayload(std::string_view digest) const;
    std::optional<Capture> lastWholeAnswer(std::string_view url) const;
    std::optional<Capture> lastAnswer(std::string_view url) const;

private:
    static constexpr Ref None = 0xFFFFFFFFu;
    struct AddressRefs {
        Ref whole = None, answer = None;
    };
    std::optional<Capture> ofAddress(std::string_view url, Ref AddressRefs::*which) const;

    // Blocks never grow past the capacity they were made with, so views into them stay valid.
    std::vector<std::string> m_blocks;
    std::vector<std::uint64_t> m_places;  // block << 32 | offset of each capture's text
    std::unordered_map<std::uint64_t, Ref> m_byPayload;
    std::unordered_map<std::uint64_t, AddressRefs> m_byAddress;
};

}  // namespace pagoro
