/*
 * Builds gzip members in memory with zlib, each in its own deflate stream. One function compresses
 * data already held in a single call; the other pulls its input through a callback and lets the
 * output grow as it goes. Both throw std::runtime_error when zlib reports failure, after releasing
 * the stream if it had been set up.
 */
#include "support/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace pagoro::test {

std::string gzip(std::string_view data) {
    z_stream stream{};
    // 16 + 15 window bits asks zlib for the gzip wrapper instead of the zlib one.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit2 failed");
    // deflateBound is an upper limit for this stream's settings, so one Z_FINISH call has room for
    // everything. The string is cut to the real size afterwards.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("gzip: deflate failed");
    return out;
}

std::string gzipGenerated(std::size_t length,
                          const std::function<void(std::size_t offset, char* out, std::size_t count)>& generate) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit2 failed");
    std::string out;
    std::vector<char> piece(1 << 20);
    std::vector<char> output(1 << 16);
    std::size_t offset = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        // A length of 2.5 MiB gives pieces of 1 MiB, 1 MiB and 0.5 MiB, and the third carries
        // Z_FINISH. A length of 0 still makes one pass with a count of 0, which yields a valid
        // empty member.
        const std::size_t count = std::min(piece.size(), length - offset);
        generate(offset, piece.data(), count);
        offset += count;
        stream.next_in = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(count);
        const int flush = offset == length ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means zlib may hold more, so the same input goes on until space is
        // left over. Only then may piece be refilled.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = static_cast<uInt>(output.size());
            result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR) {
                deflateEnd(&stream);
                throw std::runtime_error("gzip: deflate failed");
            }
            out.append(output.data(), output.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

}  // namespace pagoro::test
