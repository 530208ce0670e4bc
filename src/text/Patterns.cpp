#include "text/Patterns.h"

#include "text/RecordFields.h"
#include "text/StringHelpers.h"

namespace pagoro {

bool jokerMatch(std::string_view nameIn, std::string_view patternIn, bool ignoreCase) {
    if (patternIn.empty()) return false;
    std::string name = ignoreCase ? asciiLower(nameIn) : std::string(nameIn);
    std::string pattern = ignoreCase ? asciiLower(patternIn) : std::string(patternIn);

    std::size_t star = pattern.find('*');
    if (star == std::string::npos) return name == pattern;

    // The leading literal part must start the name. The name keeps it, so the part at the end of
    // the pattern may reuse those characters ("ab*b" matches "ab").
    if (name.compare(0, star, pattern, 0, star) != 0 || name.size() < star) return false;
    pattern.erase(0, star + 1);
    if (pattern.empty()) return true;

    while ((star = pattern.find('*')) != std::string::npos) {
        const std::string part = pattern.substr(0, star);
        pattern.erase(0, star + 1);
        // Two stars in a row leave an empty part, which occurs at once and consumes nothing.
        if (!part.empty()) {
            const std::size_t found = name.find(part);
            if (found == std::string::npos) return false;
            name.erase(0, found + 1);
        }
        if (pattern.empty()) return true;
    }
    return name.size() >= pattern.size() &&
           name.compare(name.size() - pattern.size(), pattern.size(), pattern) == 0;
}

namespace {

bool anyEntryMatches(std::string_view name, std::string_view list) {
    for (int index = 0; static_cast<std::size_t>(index) <= list.size(); ++index) {
        const std::string entry = getField(list, ";", "\"", index);
        if (entry.empty()) return false;
        if (jokerMatch(name, entry, true)) return true;
    }
    return false;
}

}  // namespace

bool matchesTypeList(std::string_view name, std::string_view list) {
    if (name.empty()) return false;
    return anyEntryMatches(name, list.empty() ? std::string_view("*.jpg;*.jpeg;*.gif") : list);
}

bool matchesPatternList(std::string_view name, std::string_view list, std::string_view excluded) {
    if (name.empty()) return false;
    if (!excluded.empty() && containsNoCase(name, excluded)) return false;
    if (list.empty()) return true;
    return anyEntryMatches(name, list);
}

bool isPageName(std::string_view name) {
    const std::string extension = asciiLower(getExtension(name));
    for (const char* page : {".html", ".htm", ".exe", ".dll", ".cgi", ".pl", ".asp"}) {
        if (extension == page) return true;
    }
    return false;
}

}  // namespace pagoro
