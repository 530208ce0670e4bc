/*
 * Turns the entries of an import into escaped, semicolon-delimited record lines and back, and
 * keeps the file that holds those lines. Writing runs through appendRecord, which bookRecord,
 * bookContent and writeBook share; reading runs through readBook, which checks the header and
 * hands each complete line to readRecord, where the fields are validated. Because a later record
 * of an address replaces the earlier one on reading, an append works as an update. Edits to a book
 * on disk go through rewriteBook, which parses the file, lets a callback change the entries and
 * replaces the file when the callback reports a change. Between calls the file itself is the only
 * state.
 */
#include "import/AddressBook.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <functional>
#include <unordered_map>

#include "import/QueueRecord.h"
#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

constexpr std::string_view Header = "Pagoro address book;1;";
// The plain header is a prefix of this one, so a comparison has to take in the whole first line to
// tell the two apart.
constexpr std::string_view RunningHeader = "Pagoro address book;1;running;";
// appendRecord closes each field with its own ";", the last one too, so a whole record has as many
// delimiters as fields.
constexpr int FieldCount = 9;
// More than one character: no character quotes, the fields are escaped instead.
constexpr std::string_view NoQuote = "--";

// "%" is escaped as well: a literal "%41" in an address would otherwise be read back as "A". The
// unsigned cast matters where char is signed, since bytes from 0x80 up would be negative there.
bool needsEscape(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte > 0x7E || c == '%' || c == ';';
}

