#pragma once
// The address book of an import on disk: "Pagoro.book" in the import directory, one record line per
// address the import queued, saved, gave a placeholder page or did not get, with its local name, so
// that every later run that works on the import (the to-do list, a repeated import, a re-check, the
// next start after a crash) knows its copies. While an import runs, changed records are appended in
// batches (a later record of an address replaces an earlier one); when it ends the book is
// rewritten atomically with one record per address. A record cut short by a crash in the middle of
// an append (no line end) is ignored; any other damage refuses the whole book. The header says
// whether a run works on the book ("running": its first write in a run replaces the book whole
// with that header, its end writes the plain one), so the next start knows a book a killed run
// left from its first line alone.
//
//   Pagoro address book;1;           (Pagoro address book;1;running; while a run works on it)
//   address;state;level;local name;placeholder;kind;entity tag;last modified;line;
//
// Every field is percent-escaped ("%", ";", control bytes and bytes above 0x7E), so no field holds
// the delimiter. state: q (queued), s (saved), p (placeholder only), f (did not arrive); kind: f
// (a plain file), p (a page), c (a stylesheet), the files whose links the import rewrites. Local
// names are relative to the import directory; line is the download-list line that fetches the
// address, its login protected.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

struct BookEntry {
    enum class State : std::uint8_t { Queued, Saved, Placeholder, Failed };
    enum class Kind : std::uint8_t { File, Page, Stylesheet };
    std::string address;  // without fragment and login
    State state = State::Queued;
    int level = 0;            // the remaining link level of its line
    std::string localName;    // its copy, relative to the import directory; may be empty
    std::string placeholder;  // its placeholder page, relative; may be empty
    Kind kind = Kind::File;
    std::string entityTag;  // the validators its copy came with, as the server sent them
    std::string lastModified;
    std::string line;  // the download-list line that fetches it; may be empty

    bool operator==(const BookEntry&) const = default;
};

// The book's file name inside an import directory (one of Pagoro's own names there).
inline constexpr std::string_view AddressBookName = "Pagoro.book";

// The record line of an entry, with its line end.
std::string bookRecord(const BookEntry& entry);

// The entries of a book's content, the last record of each address winning; none when the content
// is not a book or a record is damaged (reason, when given, says which).
std::optional<std::vector<BookEntry>> readBook(std::string_view content, std::string* reason = nullptr);

// The whole book of the entries (the header first, marked when a run works on it).
std::string bookContent(const std::vector<const BookEntry*>& entries, bool running);
// Replaces the book file by that content atomically, written piece by piece: a book of a large
// site is never held whole. False when it cannot be written; the old file then stays.
bool writeBook(const std::string& path, const std::vector<const BookEntry*>& entries, bool running);

// Adds the records at the end of the book file (created with the running header when missing)
// below the download directory's checks; false when it cannot be written.
bool appendBookRecords(const std::string& path, std::string_view records);

// Whether the book file begins with the header of a run that works on it; only its first line is
// read.
bool bookLeftRunning(const std::string& path);

// The file manager changed an import under its book; false when the book could not be read or
// written again (a missing book is no failure). Its header stays as it was.
// The import directory was renamed or moved from one directory to another (both ending in "/"):
// its lines save into the new place, so a repeat, the to-do list and the next start after a
// crash still fetch into the import.
bool moveBookLines(const std::string& bookPath, const std::string& fromDirectory, const std::string& toDirectory);
// The import directory was moved or renamed by other means: the lines that save into the
// directory they were written for (told by the lines whose targets end in their entry's local
// name) save into directory (ending in "/") instead. True when any line changed.
bool rebaseBookLines(std::vector<BookEntry>& entries, const std::string& directory);
// Files of the import were deleted: a copy whose file went is no longer saved (the next run
// fetches it again), a placeholder page that went is forgotten.
bool forgetMissingCopies(const std::string& bookPath);

}  // namespace pagoro
