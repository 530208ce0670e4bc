/*
 * Turns captures into the sorted text lines of a CDXJ index and reads single fields back out of
 * such lines. CdxjEntry::line() joins the key from surtKey, the digits from cdxTimestamp and a
 * JSON object whose strings go through jsonString, and cdxjText sorts the finished lines.
 * cdxjField is the reading half: it relies on the exact spacing and quoting line() writes, so the
 * two have to change together. Nothing here keeps state between calls.
 */
#include "archive/CdxjIndex.h"

#include <algorithm>
#include <cstdio>

#include "text/StringHelpers.h"

namespace pagoro {

std::string surtKey(const std::string& address) {
    std::string url = address.substr(0, address.find('#'));
    std::string scheme;
    if (const auto colon = url.find("://"); colon != std::string::npos) {
        scheme = asciiLower(url.substr(0, colon));
        url = url.substr(colon + 3);
    }
    const auto pathStart = url.find_first_of("/?");
    std::string authority = url.substr(0, pathStart);
    std::string rest = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (rest.front() == '?') rest.insert(0, "/");
    // The last '@' ends the user information, so an '@' inside a password does not leave part of
    // it in the key.
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    authority = asciiLower(authority);
    std::string port;
    // A bracketed IPv6 host has colons of its own, so with a ']' present no port is split off.
    if (const auto colon = authority.rfind(':'); colon != std::string::npos && authority.find(']') == std::string::npos) {
        port = authority.substr(colon + 1);
        authority.resize(colon);
        if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443") || port.empty()) port.clear();
    }
    if (authority.rfind("www.", 0) == 0) authority = authority.substr(4);
    std::vector<std::string> labels;
    for (std::size_t start = 0;;) {
        const auto dot = authority.find('.', start);
        labels.push_back(authority.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    std::string key;
    for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
        if (!key.empty()) key += ',';
        key += *label;
    }
    if (!port.empty()) key += ":" + port;
    key += ')';
    std::string path = asciiLower(rest);
    if (const auto query = path.find('?'); query != std::string::npos) {
        std::vector<std::string> arguments;
        const std::string text = path.substr(query + 1);
        // Empty arguments are dropped: "b=1&&a=2" gives "b=1" and "a=2", and a bare "?" leaves no
        // query at all. The last argument has no '&' after it, so its end is clamped to the text's
        // size.
        for (std::size_t start = 0; start <= text.size();) {
            const auto amp = std::min(text.find('&', start), text.size());
            if (amp > start) arguments.push_back(text.substr(start, amp - start));
            start = amp + 1;
        }
        std::sort(arguments.begin(), arguments.end());
        path.resize(query);
        std::string joined;
        for (const std::string& argument : arguments) joined += (joined.empty() ? "" : "&") + argument;
        if (!joined.empty()) path += "?" + joined;
    }
    return key + path;
}

std::string cdxTimestamp(const std::string& warcDate) {
    std::string digits;
    for (const char c : warcDate) {
        if (c == '.') break;
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits.substr(0, 14);
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // As a signed char, a UTF-8 byte above 0x7f would be negative and count as a control
        // character; unsigned, it passes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string CdxjEntry::line() const {
    std::string json = "{\"url\":" + jsonString(url) + ",\"mime\":" + jsonString(mime.empty() ? "unk" : mime);
    // Status, length and offset are written as quoted strings, because cdxjField finds only values
    // that open with a quote.
    if (status > 0) json += ",\"status\":\"" + std::to_string(status) + "\"";
    json += ",\"digest\":" + jsonString(digest) + ",\"length\":\"" + std::to_string(length) + "\",\"offset\":\"" +
            std::to_string(offset) + "\",\"filename\":" + jsonString(fileName) +
            ",\"recordid\":" + jsonString(recordId) + ",\"warcdate\":" + jsonString(warcDate) + "}";
    return surtKey(url) + " " + cdxTimestamp(warcDate) + " " + json;
}

std::string cdxjText(const std::vector<CdxjEntry>& entries) {
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const CdxjEntry& entry : entries) lines.push_back(entry.line());
    // Key and timestamp lead each line, so plain byte order sorts by address and then by time.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string cdxjField(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    const auto start = line.find(key);
    if (start == std::string::npos) return {};
    std::string value;
    for (std::size_t i = start + key.size(); i < line.size() && line[i] != '"'; ++i) {
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // value.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    return value;
}

}  // namespace pagoro
