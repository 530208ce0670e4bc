/*
 * Reads the text of a robots.txt into a list of rules and tells whether a path may be fetched.
 * parse splits the text into groups and keeps those naming one of productTokens, or the "*" groups
 * when none does. allowed passes each path through the same normalizeRobotsPath as the patterns,
 * so that both can be compared byte by byte, and the longest matching pattern decides. A result
 * without rules allows every path.
 */
#include "engine/RobotsRules.h"

#include <algorithm>
#include <cstdint>

#include "text/StringHelpers.h"

namespace pagoro {

namespace {

// These characters mean the same in a URL whether escaped or plain, so normalizeRobotsPath writes
// them plain.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void appendEscaped(std::string& out, unsigned char c) {
    // Upper case throughout, so that "%2f" in a rule and "%2F" in an address become the same text.
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 0x0F];
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // With equal sizes, a match at the start is a match of the whole.
    return a.size() == b.size() && startsWithNoCase(a, b);
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The product token of a user-agent value: its leading letters, "_" and "-" ("Googlebot/2.1"
// names "Googlebot").
std::string_view agentToken(std::string_view value) {
    std::size_t end = 0;
    while (end < value.size()) {
        const auto c = static_cast<unsigned char>(value[end]);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-')) break;
        ++end;
    }
    return value.substr(0, end);
}

// Whether the pattern matches path from its start on; a "$" at its end requires the match to end
// with the path. The parts between "*" are looked for
// left to right, each as early as possible, which finds a match whenever there is one.
bool patternMatches(std::string_view pattern, std::string_view path) {
    // Only a "$" at the very end is special; elsewhere it is compared as an ordinary character.
    const bool anchored = pattern.ends_with('$');
    if (anchored) pattern.remove_suffix(1);
    std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) return anchored ? path == pattern : path.starts_with(pattern);

    const std::string_view first = pattern.substr(0, star);
    if (!path.starts_with(first)) return false;
    std::size_t pos = first.size();
    pattern.remove_prefix(star + 1);
    while ((star = pattern.find('*')) != std::string_view::npos) {
        const std::string_view part = pattern.substr(0, star);
        pattern.remove_prefix(star + 1);
        if (part.empty()) continue;
        const std::size_t found = path.find(part, pos);
        if (found == std::string_view::npos) return false;
        pos = found + part.size();
    }
    // The part after the last "*".
    if (!anchored) return path.find(pattern, pos) != std::string_view::npos;
    // The size test keeps the last part off bytes already used: "/a*a$" does not match "/a",
    // although that path ends with "a". pos is never past the end of path, so the subtraction
    // cannot wrap.
    return path.size() - pos >= pattern.size() && path.ends_with(pattern);
}

// "Crawl-delay: 2.5": seconds, fractions allowed, held at CrawlDelayLimitMs; anything else is 0.
int delayMilliseconds(std::string_view value) {
    std::int64_t whole = 0;
    std::size_t i = 0;
    // Clamping at each digit keeps a long number from overflowing, here and in the multiplication
    // by 1000.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        whole = std::min<std::int64_t>(whole * 10 + (value[i] - '0'), RobotsRules::CrawlDelayLimitMs);
    if (i == 0 && !(i < value.size() && value[i] == '.')) return 0;
    std::int64_t ms = whole * 1000;
    if (i < value.size() && value[i] == '.') {
        // The scale goes 100, 10, 1 and then 0, so digits after the third add nothing: "1.2345"
        // gives 1000 + 200 + 30 + 4 = 1234.
        int scale = 100;
        for (++i; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i, scale /= 10) ms += (value[i] - '0') * scale;
    }
    // Text left over voids the whole value: "5s" gives 0, not 5000.
    if (i != value.size()) return 0;
    return static_cast<int>(std::min<std::int64_t>(ms, RobotsRules::CrawlDelayLimitMs));
}

}  // namespace

