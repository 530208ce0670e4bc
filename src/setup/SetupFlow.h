#pragma once
// The installer's run after the language choice: welcome, licence, the installation directory
// (an earlier installation, else the question with its checks), the payload copied and expanded
// into it, and finally Pagoro started in its installation mode, which registers it with the
// desktop. Everything the user is asked goes through Dialogs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace pagoro {

// The installed program, started with "/install" or "/installger".
inline constexpr const char* InstalledProgramName = "Pagoro";
// Below this many free bytes a directory is refused.
inline constexpr std::int64_t RequiredFreeBytes = 1000000;

struct SetupContext {
    Dialogs& dialogs;
    char language = 'e';  // 'g' German
    std::string installerFile;  // the installer's own file, which carries the payload
    std::string programsDir;    // the proposed place of "Pagoro/" (without trailing "/")
    std::string applicationsDir;  // where the desktop entries lie (with trailing "/")
    // Starts the program detached; nothing on success, else the reason.
    std::function<std::optional<std::string>(const std::string& program, const std::vector<std::string>& arguments)>
        startProgram;
    // Busy cursor on and off.
    std::function<void(bool)> busy;
};

struct SetupOutcome {
    int status = 1;              // 0 installed and Pagoro started
    std::string installedDir;    // without trailing "/", empty when nothing was installed
    bool existingInstallation = false;
    std::string damage;          // why the installer file was refused as damaged
};

SetupOutcome runSetup(SetupContext& context);

// The place the installer proposes: ~/.local/opt.
std::string defaultProgramsDir();

// Starts the program detached (QProcess, never a shell): nothing on success, else the reason.
std::optional<std::string> startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace pagoro
