/*
 * Turns dragged data into one web address with a title, makes titles for bare addresses and reads
 * internet shortcut files. readDroppedLink picks a source by fixed precedence: a browser link,
 * then a URI list or dropped paths, then plain text. Dropped paths go through readDroppedFile,
 * which reads shortcut and desktop files or looks for a shortcut inside a directory. The helpers
 * hold no shared state, and failures come back as null, false, an empty string or an empty
 * optional. Text formats share one line splitter, so every kind of line ending is handled alike.
 */
#include "import/DroppedLink.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/FileSystem.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

constexpr std::string_view MozURL = "text/x-moz-url";
constexpr std::string_view NetscapeURL = "_NETSCAPE_URL";
constexpr std::string_view UriList = "text/uri-list";
constexpr std::string_view PlainTexts[] = {"text/plain;charset=utf-8", "text/plain"};

// The pointer leads into the offer's own map, so it is valid only while the offer lives. Null
// means the type was not offered; a type offered with empty data still gives a pointer.
const std::string* offered(const DropOffer& offer, std::string_view type) {
    const auto found = offer.formats.find(std::string(type));
    return found == offer.formats.end() ? nullptr : &found->second;
}

const std::string* plainText(const DropOffer& offer) {
    for (const std::string_view type : PlainTexts)
        if (const std::string* text = offered(offer, type)) return text;
    return nullptr;
}

// Splits at "\n", "\r" or "\r\n" and keeps empty lines. The result holds at least one entry: empty
// text gives one empty line, and "a\r\n" gives "a" and "".
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        result.emplace_back(text.substr(start, end - start));
        // A "\r\n" pair is stepped over as one break. Taken as two, "URL\r\ntitle" would have an
        // empty second line and lose its title.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return result;
}

// A terminator sent along with the text would otherwise become part of the address or title.
std::string withoutTrailingNul(std::string text) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// Firefox offers its link as UTF-16 (native order, a byte-order mark optional); other programs
// as UTF-8, which never holds a zero byte.
std::string mozText(const std::string& bytes) {
    if (bytes.find('\0') == std::string::npos) return bytes;
    bool bigEndian = false;
    std::size_t start = 0;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true;
            start = 2;
        } else if (b0 == 0xFF && b1 == 0xFE) {
            start = 2;
        } else {
            // Without a byte-order mark the first character decides: "h" arrives as 00 68 in
            // big-endian order and as 68 00 in little-endian order.
            bigEndian = b0 == 0 && b1 != 0;
        }
    }
    std::u16string units;
    // Starts behind a byte-order mark if there was one; an odd last byte forms no unit and is
    // dropped.
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        units.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    while (!units.empty() && units.back() == u'\0') units.pop_back();
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString();
}

// "URL\ntitle": the first line is the address, the second the title.
void takeURLAndTitle(const std::string& text, DroppedLink& link) {
    const std::vector<std::string> parts = lines(withoutTrailingNul(text));
    link.address = parts.empty() ? std::string() : trim(parts[0]);
    link.title = parts.size() > 1 ? trim(parts[1]) : std::string();
}

// The first entry of a URI list that is no comment; empty when there is none.
std::string firstUri(const std::string& list) {
    for (const std::string& line : lines(withoutTrailingNul(list))) {
        const std::string entry = trim(line);
        if (!entry.empty() && entry.front() != '#') return entry;
    }
    return {};
}

// The local path of a "file:" URI ("file:///a%20b", "file://localhost/a%20b").
std::string pathOfFileUri(std::string_view uri) {
    uri.remove_prefix(5);
    if (uri.starts_with("//")) {
        const std::size_t slash = uri.find('/', 2);
        uri = slash == std::string_view::npos ? std::string_view() : uri.substr(slash);
    }
    return decodePercent(uri);
}

