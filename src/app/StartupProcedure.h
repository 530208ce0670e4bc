#pragma once
// The start of a run, shared by the windows and the headless mode: the configuration file is
// chosen and loaded, the download directory settled (asking for one when none is set), the
// file types read. What the windows do at the same points comes through the hooks.

#include <functional>
#include <string>

#include "app/CommandLine.h"
#include "app/SessionState.h"
#include "config/ConfigSettings.h"
#include "config/FileTypes.h"
#include "config/UserStore.h"
#include "platform/Dialogs.h"

namespace pagoro {

struct StartupHooks {
    // The main window's caption and the application title follow the configuration file.
    std::function<void(const std::string& caption, const std::string& title)> captionChanged;
    // The configuration window shown centred on its page "save", the directory field focused.
    std::function<void()> showDirectoryPage;
    // "/config": the configuration window placed under the main window and shown.
    std::function<void()> showConfigurationWindow;
    // A key of the configuration's [config] section that no setting reads; once per key.
    std::function<void(const std::string& configFileName, const std::string& key)> unknownKey;
    // A note that asks nothing (a relative download directory and where it is taken from).
    std::function<void(const std::string& text)> note;
};

// EndProgram: the report mode found no download directory; MissingConfiguration: the configuration
// named on the command line does not exist and is not created; UnusableDirectory: the download
// directory is too long, a file, or cannot be created or written (said in a message).
enum class StartupStep { Continue, EndProgram, MissingConfiguration, UnusableDirectory };

// Steps up to the file types: language and browser, configuration file and title, settings,
// the directory rules with their questions and the low-space warning, the file type selection.
// A relative download directory is taken relative to the configuration file's directory; unless
// the run was started for configuring, the directory is created and checked, and one that cannot
// be used ends the run before anything is loaded.
// The default configuration and download directories lie in the user's data directory; on the
// first start (no default.pgr yet) the download directory accepted in the question is kept in a
// new default.pgr.
// A configuration named on the command line that does not exist ends the headless mode; the
// windows ask whether to create it with the default settings.
// EndProgram when the report mode has no directory to report on.
StartupStep loadConfigurationForRun(const CommandLine& line, SessionState& state, ConfigSettings& settings,
                                    UserStore& store, FileTypes& fileTypes, Dialogs& dialogs,
                                    const StartupHooks& hooks);

// The smallest free space that gives no warning.
inline constexpr std::int64_t LowDiskSpaceLimit = 5'227'520;

}  // namespace pagoro
