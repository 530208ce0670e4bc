#pragma once
// A gzip member (RFC 1952) of some data, as a server sends it with "Content-Encoding: gzip".

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pagoro::test {

std::string gzip(std::string_view data);

// The gzip member of length bytes that generate(offset, out, count) makes piece by piece, as
// HttpResponse::generated takes them; the bytes are never held whole, so a few megabytes may
// unpack to gigabytes.
std::string gzipGenerated(std::size_t length,
                          const std::function<void(std::size_t offset, char* out, std::size_t count)>& generate);

}  // namespace pagoro::test
