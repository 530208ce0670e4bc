#pragma once
// The digests of web archive records: SHA-1 in base32 ("sha1:..."), as WARC readers expect, and
// SHA-256 in hex for the package's file list. Both are fed as bytes stream by.

#include <memory>
#include <string>
#include <string_view>

namespace pagoro {

class StreamDigest {
public:
    enum class Kind { Sha1, Sha256 };
    explicit StreamDigest(Kind kind);
    ~StreamDigest();
    StreamDigest(const StreamDigest&) = delete;
    StreamDigest& operator=(const StreamDigest&) = delete;

    void add(std::string_view bytes);
    // The digest of everything added; the stream may go on (the value is taken from a copy).
    std::string raw() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// RFC 4648 base32, upper case, with padding.
std::string base32(std::string_view bytes);
std::string hex(std::string_view bytes);
// "sha1:" + base32 of the SHA-1 so far.
std::string sha1Label(const StreamDigest& digest);
std::string sha1Label(std::string_view bytes);

}  // namespace pagoro
