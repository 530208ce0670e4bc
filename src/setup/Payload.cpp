/*
 * Converts between the text directory at the end of an installer file and a list of entries with
 * their offsets. readPayload loads the last bytes of the file and hands them to
 * parsePayloadDirectory, which finds the closing bar, splits the entries backwards, checks names
 * and sizes, and adds the sizes up to offsets. The outcome is either a whole Payload or a
 * PayloadDamage with a reason, so a caller gets no half-read directory. payloadDirectoryText
 * produces the same format in the other direction.
 */
#include "setup/Payload.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace pagoro {
namespace {

constexpr std::uint64_t TailLimit = 64 * 1024;
// The last "|" lies within the last 19 bytes; normally it is followed by CR LF only.
constexpr std::uint64_t BarSearch = 19;

// Nineteen digits are at most 9999999999999999999, which is below 2^64, so the sum cannot
// overflow; leading zeros count towards the limit. On failure size may already hold a partial
// value.
bool parseSize(std::string_view digits, std::uint64_t& size) {
    if (digits.empty() || digits.size() > 19) return false;
    size = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        size = size * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

}  // namespace

bool safeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return false;
    std::size_t start = 0;
    // The comparison is <= so that a trailing slash is seen: for "a/" start becomes 2, equal to
    // the length, and the empty last component is refused.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view component = name.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string temporaryName(const std::string& name) {
    if (name.empty()) return "_";
    if (name.back() == '_') return name + "_";
    return name.substr(0, name.size() - 1) + "_";
}

std::string payloadDirectoryText(const std::string& imageName, std::uint64_t imageSize,
                                 const std::vector<PayloadEntry>& entries) {
    std::string text = "|";
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        text += "|" + std::string(entry->optional ? "?" : "") + entry->name + ";" + std::to_string(entry->size);
    text += "|" + imageName + ";" + std::to_string(imageSize) + "|\r\n";
    return text;
}

std::variant<Payload, PayloadDamage> parsePayloadDirectory(std::string_view tail, std::uint64_t tailOffset,
                                                           std::uint64_t fileSize) {
    if (fileSize < 3 || tailOffset + tail.size() != fileSize) return PayloadDamage{"the file is too short"};
    // Backwards from two bytes before the end: the last byte is never part of the directory.
    const std::uint64_t lowest = std::max(tailOffset, fileSize > BarSearch ? fileSize - BarSearch : 0);
    std::uint64_t bar = fileSize - 2;
    while (tail[bar - tailOffset] != '|') {
        // Tested after the comparison, so the byte at lowest is examined too: in a 100-byte file
        // the search runs from 98 down to 81.
        if (bar == lowest) return PayloadDamage{"the file does not end with the payload directory"};
        --bar;
    }

    // Entries from E(0) backwards up to the "||".
    std::vector<std::string_view> parsed;
    std::size_t end = static_cast<std::size_t>(bar - tailOffset);
    std::size_t start = 0;
    for (;;) {
        // Here end is the bar that closes the current entry; at 0 nothing can precede it, and end
        // - 1 would wrap round. In "||a;3|I;10|" end goes 10, 5 and yields I;10, then a;3; the bar
        // at 1 has another before it, so start is 0.
        if (end == 0) return PayloadDamage{"the payload directory has no beginning"};
        const std::size_t before = tail.rfind('|', end - 1);
        if (before == std::string_view::npos) return PayloadDamage{"the payload directory has no beginning"};
        parsed.push_back(tail.substr(before + 1, end - before - 1));
        if (before > 0 && tail[before - 1] == '|') {
            start = before - 1;
            break;
        }
        end = before;
    }

    Payload payload;
    // Filled completely before collisions are tested, because "ab" with its temporary name "a_"
    // may clash with an entry that comes later.
    std::set<std::string> names;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const std::string_view entry = parsed[i];
        // The last semicolon separates the size, so a name may contain others: "a;b;12" is a;b
        // with 12 bytes.
        const std::size_t semicolon = entry.rfind(';');
        std::uint64_t size = 0;
        if (semicolon == std::string_view::npos || !parseSize(entry.substr(semicolon + 1), size))
            return PayloadDamage{"the entry \"" + std::string(entry) + "\" has no size"};
        std::string name(entry.substr(0, semicolon));
        if (i == 0) {
            if (name.empty()) return PayloadDamage{"the installer's own entry has no name"};
            payload.imageName = name;
            payload.imageSize = size;
            continue;
        }
        PayloadEntry item;
        item.optional = !name.empty() && name.front() == '?';
        item.name = item.optional ? name.substr(1) : name;
        item.size = size;
        if (!safeEntryName(item.name)) return PayloadDamage{"the entry name \"" + item.name + "\" is not allowed"};
        names.insert(item.name);
        payload.entries.push_back(std::move(item));
    }

    // The files lie between the image and the directory, without gap or overlap.
    std::uint64_t offset = payload.imageSize;
    for (PayloadEntry& item : payload.entries) {
        item.offset = offset;
        // Testing the size first keeps the subtraction from wrapping, and the second test keeps
        // offset + size within the file, so the addition below cannot overflow.
        if (item.size > fileSize || offset > fileSize - item.size)
            return PayloadDamage{"the entry \"" + item.name + "\" reaches beyond the end of the file"};
        offset += item.size;
        // The temporary copy of a file must not take the place of another entry.
        if (!item.isDirectory() && names.count(temporaryName(item.name)))
            return PayloadDamage{"the entry \"" + item.name + "\" collides with another entry"};
    }
    if (offset != tailOffset + start)
        return PayloadDamage{"the sizes of the payload files do not match the file (" + std::to_string(offset) +
                             " against " + std::to_string(tailOffset + start) + ")"};
    return payload;
}

std::variant<Payload, PayloadDamage> readPayload(const std::string& installerFile) {
    std::ifstream in(installerFile, std::ios::binary);
    if (!in) return PayloadDamage{"the file cannot be read"};
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0) return PayloadDamage{"the file cannot be read"};
    const auto fileSize = static_cast<std::uint64_t>(end);
    const std::uint64_t tailSize = std::min(fileSize, TailLimit);
    std::string tail(static_cast<std::size_t>(tailSize), '\0');
    in.seekg(static_cast<std::streamoff>(fileSize - tailSize));
    if (!in.read(tail.data(), static_cast<std::streamsize>(tailSize))) return PayloadDamage{"the file cannot be read"};
    return parsePayloadDirectory(tail, fileSize - tailSize, fileSize);
}

}  // namespace pagoro
