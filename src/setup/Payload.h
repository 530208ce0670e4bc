#pragma once
// The installer file: the program image, the payload files one after the other, and at the end
// the payload directory, the text "||" E(n) "|" ... "|" E(1) "|" E(0) "|" CR LF with each entry
// "name;size" (decimal bytes). It is read backwards from the end: E(0) names the installer and
// gives the size S of its image, the offset of the first payload file; E(1) ... E(n) follow in
// storage order. A size of 0 is a sub-directory; a name starting with "?" is optional (the "?"
// is no part of the name). Names are paths relative to the installation directory with "/".

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pagoro {

struct PayloadEntry {
    std::string name;  // without the "?"
    std::uint64_t size = 0;
    bool optional = false;
    std::uint64_t offset = 0;  // in the installer file
    bool isDirectory() const { return size == 0; }
};

struct Payload {
    std::string imageName;       // E(0)
    std::uint64_t imageSize = 0;  // S
    std::vector<PayloadEntry> entries;  // E(1) ... E(n), in storage order
};

// Why an installer file cannot be used, for the damage message and the log.
struct PayloadDamage {
    std::string reason;
};

// The directory text for the entries (sizes and names as given, "?" put before optional ones).
std::string payloadDirectoryText(const std::string& imageName, std::uint64_t imageSize,
                                 const std::vector<PayloadEntry>& entries);

// Reads the directory of an installer file of the given size, from its last bytes (tail holds the
// file's end; tailOffset is where it starts in the file). Refused: no "|" among the last 19 bytes,
// no "||" before the entries, an entry without ";" or a decimal size, a name that could leave the
// installation directory, files that do not end exactly where the directory starts.
std::variant<Payload, PayloadDamage> parsePayloadDirectory(std::string_view tail, std::uint64_t tailOffset,
                                                           std::uint64_t fileSize);

// The same for a file on disk (its last 64 KiB are read).
std::variant<Payload, PayloadDamage> readPayload(const std::string& installerFile);

// Whether an entry name stays inside the directory it is placed in: relative, made of components
// other than "", "." and "..", without control characters or backslashes.
bool safeEntryName(std::string_view name);

// The name of the temporary copy of an entry: its last character replaced by "_" ("Pagoro" gives
// "Pagor_"); a name already ending in "_" gets one more.
std::string temporaryName(const std::string& name);

}  // namespace pagoro
