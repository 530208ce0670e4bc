#pragma once
// The texts of what the installation writes for the desktop: desktop entries (the applications
// menu and the handler of ".pgr" files) and the MIME type package.

#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

// A value of a string key of a desktop entry: backslash, tab and line breaks escaped, and a
// leading blank kept as "\s".
std::string desktopEntryString(std::string_view text);

// One argument of an Exec key, before the string escapes: quoted, with double quote, backquote,
// dollar and backslash escaped, when it holds a reserved character (or is empty); "%" doubled so it
// is no field code.
std::string execArgument(std::string_view argument);

// The value of an Exec key: the program and arguments quoted where needed, then the field codes
// (given as they are, "%f") and the further arguments, with the string escapes applied.
std::string execLine(const std::vector<std::string>& arguments, std::string_view fieldCode = {},
                     const std::vector<std::string>& after = {});

// Text for XML character data and attribute values.
std::string xmlEscaped(std::string_view text);

}  // namespace pagoro
