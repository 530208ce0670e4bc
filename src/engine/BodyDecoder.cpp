/*
 * Picks a decoder by the name of the encoding, then inflates a body block by block through one
 * zlib state that lives across calls. Each round of feed hands the sink at most 64 KB, and the
 * flags left behind tell whether the stream has ended or failed.
 */
#include "engine/BodyDecoder.h"

#include <zlib.h>

#include "text/StringHelpers.h"

namespace pagoro {

struct BodyDecoder::Stream {
    z_stream z{};
    Stream() { inflateInit2(&z, 15 + 32); }  // gzip or zlib, told apart by their header
    ~Stream() { inflateEnd(&z); }
};

BodyDecoder::BodyDecoder() = default;
BodyDecoder::~BodyDecoder() = default;

std::unique_ptr<BodyDecoder> BodyDecoder::forEncoding(std::string_view encoding) {
    const std::string name = asciiLower(trim(encoding));
    if (name.empty() || name == "identity") return nullptr;
    std::unique_ptr<BodyDecoder> decoder(new BodyDecoder);
    if (name == "gzip" || name == "x-gzip" || name == "deflate")
        decoder->m_stream = std::make_unique<Stream>();
    return decoder;
}

bool BodyDecoder::feed(std::string_view data, const std::function<bool(std::string_view)>& sink) {
    // An unsupported encoding has no stream, so its first block marks the decoder failed; a
    // failure is final.
    if (m_failed || !m_stream) {
        m_failed = true;
        return false;
    }
    char out[64 * 1024];
    z_stream& z = m_stream->z;
    bool full = false;
    // zlib can hold back output after taking all the input, so a full buffer asks for another
    // round: 200 KB from one block comes as three pieces of 64 KB and one of 8.
    while (!data.empty() || full) {
        if (m_ended) {
            // Another gzip member may follow the first; other bytes after the end are padding.
            if (data.size() < 2 || data[0] != '\x1f' || data[1] != '\x8b') return true;
            if (inflateReset(&z) != Z_OK) return m_failed = true, false;
            m_ended = false;
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        const int status = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only means that no progress was possible, as when the last output filled the
        // buffer exactly.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return m_failed = true, false;
        const std::size_t used = data.size() - z.avail_in;
        const std::size_t produced = sizeof out - z.avail_out;
        data.remove_prefix(used);
        full = produced == sizeof out;
        // A refusal leaves m_failed unset, and m_ended too even on the last piece, so complete()
        // stays false.
        if (produced > 0 && !sink(std::string_view(out, produced))) return false;
        if (status == Z_STREAM_END) {
            m_ended = true;
            full = false;
        } else if (used == 0 && produced == 0) {
            break;  // needs more input
        }
    }
    return true;
}

}  // namespace pagoro
