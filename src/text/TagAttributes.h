#pragma once
// The attributes of one HTML tag with the places of their values, as a browser reads them: names
// end at a blank, "=", ">" or "/", values are quoted with double or single quotes or run to the next
// blank or ">". Used where an attribute's value must be replaced in place, byte for byte around it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

struct TagAttribute {
    std::string name;            // lower case
    std::size_t valueFrom = 0;   // first byte of the value inside the tag, quotes excluded
    std::size_t valueLength = 0;
    bool hasValue = false;
};

// Where the tag beginning with "<" at `open` ends (just behind its ">"), read as a browser does: a
// ">" or "<" inside a quoted attribute value belongs to the value. When a quote is never closed,
// the tag ends at its first ">" after all; with no ">" at all, at the end of the page.
std::size_t htmlTagEnd(std::string_view page, std::size_t open);

// The page cut into text and tag pieces as a browser reads it (htmlTagEnd), with line breaks kept:
// a comment is one piece, and the contents of a script or style element are one text piece up to
// its end tag, whatever they hold. The pieces are views into the page, which must outlive them: a
// page of millions of pieces then costs a view each, not a copy of itself.
std::vector<std::string_view> splitHtmlPieces(std::string_view page);
// The same pieces handed over one by one, front to back, without a list of them.
void forEachHtmlPiece(std::string_view page, const std::function<void(std::string_view)>& visit);
// How many pieces a long pass over a page walks between two calls of its trim hook, which lets a
// mapped page give back the memory the pass has touched.
inline constexpr std::size_t PiecesPerTrim = 8192;

// The tag's name in lower case ("a", "img", "/style"), empty for text, comments and declarations.
std::string tagNameOf(std::string_view tag);

// The attributes of a tag piece beginning with "<"; an unclosed quote runs to the end of the piece.
std::vector<TagAttribute> parseTagAttributes(std::string_view tag);

// The places of the addresses in a srcset value ("a.png 1x, b.png 2x"): each candidate's address,
// without its width or density descriptor.
struct TextSpan {
    std::size_t from = 0;
    std::size_t length = 0;
};
std::vector<TextSpan> srcsetAddresses(std::string_view value);

// The value of the first attribute of that (lower-case) name, as written; none when it is missing.
std::optional<std::string> tagAttributeValue(std::string_view tag, const std::vector<TagAttribute>& attributes,
                                             std::string_view name);

}  // namespace pagoro
