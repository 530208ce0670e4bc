#pragma once
// Seeded random pages, scan options and link lists for holding the fast scanner and rewriter to
// their straightforward forms: tags of every kind the scanner reads, quoted and unquoted values,
// repeated links, fragments, queries, "../", mixed case, links to other servers, base tags.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "import/LinkLists.h"
#include "import/LinkScanner.h"

namespace pagoro::test {

class RandomPage {
public:
    explicit RandomPage(std::uint32_t seed) : m_random(seed) {}

    // A page of about `tags` tags with text between them, line breaks included.
    std::string page(int tags);
    ScanOptions options();
    // Lists an ancestor page may hand down, some of them naming links of the generated pages;
    // now and then of unequal lengths, as read from a damaged record.
    LinkLists ancestorLists();
    // A tag built from few characters, most of them framing ones, and lists whose link texts and
    // replacements are made of the same characters, so replacements frame further links.
    std::string framingPiece();
    LinkLists framingLists();

    // 0 .. n-1
    std::size_t below(std::size_t n) { return n == 0 ? 0 : m_random() % n; }
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }

private:
    std::string link();
    std::string value(std::string_view text);
    std::string attribute(std::string_view name, std::string_view text);
    std::string tag();
    std::string framingText(std::size_t maxLength);

    std::mt19937 m_random;
};

}  // namespace pagoro::test
