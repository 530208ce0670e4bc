#pragma once
// The check a to-do line passes before it is loaded: a line cut short, or one whose save path leads
// out of the download directory, would otherwise be fetched with whatever its fields read as (a
// save path cut inside its quotes put the page beside the download directory).

#include <string_view>

namespace pagoro {

enum class TodoLineFault {
    None,
    UnclosedQuote,    // a quote opened and never closed: the line was cut inside a field
    MissingFields,    // fewer fields than a written line has, no address or save path, or no ";" at its end
    SavePathOutside,  // the save path is not inside the download directory
};

// Why the line may not be loaded from the to-do list of downloadDir, or None. The save path must
// name downloadDir itself (ending in "/") or something below it, written without ".." and without a
// NUL byte; "." segments and doubled "/" are harmless. The login prefix is not looked at.
TodoLineFault checkTodoLine(std::string_view line, std::string_view downloadDir);

}  // namespace pagoro
