/*
 * Tests how deep a page's directory lies and builds the shared directory and hash-marked file name
 * that keep deep pages' paths short.
 */
#include "import/DeepPageNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "import/LocalNaming.h"
#include "text/StringHelpers.h"

namespace pagoro {

std::string sitePagesDirectory(const std::string& importDir, std::string_view startAddress, bool cgiToHtml) {
    return importPageName(withTrailingSlash(importDir), startAddress, cgiToHtml) + "-links/";
}

bool nestsTooDeep(const std::string& importDir, const std::string& pageDir) {
    if (!pageDir.starts_with(importDir)) return false;
    // With importDir "/d/", pageDir "/d/a/b/c/e/" leaves "a/b/c/e/": four slashes, which reaches
    // the limit.
    const auto below =
        std::count(pageDir.begin() + static_cast<std::ptrdiff_t>(importDir.size()), pageDir.end(), '/');
    return below >= DeepestPageDirectory;
}

std::string markedPageName(std::string_view address, std::string_view fileName) {
    // FNV-1a, 64 bits: stable across runs and machines, so a continued run finds the same names.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : address) {
        // Without the cast, bytes from 0x80 up would sign-extend where char is signed, giving
        // other names there.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char mark[16];
    // The shift leaves 48 bits, at most twelve hex digits, zero-padded to a fixed width.
    std::snprintf(mark, sizeof mark, "%012llx", static_cast<unsigned long long>(hash >> 16));
    return std::string(mark) + "-" + std::string(fileName);
}

}  // namespace pagoro
