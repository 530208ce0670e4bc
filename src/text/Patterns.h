#pragma once
// Matching of names against joker patterns and ";"-separated pattern lists.

#include <string>
#include <string_view>

namespace pagoro {

// True when the name matches the pattern. Only "*" is a joker ("?" is an ordinary character); an
// empty pattern never matches. The literal parts are found one after the other, each searched from
// the character after the first character of the previous part's occurrence, and the last part
// must end the name: *.jpg matches names ending in .jpg, *.htm* names holding .htm, pic* names
// beginning with pic.
bool jokerMatch(std::string_view name, std::string_view pattern, bool ignoreCase);

// True when one entry of the ";" list matches the name, ignoring case. The entries are read up to
// the first empty one; an empty list stands for "*.jpg;*.jpeg;*.gif". An empty name never matches.
bool matchesTypeList(std::string_view name, std::string_view list);

// Like matchesTypeList, but an empty list matches every name, and a name that holds the excluded
// text (ignoring case) never matches. An empty excluded text excludes nothing.
bool matchesPatternList(std::string_view name, std::string_view list, std::string_view excluded);

// True when the name's extension is .html .htm .exe .dll .cgi .pl or .asp, in any case.
bool isPageName(std::string_view name);

}  // namespace pagoro
