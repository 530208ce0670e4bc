/*
 * Chooses one language of a text pair and returns it as an owned string, filling numbered
 * placeholders in a single walk over the text.
 */
#include "text/TextCatalogue.h"

#include <vector>

namespace pagoro {

std::string pick(const BilingualText& text, char languageFlag) {
    return std::string(languageFlag == 'g' ? text.de : text.en);
}

std::string pick(const BilingualText& text, char languageFlag, std::initializer_list<std::string_view> args) {
    const std::string_view source = languageFlag == 'g' ? text.de : text.en;
    const std::vector<std::string_view> values(args);
    std::string result;
    result.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '%' && i + 1 < source.size() && source[i + 1] >= '1' && source[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(source[i + 1] - '1');
            // A number without an argument stays in the text: with the one value "5", "%1 of %2"
            // becomes "5 of %2".
            if (index < values.size()) {
                result += values[index];
                ++i;
                continue;
            }
        }
        result += source[i];
    }
    return result;
}

}  // namespace pagoro
