#pragma once
// "Save CFG": writes the settings of the configuration window to a ".pgr" file of the user's
// choice, the shared values to the user store, and decides where the proxy values go.

#include <functional>
#include <optional>
#include <string>

#include "config/ConfigSettings.h"
#include "config/FileTypes.h"
#include "config/IniFile.h"
#include "config/UserStore.h"
#include "platform/Dialogs.h"

namespace pagoro {

struct WindowGeometry {
    int width = 0;
    int top = 0;
    int left = 0;
};

// What the save needs of the windows and of the other lists; each may be left empty.
struct SaveCfgHooks {
    // Show the configuration window on its page "save" with the directory field focused.
    std::function<void()> showDirectoryField;
    // The main window's place, stored while SavePos is set.
    std::function<WindowGeometry()> mainWindowGeometry;
    // Writes the [LoadPermanent] section of the permanent links list.
    std::function<void(IniFile&)> writePermanentList;
    // The configuration now in use is another file: caption and title follow it.
    std::function<void(const std::string& configFileName)> configurationFileChanged;
};

enum class SaveResult { Saved, Cancelled, Failed };

// ConfigFileName becomes the chosen file once it was written. Without a download directory the
// question proposes DataDir + "results/<configuration>/".
SaveResult SaveCfgClick(ConfigSettings& settings, FileTypes& fileTypes, UserStore& store, Dialogs& dialogs,
                        std::string& ConfigFileName, const std::string& DataDir, const SaveCfgHooks& hooks = {});

// True when "Save CFG" would write something else into the configuration file than it holds: a
// setting of its [config] section or the file types were changed since it was read or saved. The
// window's place and the permanent links do not count. A file that does not exist differs.
bool configurationChanged(const ConfigSettings& settings, const FileTypes& fileTypes, const UserStore& store,
                          const std::string& ConfigFileName);

// At the close of the windows: when the settings differ from the configuration file, asks
// "Save the changes to <name>.pgr?" with Yes, No and Cancel; Yes runs save (Save CFG). False when
// the close should stop: Cancel, or a save that was cancelled or failed.
bool SaveChangesQuery(const ConfigSettings& settings, const FileTypes& fileTypes, const UserStore& store,
                      Dialogs& dialogs, const std::string& ConfigFileName, const std::function<SaveResult()>& save);

// A configuration file that did not exist, written with the [config] keys that "Save CFG" writes
// (without window place, permanent links and proxies); its directory is created when missing.
// On failure *error names the file and the reason.
bool writeNewConfiguration(const std::string& file, const ConfigSettings& settings, const FileTypes& fileTypes,
                           std::string* error);

}  // namespace pagoro
