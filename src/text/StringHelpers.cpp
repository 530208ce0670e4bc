/*
 * Searches, cuts and rewrites byte strings without a locale or shared state: the functions return
 * a new string, a position or a flag, so calls need no set order. Tests on single bytes go through
 * the helpers in the unnamed namespace, which work on ASCII ranges and UTF-8 bit patterns. The
 * larger functions build on the smaller ones: textToFilename runs several replaceAll passes and
 * then cuts with cutUtf8, while nextNumberedName takes a name apart with stripExtension and
 * getExtension and joins it again.
 */
#include "text/StringHelpers.h"

#include <algorithm>
#include <cstdio>

namespace pagoro {

namespace {

char lowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isTrimmed(char c) {
    // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and they would
    // be trimmed like blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length a lead byte announces (2 to 4); 1 for any other byte.
std::size_t utf8SequenceLength(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xE0) == 0xC0) return 2;
    if ((byte & 0xF0) == 0xE0) return 3;
    if ((byte & 0xF8) == 0xF0) return 4;
    return 1;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiLetterOrDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string asciiLower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerChar);
    return result;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerChar(text[i]) != lowerChar(prefix[i])) return false;
    }
    return true;
}

bool containsNoCase(std::string_view text, std::string_view part) {
    // Compared in place: lines of the download list carry whole link lists, and copying them to
    // lower case for every test cost more than the rest of the test.
    const auto same = [](char a, char b) { return lowerChar(a) == lowerChar(b); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

std::string trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string cutUtf8(std::string_view text, std::size_t maxBytes) {
    // This also guarantees that text[maxBytes], read by the loop below, exists.
    if (text.size() <= maxBytes) return std::string(text);
    // The byte at the cut belongs to the next character. When it continues a sequence whose lead
    // byte stands at most three bytes before the cut and announces a sequence reaching past it, that
    // sequence goes as a whole; stray bytes of text that is no valid UTF-8 are cut like any other.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes && isContinuationByte(text[maxBytes - back + 1]);
         ++back) {
        const std::size_t lead = maxBytes - back;
        // Still inside the sequence, so look one byte further back for its lead byte.
        if (isContinuationByte(text[lead])) continue;
        // For "aé" (61 C3 A9) cut at 2, the byte at 2 is a continuation and the lead C3 stands at
        // 1; 1 + 2 > 2, so only "a" is kept.
        if (lead + utf8SequenceLength(text[lead]) > maxBytes) return std::string(text.substr(0, lead));
        break;
    }
    return std::string(text.substr(0, maxBytes));
}

std::size_t posNth(std::string_view find, std::string_view text, int n) {
    if (n == 0) return 0;
    if (n > 0) {
        if (find.empty()) return text.size() + 1;
        // Moving on by one byte, not by find.size(), lets occurrences overlap: "aa" in "aaa" is
        // found at 0 and then at 1, so n = 2 gives position 2.
        std::size_t from = 0;
        std::size_t found = std::string_view::npos;
        for (int i = 0; i < n; ++i) {
            found = text.find(find, from);
            if (found == std::string_view::npos) return text.size() + 1;
            from = found + 1;
        }
        return found + 1;
    }
    // The size check also keeps the subtraction that sets the start of the backward search from
    // wrapping.
    if (find.empty() || find.size() > text.size()) return 0;
    // Widened before negating, because the smallest int has no positive counterpart in int.
    const long long wanted = -static_cast<long long>(n);
    std::size_t from = text.size() - find.size();
    for (long long i = 1;; ++i) {
        const std::size_t found = text.rfind(find, from);
        if (found == std::string_view::npos) return 0;
        if (i == wanted) return found + 1;
        // An occurrence at 0 has nothing before it, and found - 1 would wrap to the largest size
        // and restart the search at the end.
        if (found == 0) return 0;
        from = found - 1;
    }
}

std::string replaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
    std::string result(text);
    if (find.empty()) return result;
    // One pass over the original text: the search goes on behind each occurrence in the untouched
    // copy, so inserted text is not searched again.
    if (replacement.find(find) != std::string_view::npos) {
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = result.find(find); at != std::string::npos; at = result.find(find, from)) {
            out.append(result, from, at - from);
            out += replacement;
            from = at + find.size();
        }
        out.append(result, from, std::string::npos);
        return out;
    }
    // Before a replacement at "at" the text held no occurrence starting earlier, so a new one can
    // only start where it reaches into the replaced part.
    std::size_t at = result.find(find);
    while (at != std::string::npos) {
        result.replace(at, find.size(), replacement);
        // Steps back find.size() - 1 bytes, but not below 0. With two blanks replaced by one in "a
        // b", the hit at 1 leaves "a  b"; searching from 0 finds the new pair at 1 and gives "a
        // b".
        const std::size_t from = at >= find.size() - 1 ? at - (find.size() - 1) : 0;
        at = result.find(find, from);
    }
    return result;
}

