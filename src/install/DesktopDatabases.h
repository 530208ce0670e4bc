#pragma once
// The desktop's caches of MIME types and of the programs that open them are rebuilt after the
// installation and the uninstallation changed their sources, by the desktop's own tools, when they
// are present. Each runs on the directory given (the user's, below the XDG data home).

#include <string>

namespace pagoro {

// Runs `update-mime-database DIRECTORY`; false when the tool is missing or failed.
bool updateMimeDatabase(const std::string& mimeDirectory);

// Runs `update-desktop-database DIRECTORY`; false when the tool is missing or failed.
bool updateDesktopDatabase(const std::string& applicationsDirectory);

}  // namespace pagoro