std::string normalizeRobotsPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // A "%" without two hex digits after it falls through to the last branch and stays as it
        // is.
        if (c == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 && hexValue(path[i + 2]) >= 0) {
            // "%7e" decodes to "~" and is written plain; "%2f" decodes to "/" but stays escaped as
            // "%2F", since an escaped slash is not a path separator. "%2A" likewise does not turn
            // into a wildcard.
            const auto decoded = static_cast<unsigned char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
            if (isUnreserved(decoded))
                out += static_cast<char>(decoded);
            else
                appendEscaped(out, decoded);
            i += 2;
        } else if (c <= 0x20 || c >= 0x7F) {
            appendEscaped(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

RobotsRules RobotsRules::parse(std::string_view text, const std::vector<std::string>& productTokens) {
    // A UTF-8 byte order mark would otherwise become part of the first line's name, and that line
    // would not be recognised.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    struct Group {
        bool ours = false;
        bool anyone = false;  // "*"
        std::vector<Rule> rules;
        int crawlDelayMs = 0;
    };
    std::vector<Group> groups;
    bool groupHasRules = true;  // so the first user-agent line opens a group

    std::size_t pos = 0;
    while (pos < text.size()) {
        // Either character ends a line, so "\r\n" yields an extra empty line, which the missing
        // colon skips.
        const std::size_t end = text.find_first_of("\r\n", pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;

        line = line.substr(0, line.find('#'));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = trimBlanks(line.substr(0, colon));
        const std::string_view value = trimBlanks(line.substr(colon + 1));

        if (equalsNoCase(name, "user-agent")) {
            // User-agent lines in a row share one group; the first one after a rule opens the
            // next. "User-agent: a", "User-agent: b", "Disallow: /x", "User-agent: c" makes two
            // groups, the first for both a and b.
            if (groupHasRules) {
                groups.emplace_back();
                groupHasRules = false;
            }
            Group& group = groups.back();
            const std::string_view token = agentToken(value);
            if (token.empty() && value.starts_with('*')) group.anyone = true;
            for (const std::string& own : productTokens)
                if (!token.empty() && equalsNoCase(token, own)) group.ours = true;
        } else if (equalsNoCase(name, "allow") || equalsNoCase(name, "disallow")) {
            if (groups.empty()) continue;  // no group to belong to
            // Set before the test for an empty value, so a bare "Disallow:" also ends the group's
            // list of agents.
            groupHasRules = true;
            if (value.empty()) continue;  // "Disallow:" forbids nothing
            Rule rule;
            // A pattern has to start at the root; one written without the "/" means it anyway.
            rule.pattern = normalizeRobotsPath(value);
            // front() is valid because a non-empty value never normalizes to nothing. The added
            // "/" counts in the pattern's length, which allowed compares.
            if (rule.pattern.front() != '/' && rule.pattern.front() != '*') rule.pattern.insert(0, 1, '/');
            rule.allow = equalsNoCase(name, "allow");
            groups.back().rules.push_back(std::move(rule));
        } else if (equalsNoCase(name, "crawl-delay")) {
            if (groups.empty()) continue;
            groupHasRules = true;
            groups.back().crawlDelayMs = std::max(groups.back().crawlDelayMs, delayMilliseconds(value));
        }
    }

    bool anyOurs = false;
    for (const Group& group : groups) anyOurs = anyOurs || group.ours;
    RobotsRules result;
    for (Group& group : groups) {
        // A group naming us shuts out the "*" groups even when it has no rules of its own. Several
        // groups naming us are joined, with the largest of their delays.
        if (anyOurs ? !group.ours : !group.anyone) continue;
        for (Rule& rule : group.rules) result.m_rules.push_back(std::move(rule));
        result.m_crawlDelayMs = std::max(result.m_crawlDelayMs, group.crawlDelayMs);
    }
    return result;
}

bool RobotsRules::allowed(std::string_view pathAndQuery) const {
    if (m_rules.empty()) return true;
    // An empty path is treated as the root, so "Disallow: /" covers it too.
    const std::string path = normalizeRobotsPath(pathAndQuery.empty() ? std::string_view("/") : pathAndQuery);
    if (path == "/robots.txt") return true;
    std::size_t allowLength = 0, disallowLength = 0;
    bool allowMatched = false, disallowMatched = false;
    for (const Rule& rule : m_rules) {
        if (!patternMatches(rule.pattern, path)) continue;
        if (rule.allow) {
            allowMatched = true;
            allowLength = std::max(allowLength, rule.pattern.size());
        } else {
            disallowMatched = true;
            disallowLength = std::max(disallowLength, rule.pattern.size());
        }
    }
    // The longest pattern wins and a tie goes to allow. For "/a/b/c", "Allow: /a/b" (4) beats
    // "Disallow: /a/" (3); a path that no disallow rule matches is allowed whatever the lengths.
    return !disallowMatched || (allowMatched && allowLength >= disallowLength);
}

}  // namespace pagoro
