#pragma once
// The sort key of a directory's time stamp: the whole part as exactly twelve digits.

#include <string>

namespace pagoro {

// Zeros in front up to twelve characters; a longer text loses its last characters.
std::string DateToStrTwelve(double number);

}  // namespace pagoro
