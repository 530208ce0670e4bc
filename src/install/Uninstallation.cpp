#include <stdlib.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>

#include "config/UserStore.h"
#include "install/DesktopDatabases.h"
#include "install/InstallPlaces.h"
#include "install/InstallRecord.h"
#include "install/InstallTexts.h"
#include "install/Installation.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

bool inDirectory(const std::string& path, const std::string& directory) {
    return path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0;
}

// Removes a file or link; a directory of that name is never touched. False when something of the
// name is still there.
bool removeFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return true;
    if (fs::is_directory(status)) return false;
    return fs::remove(path, error) && !error;
}

// Whether the directory holds nothing but the named files.
bool holdsOnly(const std::string& directory, std::initializer_list<std::string_view> names) {
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (std::find(names.begin(), names.end(), name) == names.end()) return false;
    }
    return !error;
}

bool recordedDirectory(const InstallRecord& record, const std::string& directory) {
    const auto& directories = record.directories();
    return std::find(directories.begin(), directories.end(), directory) != directories.end();
}

// The desktop's caches follow the removed entries. A directory the installation created that
// holds nothing but what the tools generated from Pagoro's files goes with its cache.
void updateDatabases(const InstallRecord& record, const InstallPlaces& places) {
    std::error_code error;
    if (recordedDirectory(record, places.mimeDatabase) && holdsOnly(places.mimePackages, {}))
        fs::remove_all(places.mimeDatabase, error);
    else if (fs::is_directory(places.mimePackages, error))
        updateMimeDatabase(places.mimeDatabase);
    if (recordedDirectory(record, places.applications) && holdsOnly(places.applications, {"mimeinfo.cache"}))
        removeFile(places.applications + "mimeinfo.cache");
    else if (fs::is_directory(places.applications, error))
        updateDesktopDatabase(places.applications);
}

// The files Pagoro writes into its data directory while it runs: the default configuration, the
// group log and its pages.
void removeDataFiles(const std::string& dataDir) {
    removeFile(dataDir + "default.pgr");
    std::error_code error;
    std::vector<std::string> found;
    for (fs::directory_iterator entry(dataDir, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::string extension = asciiLower(getExtension(name));
        if ((extension == ".log" || extension == ".htm") && !entry->is_directory(error)) found.push_back(name);
    }
    for (const std::string& name : found) removeFile(dataDir + name);
}

// Where the copy of the removal program runs from: a new directory of its own in the temporary
// directory, or beside the program directory when that is the temporary directory itself. Empty
// when no copy could be made.
std::string copyRemovalProgram(const std::string& programDir) {
    std::string location = TempDir();
    const std::string program = ShortFilename(programDir);
    if (!program.empty() && ShortFilename(location) == program)
        location = withTrailingSlash(fs::path(program.substr(0, program.size() - 1)).parent_path().string());
    std::string pattern = location + "pagoro-remove-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    const std::string copy = pattern + "/" + RemovalProgramName;
    std::error_code error;
    fs::copy_file(programDir + RemovalProgramName, copy, error);
    if (error) {
        fs::remove(pattern, error);
        return {};
    }
    return copy;
}

void removeCopy(const std::string& copy) {
    std::error_code error;
    fs::remove(copy, error);
    fs::remove(fs::path(copy).parent_path(), error);
}

}  // namespace

int runUninstallation(InstallContext& context) {
    const char language = context.language;
    Dialogs& dialogs = context.dialogs;
    if (dialogs.ShowMessageDialog(pick(texts::install::ReallyUninstall, language), MessageKind::Warning, language,
                                  mbOK | mbCancel) != DialogResult::OK)
        return 0;
    const InstallPlaces places = InstallPlaces::current();
    const InstallRecord record = InstallRecord::read(places.record);

    // The menu entries first, then everything else the installation wrote.
    bool entriesRemoved = true;
    for (const std::string& file : record.files())
        if (inDirectory(file, places.applications)) entriesRemoved = removeFile(file) && entriesRemoved;
    if (!entriesRemoved)
        dialogs.ShowMessageDialog(pick(texts::install::UnableToDeleteGroup, language, {GroupName}),
                                  MessageKind::Information, language, mbOK);
    for (const std::string& file : record.files()) removeFile(file);

    // The settings shared by all configurations.
    removeFile(UserStore().path());

    // The program directory goes only where an installation put the program: a program started
    // from elsewhere (a build tree) keeps its directory.
    const std::string program = ShortFilename(context.programDir);
    const bool installedHere = !program.empty() && ShortFilename(record.programDir()) == program;
    const std::string removal = installedHere ? copyRemovalProgram(context.programDir) : std::string();

    removeDataFiles(places.dataDir);
    for (const BilingualText* name : {&texts::install::PictureConfiguration, &texts::install::SiteConfiguration,
                                      &texts::install::MovieConfiguration, &texts::install::SoundConfiguration})
        for (const char flag : {'e', 'g'}) removeFile(places.configurations + pick(*name, flag));
    std::error_code error;
    fs::remove(places.configurations, error);  // only when empty
    updateDatabases(record, places);

    if (fs::is_directory(places.results, error)) {
        const std::string results = places.results;
        dialogs.options.ExtraButtonCaption = pick(texts::install::OpenButton, language);
        dialogs.options.OnExtraButton = [&context, results] { context.shell.openDirectory(results); };
        if (dialogs.ShowMessageDialog(pick(texts::install::DeleteResults, language, {results}),
                                      MessageKind::Confirmation, language, mbYes | mbNo) == DialogResult::Yes &&
            dialogs.ShowMessageDialog(pick(texts::install::DeleteResultsSure, language, {results}),
                                      MessageKind::Warning, language, mbYes | mbCancel) == DialogResult::Yes)
            fs::remove_all(results, error);
    }

    // The record goes last, then the directories the installation created, innermost first, as far
    // as they are empty; Pagoro's own data and settings directories likewise.
    removeFile(places.record);
    const auto& directories = record.directories();
    for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory)
        if (fs::is_directory(fs::symlink_status(*directory, error))) fs::remove(*directory, error);
    for (const std::string& own : {places.dataDir, places.userStoreDir})
        if (fs::is_directory(fs::symlink_status(own, error))) fs::remove(own, error);

    dialogs.ShowMessageDialog(pick(texts::install::UninstallationNearlyComplete, language), MessageKind::Confirmation,
                              language, mbOK);
    if (!removal.empty()) {
        const std::string executable = ShortFilename(context.executable);
        const QStringList arguments{QString::fromStdString(executable.empty() ? context.executable : executable),
                                    QString::fromStdString(program.substr(0, program.size() - 1)),
                                    QStringLiteral("delete")};
        if (!QProcess::startDetached(QString::fromStdString(removal), arguments)) removeCopy(removal);
    }
    return 0;
}

}  // namespace pagoro
