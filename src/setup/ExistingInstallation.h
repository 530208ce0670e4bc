#pragma once
// An earlier installation is known by the desktop entry the installation mode writes for the
// program ("pagoro.desktop" of the applications directory): its Exec line names the installed
// program.

#include <optional>
#include <string>
#include <string_view>

namespace pagoro {

// The first argument of an Exec value of a desktop entry (string escapes and quoting undone);
// empty when there is none.
std::string firstExecArgument(std::string_view exec);

// The program the desktop entry file starts (its Exec key in the group "Desktop Entry"); empty
// when the file or the key is missing.
std::string programOfDesktopEntry(const std::string& desktopEntryFile);

// The directory (without trailing "/") of the program named by the program's desktop entry in the
// applications directory, when that program exists as a file.
std::optional<std::string> existingInstallationDir(const std::string& applicationsDir);

}  // namespace pagoro
