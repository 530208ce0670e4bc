#pragma once
// The command line: Pagoro's own switches are recognised by position and exact case; the
// switches for scripts ("--no-gui", "--import URL", "--title TEXT", "--answer no", "--later",
// "--quiet") anywhere.

#include <optional>
#include <string>
#include <vector>

namespace pagoro {

enum class StartMode { Install, InstallGerman, Uninstall, Report, Configuration, Normal };

struct CommandLine {
    std::vector<std::string> arguments;  // without the program name
    StartMode mode = StartMode::Normal;
    std::string configurationFile;       // argument 1 when it names a ".pgr" file
    bool configSwitch = false;           // "/config" among arguments 1 to 3
    bool reportSwitch = false;           // "/report" among arguments 1 to 3

    bool noGui = false;
    std::optional<std::string> importURL;
    std::optional<std::string> importTitle;
    bool answerNo = false;
    bool later = false;                  // the import goes to the to-do list (the "later" box)
    bool quiet = false;                  // "--quiet": no status line and no notes about saved files
    std::string usageError;              // not empty: the script switches are misused
};

// The positional rules apply to Pagoro's own arguments; the script switches and their values are
// taken out first, so "Pagoro job.pgr --no-gui /report" reads like "Pagoro job.pgr /report".
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace pagoro
