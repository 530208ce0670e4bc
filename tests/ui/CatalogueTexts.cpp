/*
 * Reads the texts of BilingualText definitions straight from the header sources, so tests need no
 * hand-kept list. catalogue() finds the start of a definition with a regular expression;
 * readLiterals() then walks the initializer, moving one shared position from the opening brace to
 * the comma and on to the end.
 */
#include "CatalogueTexts.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace pagoro::test {

namespace {

// The C++ string literals from text[at] up to the terminator (',' or '}'), joined.
std::string readLiterals(const std::string& text, std::size_t& at) {
    std::string value;
    while (at < text.size()) {
        const char c = text[at];
        // Only a terminator outside the quotes ends the text, and at stays on it so that the
        // caller can tell a comma from a brace: "a, " "b", gives "a, b" and stops at the last
        // comma.
        if (c == ',' || c == '}') break;
        if (c == '/' && text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
            continue;
        }
        if (c != '"') {
            ++at;
            continue;
        }
        for (++at; at < text.size() && text[at] != '"'; ++at) {
            if (text[at] != '\\') {
                value += text[at];
                continue;
            }
            const char escaped = text[++at];
            switch (escaped) {
                case 'n': value += '\n'; break;
                case 'r': value += '\r'; break;
                case 't': value += '\t'; break;
                default: value += escaped; break;
            }
        }
        ++at;
    }
    return value;
}

}  // namespace

std::vector<CatalogueText> catalogue() {
    const std::filesystem::path sources = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "src";
    std::vector<CatalogueText> texts;
    const std::regex start(R"(BilingualText\s+(\w+)\s*\{)");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with("Texts.h") && file != "TextCatalogue.h") continue;
        std::ifstream in(entry.path());
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        for (std::sregex_iterator match(text.begin(), text.end(), start), end; match != end; ++match) {
            std::size_t at = match->position(0) + match->length(0);
            CatalogueText found{file + ":" + (*match)[1].str(), readLiterals(text, at), {}};
            // The comma has to be stepped over first, or the second call would stop at once with
            // an empty text; a definition with one text keeps german empty.
            if (at < text.size() && text[at] == ',') found.german = readLiterals(text, ++at);
            texts.push_back(std::move(found));
        }
    }
    return texts;
}

}  // namespace pagoro::test