bool isDirectory(const std::string& path) {
    // With an error code the query does not throw; a path that is missing or cannot be examined
    // counts as no directory.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

struct DesktopLink {
    std::string url;
    std::string name;
};

// A desktop entry of type Link: its URL and its (unlocalized) Name, from the [Desktop Entry] group.
std::optional<DesktopLink> readDesktopLink(const std::string& path) {
    const auto content = readWholeFile(path);
    if (!content) return std::nullopt;
    bool inEntry = false;
    bool isLink = false;
    DesktopLink link;
    for (const std::string& line : lines(*content)) {
        const std::string text = trim(line);
        if (text.starts_with("[")) {
            // Any other group header switches reading off again, so the Name of an action group
            // cannot replace the entry's own.
            inEntry = text == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = text.find('=');
        if (!inEntry || equals == std::string::npos) continue;
        const std::string key = trim(text.substr(0, equals));
        const std::string value = trim(text.substr(equals + 1));
        if (key == "Type") isLink = value == "Link";
        if (key == "URL") link.url = value;
        if (key == "Name") link.name = value;
    }
    if (!isLink || link.url.empty()) return std::nullopt;
    return link;
}

// The file "pagoro.url" in the directory, found without regard to case; "Pagoro.url" first when
// several spellings exist.
std::string pagoroShortcutIn(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    // An unreadable directory ends the loop without an exception, and names found before an error
    // are still used.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (asciiLower(name) == "pagoro.url" && isRegularFile(it->path())) names.push_back(name);
    }
    if (names.empty()) return {};
    // Directory order is unspecified; sorting makes the choice among several spellings repeatable.
    std::sort(names.begin(), names.end());
    const auto exact = std::find(names.begin(), names.end(), "Pagoro.url");
    return directory + "/" + (exact != names.end() ? *exact : names.front());
}

// A dropped file or directory; false when it names no address.
bool readDroppedFile(const std::string& dropped, DroppedLink& link) {
    const std::string path = withoutTrailingSlash(dropped);
    const std::string name = fileNamePart(path);
    const std::string extension = asciiLower(getExtension(name));
    if (extension == ".url") {
        if (const auto url = readInternetShortcut(path)) {
            link.shortcutPath = path;
            link.address = *url;
            // Pagoro's own shortcut is named after the download directory that holds it.
            link.title = asciiLower(name) == "pagoro.url" ? fileNamePart(withoutTrailingSlash(directoryPart(path)))
                                                          : name.substr(0, name.size() - 4);
            return true;
        }
    } else if (extension == ".desktop") {
        if (const auto entry = readDesktopLink(path)) {
            link.shortcutPath = path;
            link.address = entry->url;
            link.title = !entry->name.empty() ? entry->name : name.substr(0, name.size() - extension.size());
            return true;
        }
    }
    // A shortcut or desktop file that gave no address also gets here and is refused, while a
    // directory whose own name ends in ".url" is still searched.
    if (!isDirectory(path)) return false;
    const std::string shortcut = pagoroShortcutIn(path);
    if (shortcut.empty()) return false;
    const auto url = readInternetShortcut(shortcut);
    if (!url) return false;
    link.shortcutPath = shortcut;
    link.address = *url;
    link.title = name;
    return true;
}

}  // namespace

// Looks only at which formats are present, not at their content, so readDroppedLink may still
// return nothing for an accepted drag.
bool acceptsDrop(const DropOffer& offer) {
    return !offer.files.empty() || offered(offer, MozURL) || offered(offer, NetscapeURL) ||
           offered(offer, UriList) || plainText(offer);
}

std::optional<DroppedLink> readDroppedLink(const DropOffer& offer) {
    DroppedLink link;
    if (const std::string* moz = offered(offer, MozURL)) {
        takeURLAndTitle(mozText(*moz), link);
    } else if (const std::string* netscape = offered(offer, NetscapeURL)) {
        takeURLAndTitle(*netscape, link);
    } else {
        // A copy, because the offer is constant and a "file:" entry may have to be added. Paths
        // handed over by the window take precedence over that entry.
        std::vector<std::string> files = offer.files;
        if (const std::string* list = offered(offer, UriList)) {
            const std::string uri = firstUri(*list);
            if (!startsWithNoCase(uri, "file:")) {
                link.address = uri;
            } else if (files.empty()) {
                files.push_back(pathOfFileUri(uri));
            }
        }
        if (link.address.empty() && !files.empty()) {
            // Only the first dropped file counts. When it names no address the drop ends here, so
            // its path offered as plain text is not mistaken for one.
            if (!readDroppedFile(files.front(), link)) return std::nullopt;
        } else if (link.address.empty()) {
            if (const std::string* text = plainText(offer)) link.address = trim(withoutTrailingNul(*text));
        }
    }
    if (link.address.empty()) return std::nullopt;
    if (link.title.empty()) link.title = link.address;
    return link;
}

std::string readableTitle(const std::string& address) {
    const std::string_view text = address;
    const std::size_t scheme = text.find("://");
    if (scheme == std::string_view::npos) return address;
    std::string_view rest = text.substr(scheme + 3);
    // Cut before looking for slashes, since a query or fragment may contain some itself.
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t slash = rest.find('/');
    std::string_view server = rest.substr(0, slash);
    // The last "@" ends the login, so one inside a password does not cut it short.
    if (const std::size_t at = server.rfind('@'); at != std::string_view::npos) server.remove_prefix(at + 1);
    // A port follows the last colon, outside the brackets of an IPv6 address.
    if (const std::size_t colon = server.rfind(':');
        colon != std::string_view::npos && server.find(']', colon) == std::string_view::npos)
        server = server.substr(0, colon);
    if (server.empty()) return address;
    std::string title(server);
    if (slash == std::string_view::npos) return title;
    std::string_view path = rest.substr(slash + 1);
    while (!path.empty()) {
        const std::size_t end = path.find('/');
        const std::string_view part = path.substr(0, end);
        if (!part.empty()) title.append(" - ").append(part);
        // The last part has no slash behind it. Going on would wrap npos + 1 to 0, remove nothing
        // and loop forever.
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    return title;
}

std::optional<std::string> readInternetShortcut(const std::string& path) {
    const auto content = readWholeFile(path);
    if (!content) return std::nullopt;
    const std::vector<std::string> fileLines = lines(*content);
    const auto section = std::find_if(fileLines.begin(), fileLines.end(), [](const std::string& line) {
        // The whole line must match, so a header with spaces around it is not recognized.
        return asciiLower(line) == "[internetshortcut]";
    });
    if (section == fileLines.end()) return std::nullopt;
    for (auto line = section + 1; line != fileLines.end(); ++line) {
        if (!startsWithNoCase(*line, "URL=")) continue;
        std::string url = line->substr(4);
        // An empty first "URL=" line settles the result; later ones are not tried.
        if (url.empty()) return std::nullopt;
        return url;
    }
    return std::nullopt;
}

}  // namespace pagoro
