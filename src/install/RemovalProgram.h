#pragma once
// The removal program "pagoro-remove EXECUTABLE PROGRAMDIR delete": started by the
// uninstallation from a copy outside the program directory, it waits until no process runs the
// executable any more (Pagoro has ended), then deletes Pagoro's own files there and the program
// directory when nothing else is left in it or the setup made it for Pagoro alone
// (ProgramFiles.h), and finally its own copy.

#include <chrono>
#include <string>
#include <variant>
#include <vector>

namespace pagoro {

struct RemovalRequest {
    std::string executable;  // absolute, directly inside programDir
    std::string programDir;  // canonical, without trailing "/"
};

// The request of the arguments (without the program name), or why they are refused: three
// arguments, the last one "delete"; an existing absolute directory, with the executable directly
// inside it, that is none of the root, the directories right below it, the home directory and
// those holding it, the system's trees (/usr, /etc, /var ...) and a build tree.
std::variant<RemovalRequest, std::string> readRemovalArguments(const std::vector<std::string>& arguments);

// Whether a process of the user runs the executable (also one deleted since it started).
bool programRunning(const std::string& executable);

// Waits until no process runs the executable, at most for the limit; true when none does.
bool waitUntilEnded(const std::string& executable, std::chrono::milliseconds limit,
                    std::chrono::milliseconds step = std::chrono::milliseconds(100));

// The whole program: 0 when Pagoro's files are gone (the directory too, unless other programs'
// files keep it), 1 when one could not be deleted or the program kept running, 2 for arguments refused (the reason on standard error). ownExecutable is the
// running copy: it goes afterwards, with its directory, when that is one the uninstallation made
// ("pagoro-remove-" and six characters).
int runRemovalProgram(const std::vector<std::string>& arguments, const std::string& ownExecutable,
                      std::chrono::milliseconds limit = std::chrono::minutes(2));

}  // namespace pagoro
