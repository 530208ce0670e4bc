#pragma once
// Small text helpers for names, paths and list entries. All of them are pure functions on byte
// strings (UTF-8); "ignoring case" always means ASCII lower-casing, other bytes stay as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pagoro {

// The text with A-Z turned into a-z; every other byte unchanged.
std::string asciiLower(std::string_view text);

// True when text begins with prefix, both compared in ASCII lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

// True when part occurs in text, both compared in ASCII lower case. An empty part occurs everywhere.
bool containsNoCase(std::string_view text, std::string_view part);

// The text without the control characters and blanks (every byte up to ' ') at both ends.
std::string trim(std::string_view text);

// The text cut to at most maxBytes bytes, never inside a UTF-8 sequence: a sequence that would be
// split is dropped whole. Only a lead byte at most three bytes before the cut whose sequence
// reaches past it moves the cut; bytes that belong to no such sequence are cut at maxBytes.
std::string cutUtf8(std::string_view text, std::size_t maxBytes);

// The 1-based position of the n-th occurrence of find in text. Occurrences may overlap: each one is
// searched from the character after the previous one's first character.
// n >= 1: fewer than n occurrences give text.size() + 1 (callers treat anything past the end as
// "not found"). n == 0 gives 0. n < 0 counts from the end (-1 the last occurrence, -2 the one before
// it); 0 when there are not that many. An empty find never occurs.
std::size_t posNth(std::string_view find, std::string_view text, int n);

// Replaces the first occurrence of find again and again until none is left, searching from the
// start each time, so "   " with "  " -> " " ends as one blank. A replacement that itself holds find
// would never end that way; each original occurrence is then replaced once, left to right.
std::string replaceAll(std::string_view text, std::string_view find, std::string_view replacement);

// The name without its extension: "a.b.htm" -> "a.b". A name whose last "." is not in its last path
// segment (after the last "/" or "\") is returned unchanged.
std::string stripExtension(std::string_view name);

// "." and the characters after the last "." of the last path segment: "a.tar.gz" -> ".gz";
// empty when the segment has no ".".
std::string getExtension(std::string_view name);

// The name with a five-digit counter added or raised in front of its extension:
// page.htm -> page-00001.htm, page-00001.htm -> page-00002.htm, page-99999.htm -> page-100000.htm.
// An empty name gives "document".
std::string nextNumberedName(std::string_view name);

// Free text made usable as a file name: "#" and the characters ? > < " | : / \ * become "-",
// "%20" a blank, line breaks and runs of blanks one blank; at most 57 bytes. A longer name that ends
// in an extension (a last "." and 1 to 8 ASCII letters or digits) keeps it and loses the end of its
// stem instead.
std::string textToFilename(std::string_view text);

// False for an empty name or one holding any of < > " * ? : / \ |
bool isValidFilename(std::string_view name);

// The list entry without its leading state mark "o" or "k".
std::string stripListMark(std::string_view entry);

inline std::string boolToDigit(bool value) {
    return value ? "1" : "0";
}

// Every CR and every LF replaced by one blank.
std::string lineBreaksToSpaces(std::string_view text);

// Everything after the last "/" (the whole path when there is none).
std::string fileNamePart(std::string_view path);

// Everything up to and including the last "/" (empty when there is none).
std::string directoryPart(std::string_view path);

// The directory with a trailing "/"; an empty one stays empty.
std::string withTrailingSlash(std::string directory);
// The path without trailing "/"s; "/" itself stays.
std::string withoutTrailingSlash(std::string path);

// The decimal digits of a number grouped by three with the separator: "82,948,382,720".
std::string groupedDigits(std::int64_t number, char separator);

}  // namespace pagoro
