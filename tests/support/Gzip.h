#pragma once
// A gzip member (RFC 1952) of some data, as a server sends it with "Content-Encoding: gzip".

#include <string>
#include <string_view>

namespace pagoro::test {

std::string gzip(std::string_view data);

}  // namespace pagoro::test
