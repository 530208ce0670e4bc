/*
 * Drops the fraction and fits the digits to twelve characters: 1700000000.9 gives "001700000000".
 */
#include "reports/DateToStrTwelve.h"

#include <cmath>
#include <cstdio>

namespace pagoro {

std::string DateToStrTwelve(double number) {
    char digits[64];
    // Without trunc, "%.0f" would round 0.9 to 1.
    std::snprintf(digits, sizeof digits, "%.0f", std::trunc(number));
    std::string text = digits;
    if (text.size() < 12) text.insert(0, 12 - text.size(), '0');
    if (text.size() > 12) text.resize(12);
    return text;
}

}  // namespace pagoro
