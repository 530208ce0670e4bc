#pragma once
// The content decoding of an HTTP body, done as it streams in, so that the decoded size is known
// (and can be bounded) block by block and a compressed stream cut before its end is seen as cut.
// Pagoro asks for gzip only; a body in any other encoding cannot be decoded.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pagoro {

class BodyDecoder {
public:
    // The decoder for a Content-Encoding value; none (a null pointer) for identity or no value.
    // An encoding Pagoro cannot decode gives a decoder that refuses everything.
    static std::unique_ptr<BodyDecoder> forEncoding(std::string_view encoding);
    ~BodyDecoder();
    BodyDecoder(const BodyDecoder&) = delete;
    BodyDecoder& operator=(const BodyDecoder&) = delete;

    // Decodes one block; sink gets the decoded bytes piece by piece and may refuse them (false
    // ends decoding, and feed returns false too). False also when the data does not decode.
    bool feed(std::string_view data, const std::function<bool(std::string_view)>& sink);
    // Whether the stream ended where a complete one ends (nothing decoded is missing).
    bool complete() const { return m_ended && !m_failed; }
    bool failed() const { return m_failed; }

private:
    BodyDecoder();
    struct Stream;
    std::unique_ptr<Stream> m_stream;  // null: an encoding that cannot be decoded
    bool m_ended = false;
    bool m_failed = false;
};

}  // namespace pagoro
