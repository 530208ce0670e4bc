/*
 * Converts colours between "#RRGGBB" text and separate components.
 */
#include "config/Colours.h"

#include <charconv>
#include <cstdio>

namespace pagoro {

std::optional<RgbColour> colourFromHex(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The whole text must be consumed, so "#12345G" is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // 0xFF8000 gives red 255, green 128 and blue 0.
    return RgbColour{int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF)};
}

std::string colourToHex(const RgbColour& colour) {
    // Holds seven characters and the closing zero; the masks keep each component to two digits.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", colour.red & 0xFF, colour.green & 0xFF, colour.blue & 0xFF);
    return buffer;
}

}  // namespace pagoro
