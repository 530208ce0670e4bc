#pragma once
// The SZDD format of the LZ compression tools ("COMPRESS", "EXPAND", Debian's mscompress): a
// 14-byte header ("SZDD" 88 F0 27 33, mode 'A', the last character of the original name, the
// expanded size as 32-bit little endian) and LZSS data in a 4096-byte ring that starts filled with
// blanks at position 4080. Each flag byte covers eight items from its lowest bit: 1 a literal
// byte, 0 a reference of two bytes (ring position: low byte + high nibble of the second byte << 8;
// length: low nibble + 3).

#include <optional>
#include <string>
#include <string_view>

namespace pagoro {

// Whether the data starts with the SZDD signature.
bool isSzdd(std::string_view data);

// The data in SZDD form. missingCharacter: the character the compressed file's name drops (0 for
// none). Data of 4 GiB and more does not fit the header: nothing.
std::optional<std::string> compressSzdd(std::string_view data, char missingCharacter = 0);

// The expanded data. Data without the signature passes through unchanged; SZDD data cut short,
// with another mode or expanding to another size than its header says gives nothing.
std::optional<std::string> expandSzdd(std::string_view data);

}  // namespace pagoro
