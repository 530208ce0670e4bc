/*
 * Settles the configuration file, the settings and the download directory of a run in one pass and
 * tells the caller through a StartupStep whether to go on. The user's own settings are loaded
 * first, the configuration file over the same settings object, and answers given in dialogs are
 * put in last. Paths and flags that outlive the start go into SessionState, while window work is
 * handed to hooks, which may be unset. A step that cannot be completed shows its message and
 * returns early, so the later fields of the state then keep their previous values.
 */
#include "app/StartupProcedure.h"

#include "app/DownloadDirCheck.h"
#include "app/SessionTexts.h"
#include "config/IniFile.h"
#include "config/LoadConfiguration.h"
#include "config/SaveConfiguration.h"
#include "platform/DiskSpace.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"

namespace pagoro {

StartupStep loadConfigurationForRun(const CommandLine& line, SessionState& state, ConfigSettings& settings,
                                    UserStore& store, FileTypes& fileTypes, Dialogs& dialogs,
                                    const StartupHooks& hooks) {
    // The language has to be known before the first message can be worded. It is taken once here,
    // so the messages below keep it even after the configuration has been loaded into the same
    // settings.
    loadUserSettings(settings, store);
    const char language = settings.languageFlag();
    state.ProgramDir = ProgramDir();
    state.DataDir = PagoroDataDir();
    fileTypes.load(language, store);

    state.ConfigFileName = line.configurationFile.empty() ? state.DataDir + "default.pgr" : line.configurationFile;
    const std::string configName = fileNamePart(state.ConfigFileName);
    const std::string proposedDir = state.DataDir + "results/" + configName + "/";
    // The comparison ignores case and looks at the file name alone, so a "Default.PGR" in another
    // directory leaves the caption as it is too. For "news.pgr" the caption is "news.pgr" and the
    // title "news.pgr - Pagoro".
    if (asciiLower(configName) != "default.pgr" && hooks.captionChanged)
        hooks.captionChanged(configName, configName + " - Pagoro");

    // A named configuration that is missing is most likely mistyped: running on the defaults
    // would fetch into a place the user never chose.
    bool createConfiguration = false;
    // A negative size stands for a file that is not there; an empty file has size 0 and is
    // accepted as a configuration.
    if (!line.configurationFile.empty() && sizeOfFile(state.ConfigFileName) < 0) {
        if (line.noGui) {
            dialogs.ShowMessageDialog(pick(texts::ConfigurationMissing, language, {state.ConfigFileName}),
                                      MessageKind::Error, language, mbOK);
            return StartupStep::MissingConfiguration;
        }
        if (dialogs.ShowMessageDialog(pick(texts::CreateMissingConfiguration, language,
                                           {state.ConfigFileName, proposedDir}),
                                      MessageKind::Confirmation, language, mbYes | mbNo) != DialogResult::Yes)
            return StartupStep::MissingConfiguration;
        // Only the wish is noted here. The file is written at the end, once the directory and the
        // file types that go into it are settled.
        createConfiguration = true;
    }

    const IniFile configuration(state.ConfigFileName);
    loadConfiguration(settings, configuration, store);
    if (hooks.unknownKey)
        for (const std::string& key : unknownConfigurationKeys(configuration))
            hooks.unknownKey(state.ConfigFileName, key);
    if (hooks.note)
        for (const ClampedValue& value : clampedConfigurationValues(configuration))
            hooks.note(pick(texts::session::ValueOutOfRange, language,
                            {value.key, std::to_string(value.stored), std::to_string(value.minimum),
                             std::to_string(value.maximum), std::to_string(value.used)}));
    // This has to follow loadConfiguration, so that loading cannot replace the directory the user
    // has just agreed to. It also makes the directory question below unnecessary.
    if (createConfiguration) settings.setText(Setting::Dir, proposedDir);
    bool firstStart = false;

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
        // With /config the flag is already set, so the question is skipped and the directory may
        // stay empty.
        if (!state.StartedForConfiguration) {
            if (hooks.showDirectoryPage) hooks.showDirectoryPage();
            if (dialogs.ShowMessageDialog(pick(texts::DownloadDirQuestion, language, {proposedDir}),
                                          MessageKind::Information, language, mbOK | mbCancel) == DialogResult::OK) {
                settings.setText(Setting::Dir, proposedDir);
                // The first start keeps the answer in a new default.pgr, so the next start (and the
                // report mode, which cannot ask) finds the directory.
                firstStart = line.configurationFile.empty() && sizeOfFile(state.ConfigFileName) < 0;
            }
            // Set after either answer: a run that had to ask for its directory counts as started
            // for configuring, even when the proposal was accepted.
            state.StartedForConfiguration = true;
        }
    }

    std::string directory = settings.text(Setting::Dir);
    if (!directory.empty()) {
        const std::string absolute = absoluteDownloadDir(directory, state.ConfigFileName);
        // The note needs both forms of the path, so it comes before the setting and the local copy
        // are overwritten with the absolute one.
        if (directory.front() != '/' && hooks.note)
            hooks.note(pick(texts::session::RelativeDownloadDir, language, {directory, state.ConfigFileName, absolute}));
        if (absolute != directory) settings.setText(Setting::Dir, directory = absolute);
        const bool cut = configuration.valueCut(ConfigSection, specOf(Setting::Dir).key);
        // With /config the check is left out, so a directory that cannot be used does not end the
        // run before it can be changed in the window.
        const DownloadDirFault fault = line.configSwitch ? DownloadDirFault::None : prepareDownloadDir(directory, cut);
        if (fault != DownloadDirFault::None) {
            const std::string reason = pick(faultReason(fault), language);
            dialogs.ShowMessageDialog(
                pick(texts::session::DownloadDirUnusable, language, {directory, state.ConfigFileName, reason}),
                MessageKind::Error, language, mbOK);
            return StartupStep::UnusableDirectory;
        }
    }
    state.DownloadDir = directory;
    if (!state.DownloadDir.empty()) {
        // A negative result gives no warning, as the free space is then unknown. The limit itself
        // counts as enough: 5,227,519 warns, 5,227,520 does not.
        const std::int64_t free = FreeOnDisk(state.DownloadDir);
        if (free >= 0 && free < LowDiskSpaceLimit)
            dialogs.ShowMessageDialog(pick(texts::LowDiskSpace, language), MessageKind::Warning, language, mbOK);
    } else {
        // Only the session falls back to the proposed directory; the setting stays empty, and the
        // directory is neither checked nor created here.
        state.DownloadDir = proposedDir;
    }

    // The selection must be applied before a new configuration is written, because
    // writeNewConfiguration takes the file types as well as the settings.
    fileTypes.applySelection(configuration.readString(ConfigSection, "types", ""));
    if (createConfiguration || firstStart) {
        std::string error;
        if (!writeNewConfiguration(state.ConfigFileName, settings, fileTypes, &error)) {
            dialogs.ShowMessageDialog(pick(texts::FileNotWritten, language, {state.ConfigFileName, error}),
                                      MessageKind::Error, language, mbOK);
            // Without default.pgr the run goes on all the same; a named file is needed.
            if (createConfiguration) return StartupStep::MissingConfiguration;
        }
    }
    return StartupStep::Continue;
}

}  // namespace pagoro