std::string stripExtension(std::string_view name) {
    // Stops behind the last "." or path separator, whichever comes later, so the dot in
    // "dir.d/file" is not taken for an extension.
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] != '.' && name[end - 1] != '\\' && name[end - 1] != '/') --end;
    if (end > 0 && name[end - 1] == '.') return std::string(name.substr(0, end - 1));
    return std::string(name);
}

// Splits at the same dot as stripExtension, so the two results joined give the name back;
// nextNumberedName relies on this.
std::string getExtension(std::string_view name) {
    std::size_t i = name.size();
    while (i > 0) {
        const char c = name[i - 1];
        if (c == '.') return std::string(name.substr(i - 1));
        if (c == '\\' || c == '/') break;
        --i;
    }
    return {};
}

std::string nextNumberedName(std::string_view name) {
    if (name.empty()) return "document";
    std::string base = stripExtension(name);
    long counter = 0;
    // The size must exceed 6 so that something is left in front of the counter: "-00001.htm"
    // becomes "-00001-00001.htm".
    if (base.size() > 6 && base[base.size() - 6] == '-') {
        const std::string_view digits = std::string_view(base).substr(base.size() - 5);
        std::size_t count = 0;
        while (count < digits.size() && isDigit(digits[count])) {
            counter = counter * 10 + (digits[count] - '0');
            ++count;
        }
        if (count == digits.size()) base.resize(base.size() - 6);
    }
    char number[24];
    std::snprintf(number, sizeof number, "%05ld", counter + 1);
    return base + "-" + number + getExtension(name);
}

std::string textToFilename(std::string_view text) {
    std::string result = replaceAll(text, "#", "-");
    result = replaceAll(result, "%20", " ");
    result = replaceAll(result, "\n", "  ");
    result = replaceAll(result, "\r", "  ");
    // Must follow the passes for "%20" and line breaks, since those create the runs of blanks that
    // are collapsed here.
    result = replaceAll(result, "  ", " ");
    for (char& c : result) {
        if (std::string_view("?><\"|:/\\*").find(c) != std::string_view::npos) c = '-';
    }
    constexpr std::size_t maxBytes = 57;
    if (result.size() <= maxBytes) return result;
    // A cut through the extension would make the type of the file unknown, so the stem gives way.
    // Only a short run of letters and digits after the last "." counts: "Version 2.0 of ..." has none.
    const std::size_t dot = result.rfind('.');
    const std::string_view extension =
        dot == std::string::npos ? std::string_view() : std::string_view(result).substr(dot + 1);
    const bool hasExtension = !extension.empty() && extension.size() <= 8 &&
                              std::all_of(extension.begin(), extension.end(), isAsciiLetterOrDigit);
    if (!hasExtension) return cutUtf8(result, maxBytes);
    // The extension takes at most 8 bytes plus the dot, so at least 48 remain for the stem. With
    // ".html" the stem gets 57 - 4 - 1 = 52 bytes, or fewer when cutUtf8 drops a split sequence.
    return cutUtf8(std::string_view(result).substr(0, dot), maxBytes - extension.size() - 1) +
           result.substr(dot);
}

bool isValidFilename(std::string_view name) {
    // These are the characters textToFilename turns into "-"; the two sets must stay equal for its
    // non-empty results to pass here.
    return !name.empty() && name.find_first_of("<>\"*?:/\\|") == std::string_view::npos;
}

std::string stripListMark(std::string_view entry) {
    // Only one mark goes, so "ko" becomes "o", and calling this twice can eat into the entry
    // itself.
    if (!entry.empty() && (entry[0] == 'o' || entry[0] == 'k')) entry.remove_prefix(1);
    return std::string(entry);
}

std::string lineBreaksToSpaces(std::string_view text) {
    // Each byte is replaced in place, so the length and all positions stay the same; CR LF becomes
    // two blanks.
    std::string result(text);
    std::replace(result.begin(), result.end(), '\r', ' ');
    std::replace(result.begin(), result.end(), '\n', ' ');
    return result;
}

std::string fileNamePart(std::string_view path) {
    // Only "/" separates here, unlike in stripExtension and getExtension, which also stop at a
    // backslash.
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string directoryPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string withTrailingSlash(std::string directory) {
    // Adding "/" to an empty directory would turn it into the root.
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string groupedDigits(std::int64_t number, char separator) {
    // Grouping works on the printed digits, so the smallest 64-bit number need not be negated.
    const std::string digits = std::to_string(number);
    const std::size_t sign = !digits.empty() && digits.front() == '-' ? 1 : 0;
    std::string text = digits.substr(0, sign);
    const std::size_t count = digits.size() - sign;
    for (std::size_t i = 0; i < count; ++i) {
        // A separator goes in where the digits still to come are a multiple of three: 1234567 gets
        // one before index 1 (6 left) and index 4 (3 left). The test i > 0 keeps 123456 from
        // beginning with one.
        if (i > 0 && (count - i) % 3 == 0) text += separator;
        text += digits[sign + i];
    }
    return text;
}

}  // namespace pagoro