void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : text) {
        if (needsEscape(c)) {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            // The high nibble goes first, as unescaped expects: ";" is 0x3B and becomes "%3B".
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

// An escaped byte takes three characters instead of one, hence two more for each. It has to use
// the same test as appendEscaped, or the sizes reserved from it would be off.
std::size_t escapedSize(std::string_view text) {
    std::size_t size = text.size();
    for (const char c : text)
        if (needsEscape(c)) size += 2;
    return size;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes appendEscaped and also takes lower-case digits. Bytes that should have been escaped but
// were not pass through unchanged; only a broken "%" sequence makes it fail.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it, while
        // "%41" has size 3 and passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment steps over the "%".
        i += 2;
    }
    return out;
}

// Bytes from 0x80 up are let through, so UTF-8 text passes. It is meant for unescaped text, where
// a "%0A" has already become a real line feed.
bool hasControlByte(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// A local name stays inside the import directory: relative, without "." or ".." segments.
bool staysInImport(std::string_view name) {
    // An empty name means there is no such file and is accepted here; readRecord checks separately
    // that a saved entry has one.
    if (name.empty()) return true;
    if (name.front() == '/' || name.back() == '/' || hasControlByte(name) ||
        name.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // Without a further "/", find gives npos and min turns that into the end of the name. For
        // "a/b" the segments are [0,1) and [2,3); start then becomes 4, past size 3, and the loop
        // ends.
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

bool isWebAddress(std::string_view address) {
    const auto starts = [&](std::string_view scheme) {
        if (address.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://") || starts("ftp://");
}

// These letters are the file format: the switch in readRecord has to know each of them, and the
// same goes for kindLetter.
char stateLetter(BookEntry::State state) {
    switch (state) {
        case BookEntry::State::Queued:
            return 'q';
        case BookEntry::State::Saved:
            return 's';
        case BookEntry::State::Placeholder:
            return 'p';
        case BookEntry::State::Failed:
            return 'f';
    }
    return 'q';
}

char kindLetter(BookEntry::Kind kind) {
    switch (kind) {
        case BookEntry::Kind::File:
            return 'f';
        case BookEntry::Kind::Page:
            return 'p';
        case BookEntry::Kind::Stylesheet:
            return 'c';
    }
    return 'f';
}

// One record line (without its line end) read back; none when any field is damaged.
std::optional<BookEntry> readRecord(std::string_view line, std::string& reason) {
    if (line.empty() || line.back() != ';') {
        reason = "a record does not end with its delimiter";
        return std::nullopt;
    }
    std::size_t delimiters = 0;
    // Counts the raw text before unescaping, where a ";" can only be a delimiter because one
    // inside a field is written "%3B".
    for (const char c : line) delimiters += c == ';';
    if (delimiters != FieldCount) {
        reason =
            "a record has " + std::to_string(delimiters) + " fields instead of " + std::to_string(FieldCount);
        return std::nullopt;
    }
    std::string fields[FieldCount];
    for (int i = 0; i < FieldCount; ++i) {
        // Splitting comes before unescaping; the other way round, a "%3B" inside a field would
        // turn into a delimiter.
        const auto text = unescaped(getField(line, ";", NoQuote, i));
        if (!text) {
            reason = "a record holds a damaged escape";
            return std::nullopt;
        }
        fields[i] = *text;
    }
    BookEntry entry;
    entry.address = fields[0];
    // Checked on the unescaped text, so a control byte hidden behind an escape is found too.
    if (!isWebAddress(entry.address) || hasControlByte(entry.address)) {
        reason = "a record names no web address";
        return std::nullopt;
    }
    // Exactly one character each, which also makes the [0] in the two switches below valid for an
    // empty field.
    if (fields[1].size() != 1 || fields[5].size() != 1) {
        reason = "a record's state or kind is unknown";
        return std::nullopt;
    }
    switch (fields[1][0]) {
        case 'q':
            entry.state = BookEntry::State::Queued;
            break;
        case 's':
            entry.state = BookEntry::State::Saved;
            break;
        case 'p':
            entry.state = BookEntry::State::Placeholder;
            break;
        case 'f':
            entry.state = BookEntry::State::Failed;
            break;
        default:
            reason = "a record's state is unknown";
            return std::nullopt;
    }
    switch (fields[5][0]) {
        case 'f':
            entry.kind = BookEntry::Kind::File;
            break;
        case 'p':
            entry.kind = BookEntry::Kind::Page;
            break;
        case 'c':
            entry.kind = BookEntry::Kind::Stylesheet;
            break;
        default:
            reason = "a record's kind is unknown";
            return std::nullopt;
    }
    const std::string& level = fields[2];
    // from_chars stops at the first character that does not fit, so "3x" parses as 3; comparing
    // the end pointer below refuses it. A number too large for int comes back as an error code.
    const auto parsed = std::from_chars(level.data(), level.data() + level.size(), entry.level);
    if (level.empty() || parsed.ec != std::errc() || parsed.ptr != level.data() + level.size() ||
        entry.level < 0) {
        reason = "a record's level is not a number";
        return std::nullopt;
    }
    entry.localName = fields[3];
    entry.placeholder = fields[4];
    if (!staysInImport(entry.localName) || !staysInImport(entry.placeholder)) {
        reason = "a record's local name leaves the import directory";
        return std::nullopt;
    }
    if (entry.state == BookEntry::State::Saved && entry.localName.empty()) {
        reason = "a saved record names no local name";
        return std::nullopt;
    }
    entry.entityTag = fields[6];
    entry.lastModified = fields[7];
    entry.line = fields[8];
    // The validators go into request lines, the line into the download list: one line each.
    if (hasControlByte(entry.entityTag) || hasControlByte(entry.lastModified) || hasControlByte(entry.line)) {
        reason = "a record holds a line break";
        return std::nullopt;
    }
    return entry;
}

// The most a record takes beyond its fields: nine ";", two letters, the level and the line end.
constexpr std::size_t RecordFrame = 24;

// At least the size of the record (the level may take fewer digits).
std::size_t recordSize(const BookEntry& entry) {
    // With a 32-bit int the frame covers even the longest level text, the 11 characters of
    // "-2147483648": 9 + 2 + 11 + 2 = 24.
    return escapedSize(entry.address) + escapedSize(entry.localName) + escapedSize(entry.placeholder) +
           escapedSize(entry.entityTag) + escapedSize(entry.lastModified) + escapedSize(entry.line) + RecordFrame;
}

// The order of the fields here is the index order readRecord uses, 0 for the address to 8 for the
// line. State, level and kind skip the escaping, as their letters and digits never need it.
void appendRecord(std::string& record, const BookEntry& entry) {
    const auto add = [&record](std::string_view field) {
        appendEscaped(record, field);
        record += ';';
    };
    add(entry.address);
    record += stateLetter(entry.state);
    record += ';';
    record += std::to_string(entry.level);
    record += ';';
    add(entry.localName);
    add(entry.placeholder);
    record += kindLetter(entry.kind);
    record += ';';
    add(entry.entityTag);
    add(entry.lastModified);
    add(entry.line);
    record += "\r\n";
}

}  // namespace

std::string bookRecord(const BookEntry& entry) {
    std::string record;
    record.reserve(recordSize(entry));
    appendRecord(record, entry);
    return record;
}

std::optional<std::vector<BookEntry>> readBook(std::string_view content, std::string* reason) {
    std::string why;
    const auto refuse = [&](std::string text) -> std::optional<std::vector<BookEntry>> {
        if (reason) *reason = std::move(text);
        return std::nullopt;
    };
    // The header must have a line end after it; a file cut off within its first line is refused,
    // not read as an empty book.
    const std::size_t headerEnd = content.find_first_of("\r\n");
    if (headerEnd == std::string_view::npos ||
        (content.substr(0, headerEnd) != Header && content.substr(0, headerEnd) != RunningHeader))
        return refuse("it does not begin as an address book");
    std::vector<BookEntry> entries;
    std::unordered_map<std::string, std::size_t> byAddress;
    std::size_t start = headerEnd;
    while (start < content.size()) {
        while (start < content.size() && (content[start] == '\r' || content[start] == '\n')) ++start;
        if (start >= content.size()) break;
        const std::size_t end = content.find_first_of("\r\n", start);
        // The last record of an append that a crash cut short: what it said is lost, nothing else.
        if (end == std::string_view::npos) break;
        auto entry = readRecord(content.substr(start, end - start), why);
        if (!entry) return refuse(why);
        if (const auto found = byAddress.find(entry->address); found != byAddress.end()) {
            // The entry keeps the place of its address's first record and takes the content of the
            // latest, so the indexes in byAddress stay right.
            entries[found->second] = std::move(*entry);
        } else {
            // The address is copied into the index before the next line moves the entry away.
            byAddress.emplace(entry->address, entries.size());
            entries.push_back(std::move(*entry));
        }
        start = end;
    }
    return entries;
}

std::string bookContent(const std::vector<const BookEntry*>& entries, bool running) {
    // A whole book is the largest text an import holds, at its end: it is made in one piece of its
    // size, not grown by doubling.
    std::string content(running ? RunningHeader : Header);
    // The 2 is for the line end after the header.
    std::size_t size = content.size() + 2;
    for (const BookEntry* entry : entries) size += recordSize(*entry);
    content.reserve(size);
    content += "\r\n";
    for (const BookEntry* entry : entries) appendRecord(content, *entry);
    return content;
}

bool writeBook(const std::string& path, const std::vector<const BookEntry*>& entries, bool running) {
    constexpr std::size_t Piece = 64 * 1024;
    return replaceFileAtomically(
        path,
        [&](const auto& write) {
            std::string piece(running ? RunningHeader : Header);
            piece += "\r\n";
            // The slack above Piece takes the record that crosses the limit, since the size is
            // tested after appending. A longer record merely makes the string grow.
            piece.reserve(Piece + 4096);
            for (const BookEntry* entry : entries) {
                appendRecord(piece, *entry);
                if (piece.size() < Piece) continue;
                // Once a piece could not be written, the remaining records are not formatted any
                // more.
                if (!write(piece)) return;
                piece.clear();
            }
            // Writes what is left below the limit; for a book without entries that is the header
            // alone.
            write(piece);
        },
        nullptr);
}

bool appendBookRecords(const std::string& path, std::string_view records) {
    if (!usableInside(path)) return false;
    // A negative size is taken as a missing file. The records then go in together with the header,
    // because readBook refuses a file that starts with a record.
    if (sizeOfFile(path) < 0)
        return replaceFileAtomically(path, std::string(RunningHeader) + "\r\n" + std::string(records), nullptr);
    int fd = -1;
    // O_APPEND puts the records after the present end of the file, and O_NOFOLLOW makes the open
    // fail when the path itself is a symbolic link. An open interrupted by a signal is tried
    // again.
    do fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    const bool written = writeAllTo(fd, records);
    // close comes first in the condition so that the descriptor is released even after a failed
    // write; an error from close counts as a failure too.
    return ::close(fd) == 0 && written;
}

bool bookLeftRunning(const std::string& path) {
    if (!usableInside(path)) return false;
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    // Must hold the running header and its line end, 30 + 2 = 32 bytes.
    char start[64];
    ssize_t got = -1;
    do got = ::read(fd, start, sizeof start);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    const std::string expected = std::string(RunningHeader) + "\r\n";
    // A file shorter than the expected line fails the size test first, so bytes that were not read
    // are never compared.
    return got >= static_cast<ssize_t>(expected.size()) && std::string_view(start, expected.size()) == expected;
}

namespace {

// Reads the book, lets change work on its entries and writes it again when change says it changed
// any.
bool rewriteBook(const std::string& bookPath, const std::function<bool(std::vector<BookEntry>&)>& change) {
    if (sizeOfFile(bookPath) < 0) return true;
    // Read before the file is replaced, so that the rewritten book carries the same mark.
    const bool running = bookLeftRunning(bookPath);
    const std::optional<std::string> content = readWholeFile(bookPath);
    std::optional<std::vector<BookEntry>> entries = content ? readBook(*content) : std::nullopt;
    if (!entries) return false;
    if (!change(*entries)) return true;
    std::vector<const BookEntry*> all;
    // The pointers refer into entries, which must not grow or shrink from here until writeBook
    // returns.
    for (const BookEntry& entry : *entries) all.push_back(&entry);
    return writeBook(bookPath, all, running);
}

}  // namespace

bool moveBookLines(const std::string& bookPath, const std::string& fromDirectory, const std::string& toDirectory) {
    return rewriteBook(bookPath, [&](std::vector<BookEntry>& entries) {
        bool changed = false;
        for (BookEntry& entry : entries) {
            if (entry.line.empty()) continue;
            QueueRecord record = readQueueRecord(entry.line);
            std::string target = record.savePath;
            // The line may name the import through a link to the download directory.
            if (!target.starts_with(fromDirectory))
                target = std::filesystem::weakly_canonical(target).generic_string();
            // The trailing "/" of fromDirectory keeps a sibling out: "/d/a/" does not match
            // "/d/ab/x.png". A line that saves elsewhere stays as it is.
            if (!target.starts_with(fromDirectory)) continue;
            // With "/d/a/" moved to "/d/b/", "/d/a/img/x.png" keeps its tail "img/x.png" and
            // becomes "/d/b/img/x.png".
            record.savePath = toDirectory + target.substr(fromDirectory.size());
            entry.line = writeQueueRecord(record);
            changed = true;
        }
        return changed;
    });
}

// Works in two passes: the first finds the old directory from one line that fits its entry's local
// name, the second moves each line whose target starts with that directory, also those without a
// local name. It changes the entries in memory and writes no file.
bool rebaseBookLines(std::vector<BookEntry>& entries, const std::string& directory) {
    std::string from;
    for (const BookEntry& entry : entries) {
        if (entry.line.empty() || entry.localName.empty()) continue;
        const std::string target = readQueueRecord(entry.line).savePath;
        // The leading "/" makes the match begin at a path segment, so the local name "a.png" does
        // not fit a target ending in "ba.png".
        const std::string tail = "/" + entry.localName;
        if (target.size() > tail.size() && target.ends_with(tail)) {
            // Only the local name is cut off, so the "/" stays: "/old/site/img/a.png" with
            // "img/a.png" gives "/old/site/", the same form as directory.
            from = target.substr(0, target.size() - entry.localName.size());
            break;
        }
    }
    if (from.empty() || from == directory) return false;
    bool changed = false;
    for (BookEntry& entry : entries) {
        if (entry.line.empty()) continue;
        QueueRecord record = readQueueRecord(entry.line);
        if (!record.savePath.starts_with(from)) continue;
        record.savePath = directory + record.savePath.substr(from.size());
        entry.line = writeQueueRecord(record);
        changed = true;
    }
    return changed;
}

bool forgetMissingCopies(const std::string& bookPath) {
    // Local names are relative to the directory the book lies in, so it is the root for the file
    // checks below.
    const std::string root = withTrailingSlash(directoryPart(bookPath));
    return rewriteBook(bookPath, [&](std::vector<BookEntry>& entries) {
        bool changed = false;
        for (BookEntry& entry : entries) {
            if (!entry.placeholder.empty() && sizeOfFile(root + entry.placeholder) < 0) {
                entry.placeholder.clear();
                // Only an entry that had nothing but its placeholder changes state; a saved or
                // queued one just loses the name of the page.
                if (entry.state == BookEntry::State::Placeholder) entry.state = BookEntry::State::Failed;
                changed = true;
            }
            if (entry.state == BookEntry::State::Saved &&
                (entry.localName.empty() || sizeOfFile(root + entry.localName) < 0)) {
                // The local name is kept, so the entry still tells where its copy belongs.
                entry.state = BookEntry::State::Failed;
                changed = true;
            }
        }
        return changed;
    });
}

}  // namespace pagoro
