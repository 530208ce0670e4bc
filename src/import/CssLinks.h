#pragma once
// The addresses inside CSS text, for offline copies that keep a stylesheet's fonts and pictures:
// finding them, and writing local names in their place without touching anything else.
// The text is read with CSS's own token rules (comments, strings and their escapes, url( ) in all
// its forms), in one pass, so a 10 MB stylesheet costs about as much as reading it once.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

struct CssLink {
    std::size_t from = 0;    // byte offset of the address as written (inside the quotes or url( ), no quotes)
    std::size_t length = 0;  // length of that text
    std::string address;     // the address with CSS escapes decoded and blanks trimmed
    bool import = false;     // from an @import rule: the target is a stylesheet itself
};

// Every address a stylesheet, a <style> block or a style="..." value refers to: url(...) quoted
// or not, @import "..." and @import url(...), and the strings of image-set(...). Comments and
// strings are read as CSS reads them, so a "url(" inside either is not taken. Empty addresses,
// "data:" addresses and pure fragments ("#id") are left out, and so are @namespace names, which
// are never fetched. A comment, string or url( cut off by the end of the text ends the scan there.
std::vector<CssLink> findCssLinks(std::string_view css);

// The text with every address found by findCssLinks for which replace(address) gives a value
// replaced by that value; everything else byte for byte. The value is written so that CSS reads it
// back as the same text: inside quotes its quotes, backslashes and line breaks are escaped; an
// unquoted url( ) whose value holds blanks, quotes, parentheses, backslashes or control characters
// gets the value in double quotes instead.
std::string rewriteCssLinks(
    std::string_view css,
    const std::function<std::optional<std::string>(const std::string& address)>& replace);

}  // namespace pagoro
