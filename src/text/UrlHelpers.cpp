/*
 * Takes URLs and file references apart, joins them, decodes or escapes them and strips logins, by
 * plain string scans with no state kept between calls. Page links go through getFullURL, which
 * trims and decodes the link, picks a base with getURLServer or getURLDir and has normalizeURLPath
 * resolve the dot segments. Text meant for people goes through displayURL, which removes
 * passwords, and consoleText then escapes control bytes in its result. Helpers that return a
 * string_view point into their argument, so that text must outlive the view; the public functions
 * own their results.
 */
#include "text/UrlHelpers.h"

#include <algorithm>

#include "text/StringHelpers.h"

namespace pagoro {

namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, so callers test for >= 0 before they
// compute with it; 'b' and 'B' both give 11.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text without a leading "file:" (any case) and then without all leading "/".
std::string_view withoutFileScheme(std::string_view text) {
    if (startsWithNoCase(text, "file:")) text.remove_prefix(5);
    while (!text.empty() && text.front() == '/') text.remove_prefix(1);
    return text;
}

// Fills host, port, user and password from the authority part of a URL.
void splitAuthority(std::string_view authority, URLParts& parts) {
    // Both searches run from the end, so a password may itself hold "@": "anna:p@w@h:80" gives
    // user "anna", password "p@w", host "h" and port "80".
    const std::size_t colon = authority.rfind(':');
    const std::size_t at = authority.rfind('@');
    if (colon == std::string_view::npos && at == std::string_view::npos) {
        parts.host = authority;
        return;
    }
    const std::size_t hostStart = at == std::string_view::npos ? 0 : at + 1;
    // A ":" marks a port only when no "@" follows it; in "anna:pw@h" it belongs to the login.
    if (colon != std::string_view::npos && (at == std::string_view::npos || colon > at)) {
        parts.port = authority.substr(colon + 1);
        parts.host = authority.substr(hostStart, colon - hostStart);
    } else {
        parts.host = authority.substr(hostStart);
    }
    if (at == std::string_view::npos) return;
    const std::string_view userInfo = authority.substr(0, at);
    const std::size_t userColon = userInfo.find(':');
    if (userColon == std::string_view::npos) {
        parts.user = userInfo;
    } else {
        parts.user = userInfo.substr(0, userColon);
        parts.password = userInfo.substr(userColon + 1);
    }
}

// The length of the scheme when the text starts with "scheme:" (a letter, then letters, digits,
// "+", "-" or "."), otherwise npos.
std::size_t schemeLength(std::string_view url) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (url.empty() || !isLetter(url.front())) return std::string_view::npos;
    std::size_t i = 1;
    while (i < url.size() && (isLetter(url[i]) || (url[i] >= '0' && url[i] <= '9') || url[i] == '+' ||
                              url[i] == '-' || url[i] == '.')) {
        ++i;
    }
    return i < url.size() && url[i] == ':' ? i : std::string_view::npos;
}

// The path with its "." and ".." segments resolved as RFC 3986 (5.2.4) does; a ".." above the root
// stays at the root.
std::string removeDotSegments(std::string_view input) {
    std::string output;
    output.reserve(input.size());
    // Cuts the output at its last "/", that segment included. An output without "/" becomes empty,
    // which keeps a surplus ".." at the root.
    const auto dropLastSegment = [&output] {
        const std::size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    // Each turn shortens the input, so the loop ends. "/a/./b/../c" copies "/a", skips "/.",
    // copies "/b", takes it back at "/../" and copies "/c", giving "/a/c".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./") || input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            dropLastSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastSegment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 so that a leading "/" moves along with its segment; the empty
            // segment in "//a" is copied as a lone "/".
            const std::size_t end = input.find('/', 1);
            const std::size_t length = end == std::string_view::npos ? input.size() : end;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

// The 0-based index from which getURLDir looks for the last "/": the first character after
// "http://" and, for a secure address, after "https://".
std::size_t directorySearchStart(std::string_view url) {
    return startsWithNoCase(url, "https://") ? 8 : 7;
}

}  // namespace

URLParts splitURL(std::string_view url) {
    URLParts parts;
    if (url.empty()) return parts;
    std::string_view rest;
    // Tested first, so the "http:" branch below sees only addresses without "://".
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        parts.protocol = url.substr(0, scheme);
        rest = url.substr(scheme + 3);
    } else if (url.front() == '/') {
        parts.protocol = "http";
        // A rooted path names no server: "/a/b" goes whole into path and host stays empty.
        if (url.size() < 2 || url[1] != '/') {
            parts.path = url;
            return parts;
        }
        rest = url.substr(1);
    } else if (startsWithNoCase(url, "http:") || startsWithNoCase(url, "https:")) {
        const bool secure = startsWithNoCase(url, "https:");
        const std::size_t prefix = secure ? 6 : 5;  // "http:" or "https:"
        parts.protocol = secure ? "https" : "http";
        if (url.size() > prefix + 1 && url[prefix + 1] != '/') {
            parts.path = url.substr(prefix);
            return parts;
        }
        // The start is clamped because a bare "http:" has 5 characters, and substr throws for a
        // start of 6.
        rest = url.substr(std::min(prefix + 1, url.size()));
    } else if (startsWithNoCase(url, "mailto:")) {
        parts.protocol = "mailto";
        rest = url.substr(url.find(':') + 1);
    } else {
        rest = url;
    }
    const std::size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        parts.path = rest.substr(slash);
        rest = rest.substr(0, slash);
    }
    splitAuthority(rest, parts);
    return parts;
}

