#pragma once
// The [LoadPermanent] section of a configuration file: the permanent links list.
//   inactive   one character per entry, "a" activated, "i" inactive; a missing character is "a"
//   1, 2, ...  the entries in list order
//   1-, 1--    the continuation of an entry longer than PermanentPieceLength: the entry is cut into
//              pieces stored under its number, the number with "-", with "--" and so on
// Reading an entry joins its pieces up to the first empty one; reading the list stops at the first
// number without a value.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/IniFile.h"

namespace pagoro {

inline constexpr std::string_view PermanentSectionName = "LoadPermanent";
inline constexpr std::size_t PermanentPieceLength = 1000;

struct PermanentSection {
    std::vector<std::string> entries;
    std::string flags;  // lower case, as long as entries at least ("a" added for missing ones)
};

PermanentSection readPermanentSection(const IniFile& file);

// Erases the section and writes it again: "inactive" when an entry is inactive or when forced
// (the activation switch), then every non-empty entry in pieces, the password of its login
// protected. An entry never added by the
// editor (empty) is left out together with its flag character.
void writePermanentSection(IniFile& file, const std::vector<std::string>& entries, std::string_view flags,
                           bool writeInactive = false);

// The pieces an entry is stored in: at most PermanentPieceLength bytes each, never cut inside a
// UTF-8 sequence, and no piece after the first begins with a blank (the settings file drops blanks
// at the start of a value), unless a whole piece would be blanks.
std::vector<std::string> permanentPieces(std::string_view entry);

}  // namespace pagoro
