#pragma once
// The modes "/install", "/installger" and "/uninstall": Pagoro registers itself with the desktop
// (menu entries, the ".pgr" file type with its verbs, the uninstall entry, the folder of ready
// configurations with a link on the desktop, the template, the browser) and removes all of it
// again. Both end the program; nothing of a normal run is loaded.

#include <functional>
#include <string>

#include "platform/Dialogs.h"
#include "platform/Shell.h"

namespace pagoro {

struct InstallContext {
    Dialogs& dialogs;
    Shell& shell;
    // 'g' German, anything else English: the names created and the language of the messages.
    char language = 'e';
    // The installed program: its directory (with a trailing "/") and its executable.
    std::string programDir;
    std::string executable;
    // The program the desktop opens files of the extension with ("html"), empty when none.
    std::function<std::string(const std::string& extension)> associatedProgram;
};

// The installation: menu entries, configurations folder (shown), the two ready configurations,
// the desktop link, the ".pgr" type with its handler and the template, the uninstall entry, the
// language (German) and the browser in the user store, the final message. Everything written is
// added to the installation record. The exit status: 0, or 1 when the directories cannot be used.
int runInstallation(InstallContext& context);

// The uninstallation, after the question: everything the installation record names, the user
// store, the files Pagoro keeps in its data directory, the ready configurations of every language,
// on request the default download directory; then the removal program is started to delete the
// program directory once Pagoro has ended. The exit status: 0 (also when the user declined).
int runUninstallation(InstallContext& context);

}  // namespace pagoro
