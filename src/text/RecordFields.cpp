/*
 * Reads single fields out of one record line by walking it byte by byte, without splitting it into
 * a list first. Both readers ask a FieldWalker what counts as delimiter or quote, but keep their
 * own position, field counter and quote state. One collects the bytes of the wanted field, the
 * other returns the untouched rest of the line once its counter reaches the index.
 */
#include "text/RecordFields.h"

#include <optional>

namespace pagoro {

namespace {

// The delimiter and quote character in effect for one line, as both readers see them.
struct FieldWalker {
    std::string_view line;
    std::string_view delimiter;
    // Left unset for a quote of several characters, which makes isQuote false everywhere.
    std::optional<char> quote;

    FieldWalker(std::string_view line, std::string_view delimiter, std::string_view quote)
        : line(line), delimiter(delimiter.empty() ? std::string_view(";") : delimiter) {
        if (quote.empty()) {
            this->quote = '"';
        } else if (quote.size() == 1) {
            this->quote = quote[0];
        }
    }

    bool isQuote(std::size_t i) const { return quote && line[i] == *quote; }
    bool isDelimiter(std::size_t i) const { return line.substr(i, delimiter.size()) == delimiter; }
};

}  // namespace

std::string getField(std::string_view line, std::string_view delimiter, std::string_view quote, int index) {
    if (line.empty()) return {};
    // A line of n bytes has at most n + 1 fields, so a larger index can't be reached.
    if (index > 0 && static_cast<std::size_t>(index) > line.size()) return std::string(line);
    const FieldWalker walker(line, delimiter, quote);
    std::string collected;
    int counter = 0;
    bool inQuotes = false;
    std::size_t i = 0;
    while (i < line.size()) {
        if (walker.isQuote(i)) {
            // The pair is skipped without toggling the state: "a""b" gives ab.
            if (i + 1 < line.size() && walker.isQuote(i + 1)) {
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
        } else if (!inQuotes && walker.isDelimiter(i)) {
            if (counter == index) return collected;
            ++counter;
            i += walker.delimiter.size();
        } else {
            if (counter == index) collected += line[i];
            ++i;
        }
    }
    // Reached by the last field, which has no delimiter behind it, and by an index beyond it, with
    // nothing collected.
    return collected;
}

std::string getFieldsFrom(std::string_view line, std::string_view delimiter, std::string_view quote,
                          int index) {
    if (line.empty()) return {};
    if (index > 0 && static_cast<std::size_t>(index) > line.size()) return {};
    const FieldWalker walker(line, delimiter, quote);
    int counter = 0;
    bool inQuotes = false;
    std::size_t i = 0;
    while (i < line.size()) {
        // Tested before the quote is consumed, so the field keeps its opening quote: index 1 of
        // a;"b;c";d gives "b;c";d.
        if (counter == index) return std::string(line.substr(i));
        if (walker.isQuote(i)) {
            if (i + 1 < line.size() && walker.isQuote(i + 1)) {
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
        } else if (!inQuotes && walker.isDelimiter(i)) {
            ++counter;
            i += walker.delimiter.size();
        } else {
            ++i;
        }
    }
    return {};
}

}  // namespace pagoro
