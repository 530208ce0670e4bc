#pragma once
// Report colours travel as "#RRGGBB" texts in the configuration and as colours in the window.

#include <optional>
#include <string>
#include <string_view>

namespace pagoro {

struct RgbColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RgbColour&) const = default;
};

// "#RRGGBB" read as the number 0xRRGGBB; nothing when the text is no such number (callers fall
// back to the setting's default instead of failing on a hand-edited file).
std::optional<RgbColour> colourFromHex(std::string_view text);

// Two upper-case hexadecimal digits per component after "#".
std::string colourToHex(const RgbColour& colour);

}  // namespace pagoro