std::string getURLFilename(std::string_view urlIn, std::string_view defaultName) {
    // The default name is cut before "#" and ";" like a name taken from the address.
    std::string fallback(defaultName.substr(0, defaultName.find_first_of("#;")));
    if (fallback.empty()) fallback = "document.htm";
    if (urlIn.empty()) return fallback;
    const std::string url = backslashToSlash(urlIn);
    const URLParts parts = splitURL(url);
    std::string path = parts.host == url ? url : parts.path;
    if (path.empty()) path = "/";
    if (path.back() == '/') return fallback;

    std::string name = fileNamePart(path);
    // Together the three cuts end the name at whichever mark comes first: "a.htm;v=1?x#y" gives
    // "a.htm". A missing mark gives npos, which keeps the whole text.
    name = name.substr(0, name.find('?'));
    name = name.substr(0, name.find('#'));
    name = name.substr(0, name.find(';'));
    return name.empty() ? fallback : name;
}

std::string getURLDir(std::string_view url) {
    if (url.empty()) return {};
    const std::size_t start = directorySearchStart(url);
    if (url.size() > start) {
        const std::size_t slash = url.rfind('/');
        if (slash != std::string_view::npos && slash >= start) return std::string(url.substr(0, slash + 1));
    }
    return std::string(url) + "/";
}

