/*
 * Turns the settings model into key and value text for a configuration file, and compares the
 * model with such a file later. The two key tables drive the interactive save, the comparison and
 * the writing of a new file alike, so a key added to a table reaches all three. The interactive
 * save asks its questions first, then writes the configuration file, and last the user store. The
 * comparison goes the other way: it loads the file into a second model and compares stored texts,
 * and the question at closing builds on it.
 */
#include "config/SaveConfiguration.h"

#include <array>
#include <filesystem>
#include <utility>

#include "config/LoadConfiguration.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"

namespace pagoro {
namespace {

using S = Setting;

// The [config] keys in the order they are written; ShowReport stands twice and one key keeps
// its old spelling, as existing files have them.
constexpr std::array<std::pair<Setting, std::string_view>, 39> WrittenKeys{{
    {S::SaveDateDir, "SaveDateDir"},     {S::AdressAsReferer, "AdressAsReferer"},
    {S::AutoClose, "AutoClose"},         {S::CgiToHTML, "CgiToHTML"},
    {S::SameServer, "SameServer"},       {S::LoadThumbs, "LoadThumbs"},
    {S::Level, "Level"},                 {S::ZeroLevelHTMLs, "ZeroLevelHTMLs"},
    {S::SaveAborteds, "SaveAborteds"},   {S::CheckModified, "CheckModified"},
    {S::ShowReport, "ShowReport"},       {S::ShowDir, "ShowDir"},
    {S::UsePassword, "UsePassword"},     {S::Overwrite, "Overwrite"},
    {S::SaveBroken, "SaveBroken"},       {S::LittleGIFs, "LittleGIFs"},
    {S::TryAgain, "TryAgain"},           {S::Connections, "Connections"},
    {S::FTPTryAgain, "FTPTryAgain"},     {S::FTPRestTime, "FTPRestTime"},
    {S::Dir, "Dir"},                     {S::LoadFromNet, "LoadFromNet"},
    {S::BrowserImport, "BrowserImport"}, {S::FinishedBeep, "FinishedBeep"},
    {S::ReportFrame, "ReportFrame"},     {S::ShowReport, "ShowReport"},
    {S::ColBack, "ColBack"},             {S::ColText, "ColText"},
    {S::ColLink, "ColLink"},             {S::ColALink, "ColALink"},
    {S::ColVLink, "ColVlink"},           {S::Group, "Group"},
    {S::SlideShowInterval, "SlideShowInterval"}, {S::SlideShow, "SlideShow"},
    {S::SlideShowThumbs, "SlideShowThumbs"},     {S::SlideShowNewWindow, "SlideShowNewWindow"},
    {S::ReportFontSize, "ReportFontSize"},       {S::Cache, "Cache"},
    {S::SavePos, "SavePos"},
}};

// Written after the file types, in this order.
constexpr std::array<std::pair<Setting, std::string_view>, 22> LaterKeys{{
    {S::AviodCgiBin, "AviodCgiBin"},
    {S::CompleteCopy, "CompleteCopy"},
    {S::ObeyRobots, "ObeyRobots"},
    {S::RequisitesAnyServer, "RequisitesAnyServer"},
    {S::MaxScanSize, "MaxScanSize"},
    {S::MaxFileSize, "MaxFileSize"},
    {S::StallLimit, "StallLimit"},
    {S::Http10, "Http10"},
    {S::CACertificates, "CACertificates"},
    {S::FtpPassive, "FtpPassive"},
    {S::UserAgent, "UserAgent"},
    {S::IncludeAddresses, "IncludeAddresses"},
    {S::ExcludeAddresses, "ExcludeAddresses"},
    {S::ServerConnections, "ServerConnections"},
    {S::RequestDelay, "RequestDelay"},
    {S::CookieFile, "CookieFile"},
    {S::ArchiveCopy, "ArchiveCopy"},
    {S::ArchiveMaxSize, "ArchiveMaxSize"},
    {S::RenderPages, "RenderPages"},
    {S::RenderWait, "RenderWait"},
    {S::WholeSite, "WholeSite"},
    {S::RenderInBrowser, "RenderInBrowser"},
}};

// Handled as a group: the save writes all five to the configuration or deletes all five from it.
// Their key names come from specOf, so they need no key column here.
constexpr std::array ProxySettings{S::Proxies, S::HTTPProxy, S::HTTPProxyPort, S::FTPProxy, S::FTPProxyPort};

// An empty path counts as missing. So does a path that cannot be examined, because the error_code
// overload of exists returns false on an error instead of throwing.
bool fileExists(const std::string& path) {
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(path, ignored);
}

}  // namespace

// Works in three stages: questions, configuration file, user store. Cancelled can only come from
// the first stage, before any file is written. Settings may already differ by then, since an
// accepted download directory stays in the model even when the file dialog is cancelled
// afterwards.
SaveResult SaveCfgClick(ConfigSettings& settings, FileTypes& fileTypes, UserStore& store, Dialogs& dialogs,
                        std::string& ConfigFileName, const std::string& DataDir, const SaveCfgHooks& hooks) {
    const char language = settings.languageFlag();
    const auto ask = [&](const std::string& text, MessageKind kind, unsigned buttons) {
        return dialogs.ShowMessageDialog(text, kind, language, buttons);
    };

    if (settings.text(S::Dir).empty()) {
        if (hooks.showDirectoryField) hooks.showDirectoryField();
        // DataDir is joined without a separator, so it has to end in "/" itself. The proposal ends
        // in "/" too.
        const std::string proposed = DataDir + "results/" + fileNamePart(ConfigFileName) + "/";
        if (ask(pick(texts::DownloadDirQuestion, language, {proposed}), MessageKind::Information,
                mbOK | mbCancel) != DialogResult::OK)
            return SaveResult::Cancelled;
        settings.setText(S::Dir, proposed);
    }
    // Calling back() needs a text that is not empty, which the block above ensures: Dir either had
    // a value or has just received the proposal. A value such as "/data/pics" becomes
    // "/data/pics/".
    if (settings.text(S::Dir).back() != '/') settings.setText(S::Dir, settings.text(S::Dir) + "/");

    const auto chosen = dialogs.chooseSaveFile({pick(texts::SaveConfigTitle, language), ConfigFileName, "pgr",
                                                pick(texts::SaveConfigFilter, language)});
    if (!chosen || chosen->empty()) return SaveResult::Cancelled;
    std::string file = *chosen;

    if (fileExists(file) && ShortFilename(file) != ShortFilename(ConfigFileName) &&
        ask(pick(texts::ReallyOverwriteFile, language, {file}), MessageKind::Warning, mbOK | mbCancel) !=
            DialogResult::OK)
        return SaveResult::Cancelled;

    const std::string directory = directoryPart(file);
    // A bare file name has no directory part, and then there is nothing to create. Otherwise the
    // missing directory must be made before the save further down. If that fails, ConfigFileName
    // and the user store are still untouched.
    if (!fileExists(file) && !directory.empty() && !fileExists(directory)) {
        if (ask(pick(texts::CreateMissingConfigDirectory, language, {file}), MessageKind::Confirmation,
                mbYes | mbNo) != DialogResult::Yes)
            return SaveResult::Cancelled;
        if (!forceDirectories(directory)) {
            ask(pick(texts::DirectoryNotCreated, language, {directory}), MessageKind::Error, mbOK);
            return SaveResult::Failed;
        }
    }
    if (file.find(".pgr") == std::string::npos) file += ".pgr";

    // Constructed from the path, so the keys already in an existing file are carried over. That is
    // why values that no longer apply are deleted explicitly below instead of just not being
    // written.
    IniFile configuration(file);
    for (const auto& [setting, key] : WrittenKeys) configuration.writeString(ConfigSection, key, settings.storedText(setting));
    // Without SavePos, or without a hook to ask for the geometry, the three keys are removed so
    // that a place stored by an earlier save does not come back at the next load.
    if (settings.boolean(S::SavePos) && hooks.mainWindowGeometry) {
        const WindowGeometry geometry = hooks.mainWindowGeometry();
        configuration.writeString(ConfigSection, "width", std::to_string(geometry.width));
        configuration.writeString(ConfigSection, "top", std::to_string(geometry.top));
        configuration.writeString(ConfigSection, "left", std::to_string(geometry.left));
    } else {
        for (const char* key : {"width", "top", "left"}) configuration.deleteKey(ConfigSection, key);
    }
    // Only the selection goes into the configuration; the list of types itself is saved to the
    // user store further down.
    configuration.writeString(ConfigSection, "types", fileTypes.selectionText());
    for (const auto& [setting, key] : LaterKeys)
        configuration.writeString(ConfigSection, key, settings.storedText(setting));
    if (hooks.writePermanentList) hooks.writePermanentList(configuration);

    // Read once, because it steers two places that must agree: the proxy values go either into the
    // configuration here or into the user store below. Deleting the keys in the second case lets
    // loadConfiguration fall back to the main proxy settings, which then hold the same values.
    const bool proxiesInConfiguration = settings.proxyStore().saveSpecialChecked;
    for (Setting setting : ProxySettings) {
        if (proxiesInConfiguration)
            configuration.writeString(ConfigSection, specOf(setting).key, settings.storedText(setting));
        else
            configuration.deleteKey(ConfigSection, specOf(setting).key);
    }

    // The configuration file first: when it cannot be written, nothing else changes either.
    std::string error;
    if (!configuration.save(&error)) {
        ask(pick(texts::FileNotWritten, language, {file, error}), MessageKind::Error, mbOK);
        return SaveResult::Failed;
    }
    // From here on the new file is the one in use. A Failed returned later concerns the user store
    // alone and does not take this step back.
    ConfigFileName = file;
    if (hooks.configurationFileChanged) hooks.configurationFileChanged(file);

    // The && chain stops at the first failure, so error keeps the reason of that failure and is
    // not overwritten by a later write.
    bool storeWritten = fileTypes.save(store, &error) &&
                        store.write(UserStore::ConfigSection, "Browser", settings.text(S::Browser), &error) &&
                        store.write(UserStore::ConfigSection, "BrowserDebugAddress",
                                    settings.text(S::BrowserDebugAddress), &error) &&
                        store.write(UserStore::ConfigSection, "Language", std::string(1, language), &error);
    // The configuration now holds its own proxy values, so the main ones stay as they are in the
    // user store. Only the two flags change: saving special values is disabled and loading the
    // main ones is enabled.
    if (proxiesInConfiguration) {
        ProxyStoreState state = settings.proxyStore();
        state.saveSpecialEnabled = false;
        state.loadMainEnabled = true;
        settings.setProxyStore(state);
    } else {
        // Testing storeWritten first skips the remaining writes after any earlier failure,
        // including one in the chain above.
        for (Setting setting : ProxySettings)
            storeWritten = storeWritten && store.write(UserStore::ConfigSection, specOf(setting).key,
                                                       settings.storedText(setting), &error);
    }
    if (!storeWritten) {
        ask(pick(texts::FileNotWritten, language, {store.path(), error}), MessageKind::Error, mbOK);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

// Both sides are compared as storedText after loading, not as raw file text. A file with Level=9
// is read as 3, the end of its range, and so equals a model that holds 3.
bool configurationChanged(const ConfigSettings& settings, const FileTypes& fileTypes, const UserStore& store,
                          const std::string& ConfigFileName) {
    if (!fileExists(ConfigFileName)) return true;
    const IniFile configuration(ConfigFileName);
    // The file as the start-up reads it, so a key it lacks counts as its default.
    ConfigSettings saved;
    // The store is needed for the proxy rule: when the file has no proxy values, the proxy
    // comparison below runs against the main settings of the user store.
    loadConfiguration(saved, configuration, store);
    const auto differs = [&](Setting setting) { return saved.storedText(setting) != settings.storedText(setting); };
    for (const auto& [setting, key] : WrittenKeys)
        if (differs(setting)) return true;
    for (const auto& [setting, key] : LaterKeys)
        if (differs(setting)) return true;
    for (Setting setting : ProxySettings)
        if (differs(setting)) return true;
    // The file types as the start-up makes them: the user's list, then the file's selection.
    FileTypes savedTypes;
    savedTypes.load(settings.languageFlag(), store);
    savedTypes.applySelection(configuration.readString(ConfigSection, "types", ""));
    // Compares selections only, so an edit to the list that leaves selectionText the same does not
    // count as a change.
    return savedTypes.selectionText() != fileTypes.selectionText();
}

// Without a configuration name there is nothing to compare, and the close goes on without a
// question.
bool SaveChangesQuery(const ConfigSettings& settings, const FileTypes& fileTypes, const UserStore& store,
                      Dialogs& dialogs, const std::string& ConfigFileName, const std::function<SaveResult()>& save) {
    if (ConfigFileName.empty() || !configurationChanged(settings, fileTypes, store, ConfigFileName)) return true;
    const char language = settings.languageFlag();
    switch (dialogs.ShowMessageDialog(pick(texts::SaveChangesQuestion, language, {fileNamePart(ConfigFileName)}),
                                      MessageKind::Confirmation, language, mbYes | mbNo | mbCancel)) {
        case DialogResult::Yes:
            // An empty save function counts as not saved and stops the close, so the changes are
            // not dropped after a Yes.
            return save && save() == SaveResult::Saved;
        case DialogResult::No:
            return true;
        // Covers Cancel and every other result of the dialog, so only an explicit No discards the
        // changes.
        default:
            return false;
    }
}

// Shows no dialogs and leaves the user store alone, so the caller must report a failure. As no
// proxy keys are written, loading the result takes the main proxy settings.
bool writeNewConfiguration(const std::string& file, const ConfigSettings& settings, const FileTypes& fileTypes,
                           std::string* error) {
    // Begins with an empty IniFile, unlike the save above, which builds on the file's present
    // content.
    IniFile configuration;
    configuration.setPath(file);
    for (const auto& [setting, key] : WrittenKeys)
        configuration.writeString(ConfigSection, key, settings.storedText(setting));
    configuration.writeString(ConfigSection, "types", fileTypes.selectionText());
    for (const auto& [setting, key] : LaterKeys)
        configuration.writeString(ConfigSection, key, settings.storedText(setting));
    const std::string directory = directoryPart(file);
    // The directory has to exist before save can create the file in it. An error pointer may be
    // null, hence the check before it is filled.
    if (!directory.empty() && !forceDirectories(directory)) {
        if (error) *error = directory + ": the directory could not be created";
        return false;
    }
    return configuration.save(error);
}

}  // namespace pagoro
