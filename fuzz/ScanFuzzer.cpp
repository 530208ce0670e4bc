// libFuzzer target: every input goes through the page reading, scanning and rewriting.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ScanFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string difference =
        pagoro::fuzz::scanAndRewrite(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!difference.empty()) {
        std::fprintf(stderr, "fast and straightforward forms differ: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
