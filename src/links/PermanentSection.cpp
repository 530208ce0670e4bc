/*
 * Translates the permanent links between memory and the numbered keys of one settings section.
 * Reading joins the pieces of each entry and fills up the flags; writing erases the section, skips
 * empty entries, protects logins and numbers the rest anew, which keeps the numbers free of the
 * gaps that would end a later read early.
 */
#include "links/PermanentSection.h"

#include "import/StoredLogin.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Bytes of the form 10xxxxxx continue a UTF-8 character; in C3 A9 the mask turns A9 into 80, so no
// cut may fall before it.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

PermanentSection readPermanentSection(const IniFile& file) {
    PermanentSection section;
    section.flags = asciiLower(file.readString(PermanentSectionName, "inactive", ""));
    for (int number = 1;; ++number) {
        std::string key = std::to_string(number);
        std::string entry;
        for (;;) {
            const std::string piece = file.readString(PermanentSectionName, key, "");
            if (piece.empty()) break;
            entry += piece;
            key += '-';
        }
        if (entry.empty()) break;
        section.entries.push_back(std::move(entry));
    }
    if (section.flags.size() < section.entries.size()) section.flags.resize(section.entries.size(), 'a');
    return section;
}

std::vector<std::string> permanentPieces(std::string_view entry) {
    std::vector<std::string> pieces;
    while (!entry.empty()) {
        std::size_t cut = std::min(entry.size(), PermanentPieceLength);
        if (cut < entry.size()) {
            std::size_t at = cut;
            // Back to the start of a UTF-8 sequence and to a byte that is no blank.
            while (at > 0 && (continuationByte(entry[at]) || isBlank(entry[at]))) --at;
            // With 1500 bytes, a blank at offset 1000 and a letter at 999, the pieces are 999 and
            // 501 bytes long. Reaching 0 means no fitting place was found; the full cut is kept
            // then, since an empty piece would make the loop run for ever.
            if (at > 0) cut = at;
        }
        pieces.emplace_back(entry.substr(0, cut));
        entry.remove_prefix(cut);
    }
    return pieces;
}

void writePermanentSection(IniFile& file, const std::vector<std::string>& entries, std::string_view flags,
                           bool writeInactive) {
    file.eraseSection(PermanentSectionName);
    std::string kept;
    std::vector<const std::string*> written;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        written.push_back(&entries[i]);
        // Entries "A", "", "B" with flags "aai" give kept "ai", matching the new numbers 1 and 2.
        kept += i < flags.size() ? flags[i] : 'a';
    }
    if (writeInactive || kept.find('i') != std::string::npos) file.writeString(PermanentSectionName, "inactive", kept);
    for (std::size_t n = 0; n < written.size(); ++n) {
        std::string key = std::to_string(n + 1);
        // A password goes into the file protected, also one read in the clear from an older file.
        for (const std::string& piece : permanentPieces(withProtectedLogin(*written[n]))) {
            file.writeString(PermanentSectionName, key, piece);
            key += '-';
        }
    }
}

}  // namespace pagoro