std::string getURLServer(std::string_view url) {
    std::size_t hostStart = 0;
    if (startsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else if (startsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else if (startsWithNoCase(url, "ftp://")) {
        hostStart = 6;
    } else if (startsWithNoCase(url, "file://")) {
        hostStart = 7;
    } else if (startsWithNoCase(url, "file:")) {
        // Reached by forms such as "file:/home/a", which have no "//" and so no host to keep.
        return "file://";
    } else {
        return std::string(url);
    }
    const std::size_t slash = url.find('/', hostStart);
    return std::string(slash == std::string_view::npos ? url : url.substr(0, slash));
}

std::string normalizeURLPath(std::string_view url) {
    const std::size_t scheme = schemeLength(url);
    if (scheme == std::string_view::npos || url.substr(scheme, 3) != "://") return std::string(url);
    const std::size_t pathStart = std::min(url.find_first_of("/?#", scheme + 3), url.size());
    const std::size_t pathEnd = std::min(url.find_first_of("?#", pathStart), url.size());
    const std::string_view path = url.substr(pathStart, pathEnd - pathStart);
    if (path.find('.') == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, pathStart)) + removeDotSegments(path) + std::string(url.substr(pathEnd));
}

std::string getFullURL(std::string_view linkIn, std::string_view pageAddressIn) {
    std::string link = decodeAmp(trim(linkIn));
    // Normalised first: the "../" steps below climb by text, and a "." segment would count as a level.
    // The page's own fragment (the route of a view, "#/docs/api") plays no part.
    std::string pageAddress = decodeAmp(trim(pageAddressIn));
    pageAddress = normalizeURLPath(pageAddress.substr(0, pageAddress.find('#')));
    // An absolute link needs no base; only its own dot segments are resolved.
    if (pageAddress.empty() || startsWithNoCase(link, "http://") || startsWithNoCase(link, "https://") ||
        startsWithNoCase(link, "ftp://")) {
        return normalizeURLPath(link);
    }
    // A reference of nothing, of a query or of a fragment alone is the page itself: it keeps the
    // page's path (and with a fragment its query), as browsers read it, not the page's directory.
    if (link.empty() || link.front() == '?' || link.front() == '#') {
        std::string page = pageAddress.substr(0, pageAddress.find_first_of(!link.empty() && link.front() == '?' ? "?#" : "#"));
        const std::size_t scheme = schemeLength(page);
        if (scheme != std::string::npos && page.compare(scheme, 3, "://") == 0 &&
            page.find('/', scheme + 3) == std::string::npos)
            page += '/';  // "http://host" has the path "/"
        return normalizeURLPath(page + link);
    }
    if (link.starts_with("//")) {
        const std::size_t scheme = schemeLength(pageAddress);
        const std::string prefix = scheme == std::string_view::npos ? "http" : pageAddress.substr(0, scheme);
        return normalizeURLPath(prefix + ":" + link);
    }
    std::string base =
        !link.empty() && link.front() == '/' ? getURLServer(pageAddress) : getURLDir(pageAddress);
    while (link.starts_with("../")) {
        link.erase(0, 3);
        if (!base.empty()) base.pop_back();
        base = getURLDir(base);
    }
    return normalizeURLPath(base + link);
}

std::string decodeURLName(std::string_view text) {
    static constexpr std::string_view escapes[][2] = {
        {"%20", " "}, {"%21", "!"}, {"%23", "#"}, {"%26", "&"}, {"%27", "'"}, {"%28", "("}, {"%29", ")"},
        {"%2C", ","}, {"%3D", "="}, {"%5B", "("}, {"%5D", ")"}, {"%5F", "_"}, {"%7C", "|"}, {"%7E", "~"}};
    std::string result = cutUtf8(text, 1000);
    // The order of the table does not matter: no replacement is a "%" or a hex digit, so none can
    // complete another escape.
    for (const auto& escape : escapes) result = replaceAll(result, escape[0], escape[1]);
    // Runs last to catch an ampersand that was itself escaped: "%26amp;" becomes "&amp;" and then
    // "&".
    return decodeAmp(result);
}

std::string decodeAmp(std::string_view text) {
    return replaceAll(text, "&amp;", "&");
}

std::string decodePercent(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    // A decoded byte is not looked at again, so "%2541" gives "%41" and not "A".
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text; a "%" in one of the last two places is copied as
        // it is.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            result += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string escapeRequestURL(std::string_view url) {
    std::size_t start = 0;
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        // A text without "://" keeps start at 0 and is escaped from its first byte.
        start = url.find_first_of("/?#", scheme + 3);
        if (start == std::string_view::npos) return std::string(url);
    }
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    static constexpr std::string_view allowedMarks = "-._~:/?#[]@!$&'()*+,;=";
    std::string result(url.substr(0, start));
    result.reserve(url.size() + 16);
    for (std::size_t i = start; i < url.size(); ++i) {
        // Unsigned, so that the shift below gives an index of 0 to 15 for bytes from 0x80 too;
        // 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(url[i]);
        // Keeps present escapes from being escaped twice: "a%20b c" gives "a%20b%20c", while "50%"
        // gives "50%25".
        const bool escape = c == '%' && i + 2 < url.size() && hexValue(url[i + 1]) >= 0 && hexValue(url[i + 2]) >= 0;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (c != 0 && allowedMarks.find(static_cast<char>(c)) != std::string_view::npos);
        if (escape || plain) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += hexDigits[c >> 4];
            result += hexDigits[c & 15];
        }
    }
    return result;
}

