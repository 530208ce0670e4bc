#pragma once
// The lines of the report and group logs: read whole, with LF, CR LF or CR line ends; written with
// CR LF after every line.

#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

// The non-empty lines of a text, without their line ends.
std::vector<std::string> splitLogLines(std::string_view text);

// The non-empty lines of a log file; empty when it is missing or cannot be read.
std::vector<std::string> readLogLines(const std::string& path);

// Every line followed by CR LF.
std::string joinLogLines(const std::vector<std::string>& lines);

}  // namespace pagoro
