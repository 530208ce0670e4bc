#include "app/StartupProcedure.h"

#include "config/IniFile.h"
#include "config/LoadConfiguration.h"
#include "platform/DiskSpace.h"
#include "platform/Environment.h"
#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"

namespace pagoro {

StartupStep loadConfigurationForRun(const CommandLine& line, SessionState& state, ConfigSettings& settings,
                                    UserStore& store, FileTypes& fileTypes, Dialogs& dialogs,
                                    const StartupHooks& hooks) {
    loadUserSettings(settings, store);
    const char language = settings.languageFlag();
    state.ProgramDir = ProgramDir();
    fileTypes.load(language, store);

    state.ConfigFileName = line.configurationFile.empty() ? state.ProgramDir + "default.pgr" : line.configurationFile;
    const std::string configName = fileNamePart(state.ConfigFileName);
    if (asciiLower(configName) != "default.pgr" && hooks.captionChanged)
        hooks.captionChanged(configName, configName + " - Pagoro");

    const IniFile configuration(state.ConfigFileName);
    loadConfiguration(settings, configuration, store);

    if (line.configSwitch) {
        state.StartedForConfiguration = true;
        if (hooks.showConfigurationWindow) hooks.showConfigurationWindow();
    }

    if (settings.text(Setting::Dir).empty()) {
        if (line.reportSwitch) {
            dialogs.ShowMessageDialog(pick(texts::ReportWithoutDirectory, language), MessageKind::Warning, language,
                                      mbOK);
            return StartupStep::EndProgram;
        }
        if (!state.StartedForConfiguration) {
            if (hooks.showDirectoryPage) hooks.showDirectoryPage();
            if (dialogs.ShowMessageDialog(pick(texts::DownloadDirQuestion, language, {configName}),
                                          MessageKind::Information, language, mbOK | mbCancel) == DialogResult::OK)
                settings.setText(Setting::Dir, state.ProgramDir + "results/" + configName + "/");
            state.StartedForConfiguration = true;
        }
    }

    std::string directory = settings.text(Setting::Dir);
    if (!directory.empty() && directory.back() != '/') settings.setText(Setting::Dir, directory += "/");
    state.DownloadDir = directory;
    if (!state.DownloadDir.empty()) {
        const std::int64_t free = FreeOnDisk(state.DownloadDir);
        if (free >= 0 && free < LowDiskSpaceLimit)
            dialogs.ShowMessageDialog(pick(texts::LowDiskSpace, language), MessageKind::Warning, language, mbOK);
    } else {
        state.DownloadDir = state.ProgramDir + "results/" + configName + "/";
    }

    fileTypes.applySelection(configuration.readString(ConfigSection, "types", ""));
    return StartupStep::Continue;
}

}  // namespace pagoro