namespace {

bool loginSchemeAt(std::string_view text, std::size_t at) {
    // A "|" at the very end leaves an empty rest, which matches no scheme.
    const std::string_view rest = text.substr(std::min(at, text.size()));
    return startsWithNoCase(rest, "http://") || startsWithNoCase(rest, "https://") || startsWithNoCase(rest, "ftp://");
}

// The first "|" from `from` on that ends a login prefix (one followed by a web or FTP address).
std::size_t loginBar(std::string_view text, std::size_t from) {
    for (std::size_t bar = text.find('|', from); bar != std::string_view::npos; bar = text.find('|', bar + 1))
        if (loginSchemeAt(text, bar + 1)) return bar;
    return std::string_view::npos;
}

// Compared unsigned: where char is signed, the bytes of UTF-8 letters are negative and would count
// as controls.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7F'; }

bool endsAddress(char c) { return isBlankOrControl(c) || c == '"' || c == '\'' || c == '<' || c == '>'; }

bool endsServerPart(char c) { return endsAddress(c) || c == '/' || c == '?' || c == '#'; }

// The ":" before the password of the login prefix that ends at bar, or npos. The prefix cannot
// reach before regionStart (the start of the text or the end of the address before it).
std::size_t prefixColon(std::string_view text, std::size_t regionStart, std::size_t bar) {
    // Needs bar >= regionStart, which holds because displayURL searches for the bar from
    // regionStart on.
    const std::string_view region = text.substr(regionStart, bar - regionStart);
    if (regionStart == 0) {
        // The text is an address with its prefix, as splitLogin reads it: the user ends at the first ":".
        const std::size_t colon = region.find(':');
        // A blank before the ":" means that the text opens with other words, so the word search
        // below decides. Blanks after it may belong to the password.
        if (colon != std::string_view::npos &&
            std::none_of(region.begin(), region.begin() + static_cast<std::ptrdiff_t>(colon), isBlankOrControl))
            return colon;
    }
    // Inside a text: the nearest word before the "|" that holds a ":".
    std::size_t wordEnd = region.size();
    // Goes back word by word: in "see anna:my pw", "pw" has no ":" but "anna:my" has one. The
    // index returned counts from the start of the text, not of the region.
    while (wordEnd > 0) {
        std::size_t wordStart = wordEnd;
        while (wordStart > 0 && !isBlankOrControl(region[wordStart - 1])) --wordStart;
        const std::size_t colon = region.substr(wordStart, wordEnd - wordStart).find(':');
        if (colon != std::string_view::npos) return regionStart + wordStart + colon;
        wordEnd = wordStart;
        while (wordEnd > 0 && isBlankOrControl(region[wordEnd - 1])) --wordEnd;
    }
    return std::string_view::npos;
}

// The length of the valid UTF-8 sequence starting with a byte from 0x80 at i, or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    // Continuation bytes, 0xC0, 0xC1 and bytes from 0xF5 start no sequence and give 0.
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                              : 0;
    // Also covers a sequence cut off by the end of the text, before its missing bytes would be
    // read.
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

void appendEscaped(std::string& result, unsigned char c) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    result += '%';
    result += hexDigits[c >> 4];
    result += hexDigits[c & 15];
}

}  // namespace

std::string withoutUserInfo(std::string_view url) {
    // Has to come before the search for "://", or the prefix would stay in front of the result.
    if (const std::size_t bar = loginBar(url, 0); bar != std::string_view::npos) url.remove_prefix(bar + 1);
    const std::size_t mark = url.find("://");
    if (mark == std::string_view::npos) return std::string(url);
    const std::size_t start = mark + 3;
    const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
    // Looks only at the server part, so an "@" in the path survives; the last one counts because a
    // password may hold another.
    const std::size_t at = url.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, start)) + std::string(url.substr(start + at + 1));
}

std::string displayURL(std::string_view text) {
    // Login prefixes first: "user:password|" keeps "user|".
    std::string withoutPrefixes;
    // Marks how far the text has been taken over; the password is what lies between an appended
    // piece and the next value of copied.
    std::size_t copied = 0;
    for (std::size_t regionStart = 0, bar = loginBar(text, 0); bar != std::string_view::npos;
         bar = loginBar(text, regionStart)) {
        const std::size_t colon = prefixColon(text, regionStart, bar);
        if (colon != std::string_view::npos && colon >= copied) {
            withoutPrefixes.append(text.substr(copied, colon - copied));
            copied = bar;
        }
        std::size_t end = bar + 1;
        while (end < text.size() && !endsAddress(text[end])) ++end;
        // The next prefix may not reach back into this address, whose own ":" could pass for the
        // start of a password.
        regionStart = end;
    }
    withoutPrefixes.append(text.substr(copied));

    // Then the server parts: "user:password@" keeps "user@".
    const std::string_view shown = withoutPrefixes;
    std::string result;
    copied = 0;
    for (std::size_t mark = shown.find("://"); mark != std::string_view::npos; mark = shown.find("://", mark + 3)) {
        const std::size_t start = mark + 3;
        std::size_t end = start;
        while (end < shown.size() && !endsServerPart(shown[end])) ++end;
        const std::string_view authority = shown.substr(start, end - start);
        const std::size_t at = authority.rfind('@');
        const std::size_t colon = authority.find(':');
        // Without a ":" before the "@" there is no password; in "anna@h:80" it marks the port.
        // First ":" and last "@" together enclose a password that holds either character.
        if (at == std::string_view::npos || colon == std::string_view::npos || colon > at) continue;
        result.append(shown.substr(copied, start + colon - copied));
        copied = start + at;
    }
    result.append(shown.substr(copied));
    return result;
}

