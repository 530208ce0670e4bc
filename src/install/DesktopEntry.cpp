/*
 * Turns plain text into the escaped forms that desktop entries and XML need. An Exec value passes
 * through two layers: execArgument quotes each argument, execLine joins the pieces with blanks,
 * and desktopEntryString then escapes the finished line. A reader undoes the layers in reverse, so
 * their order must stay.
 */
#include "install/DesktopEntry.h"

namespace pagoro {

std::string desktopEntryString(std::string_view text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == ' ' && i == 0)
            escaped += "\\s";
        else
            escaped += c;
    }
    return escaped;
}

std::string execArgument(std::string_view argument) {
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    // Without quotes an empty argument would vanish between the blanks of the line.
    const bool quoted = argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
    std::string out = quoted ? "\"" : "";
    for (const char c : argument) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
        // Doubled with or without quotes: "100%" becomes "100%%".
        if (c == '%') out += '%';
    }
    if (quoted) out += '"';
    return out;
}

std::string execLine(const std::vector<std::string>& arguments, std::string_view fieldCode,
                     const std::vector<std::string>& after) {
    std::string line;
    const auto append = [&line](std::string_view piece) {
        if (!line.empty()) line += ' ';
        line += piece;
    };
    for (const std::string& argument : arguments) append(execArgument(argument));
    // Added raw, because execArgument would turn "%f" into the literal "%%f".
    if (!fieldCode.empty()) append(fieldCode);
    for (const std::string& argument : after) append(execArgument(argument));
    // A backslash in a quoted argument is doubled twice: a\b leaves execArgument as "a\\b" and
    // this call as "a\\\\b".
    return desktopEntryString(line);
}

std::string xmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace pagoro
