#pragma once
// The attributes of one HTML tag with the places of their values, as a browser reads them: names
// end at a blank, "=", ">" or "/", values are quoted with double or single quotes or run to the next
// blank or ">". Used where an attribute's value must be replaced in place, byte for byte around it.

#include <cstddef>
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