std::string consoleText(std::string_view text) {
    // Passwords go before the escaping, since displayURL ends addresses at control characters,
    // which would read %XX afterwards.
    const std::string shown = displayURL(text);
    std::string result;
    result.reserve(shown.size());
    // The loop header does not advance i, so every branch must.
    for (std::size_t i = 0; i < shown.size();) {
        const auto c = static_cast<unsigned char>(shown[i]);
        if (c < 0x20 || c == 0x7F) {
            appendEscaped(result, c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            result += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(shown, i);
        if (length == 0) {
            // A byte of no UTF-8 sequence: one from 0x80 to 0x9F is a control to a Latin-1 terminal.
            if (c <= 0x9F) appendEscaped(result, c);
            else result += static_cast<char>(c);
            // Moves one byte only, so that a good sequence right after a broken one is still
            // recognised.
            ++i;
        } else if (c == 0xC2 && static_cast<unsigned char>(shown[i + 1]) <= 0x9F) {
            // U+0080 to U+009F are encoded as C2 80 to C2 9F; the length of 2 found above ensures
            // that the second byte exists.
            appendEscaped(result, c);
            appendEscaped(result, static_cast<unsigned char>(shown[i + 1]));
            i += 2;
        } else {
            // Copied as a whole: later bytes can lie between 0x80 and 0x9F, as in C3 80, and would
            // be escaped if tested singly.
            result.append(shown, i, length);
            i += length;
        }
    }
    return result;
}

std::string escapeHash(std::string_view text) {
    return replaceAll(text, "#", "%23");
}

std::string fileURLToPath(std::string_view reference) {
    if (reference.empty()) return {};
    const std::string decoded = decodeURLName(reference);
    std::string_view rest = withoutFileScheme(decoded);
    if (startsWithNoCase(rest, "localhost/")) rest.remove_prefix(10);
    return "/" + std::string(rest);
}

std::string localFilePath(std::string_view fileURL) {
    std::string_view rest = fileURL;
    if (startsWithNoCase(rest, "file:")) rest.remove_prefix(5);
    // Takes 11 of the 12 characters and leaves the last "/" to the loop. The host counts only
    // after "//", so "file:localhost/a" names "/localhost/a".
    if (startsWithNoCase(rest, "//localhost/")) rest.remove_prefix(11);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return "/" + decodePercent(rest);
}

std::string getlocalname(std::string_view reference) {
    if (reference.empty()) return {};
    return "file:///" + std::string(withoutFileScheme(reference));
}

std::string getURLfromFILE(std::string_view path) {
    if (path.empty()) return {};
    // Follows the same rule as getlocalname, so a path that already carries "file:" does not get
    // it twice.
    return "file:///" + std::string(withoutFileScheme(path));
}

std::string slashToBackslash(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '/', '\\');
    return result;
}

std::string backslashToSlash(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string shortenURLMiddle(std::string_view url) {
    const auto slashes = static_cast<std::size_t>(std::count(url.begin(), url.end(), '/'));
    // From three "/" on, half the count is below the count, so the search for the end of the
    // segment always finds a "/".
    if (slashes < 3) return std::string(url);
    std::size_t segmentStart = 0;
    for (std::size_t seen = 0; seen < slashes / 2; ++segmentStart) {
        if (url[segmentStart] == '/') ++seen;
    }
    const std::size_t segmentEnd = url.find('/', segmentStart);
    // A segment of one character becomes "." and an empty one stays empty, so the text never
    // grows.
    const std::size_t kept = std::min<std::size_t>(2, segmentEnd - segmentStart);
    return std::string(url.substr(0, segmentStart)) + std::string(kept, '.') +
           std::string(url.substr(segmentEnd));
}

std::string fitURLToWidth(std::string_view url, const std::function<int(const std::string&)>& measureWidth,
                          int maxWidth) {
    std::string text(url);
    while (measureWidth(text) > maxWidth) {
        std::string shorter = shortenURLMiddle(text);
        // A step leaves the count of "/" as it was, so the next one meets the same segment; this
        // test ends the loop when the text is still too wide.
        if (shorter == text) break;
        text = std::move(shorter);
    }
    return text;
}

}  // namespace pagoro
