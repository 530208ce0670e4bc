#include "install/Installation.h"

#include <filesystem>

#include "config/IniFile.h"
#include "config/UserStore.h"
#include "install/DesktopDatabases.h"
#include "install/DesktopEntry.h"
#include "install/InstallPlaces.h"
#include "install/InstallRecord.h"
#include "install/InstallTexts.h"
#include "platform/AtomicFile.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// Desktop entries and the MIME package are read by other programs: LF line ends.
std::string programEntry(const InstallContext& context) {
    const char language = context.language;
    const std::vector<std::string> program{context.executable};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Pagoro\n"
           "Exec=" + execLine(program, "%f") + "\n"
           "Terminal=false\n"
           "Categories=Network;\n"
           "MimeType=" + std::string(ConfigurationMimeType) + ";\n"
           "Actions=configure;report;\n"
           "\n"
           "[Desktop Action configure]\n"
           "Name=" + desktopEntryString(pick(texts::install::ConfigureVerb, language)) + "\n"
           "Exec=" + execLine(program, "%f", {"/config"}) + "\n"
           "\n"
           "[Desktop Action report]\n"
           "Name=" + desktopEntryString(pick(texts::install::ReportVerb, language)) + "\n"
           "Exec=" + execLine(program, "%f", {"/report"}) + "\n";
}

std::string uninstallEntry(const InstallContext& context) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + desktopEntryString(pick(texts::install::UninstallItem, context.language)) + "\n"
           "Comment=" + desktopEntryString(pick(texts::install::UninstallEntry, context.language)) + "\n"
           "Exec=" + execLine({context.executable, "/uninstall"}) + "\n"
           "Terminal=false\n"
           "Categories=Network;\n";
}

std::string helpEntry(const InstallContext& context) {
    const std::string page = context.programDir + (context.language == 'g' ? "help/de/" : "help/en/") + "index.html";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + desktopEntryString(pick(texts::install::HelpTitle, context.language)) + "\n"
           "Exec=" + execLine({"xdg-open", page}) + "\n"
           "Terminal=false\n"
           "Categories=Network;\n";
}

std::string mimePackage(char language) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + std::string(ConfigurationMimeType) + "\">\n"
           "    <comment>" + xmlEscaped(pick(texts::install::FileTypeDescription, language)) + "</comment>\n"
           "    <glob pattern=\"*.pgr\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// A file written whole and recorded; false when it could not be written.
bool writeRecorded(InstallRecord& record, const std::string& path, std::string_view content) {
    record.addFile(path);
    return replaceFileAtomically(path, content, nullptr);
}

// A ready configuration: only the keys given, so every other setting follows the defaults. A
// configuration of an earlier installation keeps the user's other keys.
void writeConfiguration(InstallRecord& record, const std::string& path,
                        std::initializer_list<std::pair<const char*, const char*>> values) {
    IniFile configuration(path);
    for (const auto& [key, value] : values) configuration.writeString("config", key, value);
    record.addFile(path);
    configuration.save(nullptr);
}

// A name with a line break would end its line in the record and in the desktop entries.
std::string unusableDirectory(const InstallContext& context, const InstallPlaces& places) {
    for (const std::string* path : {&context.programDir, &context.executable, &places.applications, &places.dataDir,
                                    &places.userStoreDir, &places.desktop, &places.templates})
        if (path->find_first_of("\r\n") != std::string::npos) return *path;
    return {};
}

}  // namespace

int runInstallation(InstallContext& context) {
    const char language = context.language;
    Dialogs& dialogs = context.dialogs;
    const InstallPlaces places = InstallPlaces::current();
    if (const std::string unusable = unusableDirectory(context, places); !unusable.empty()) {
        dialogs.ShowMessageDialog(pick(texts::install::UnusableDirectory, language, {unusable}), MessageKind::Error,
                                  language, mbOK);
        return 1;
    }
    // A second installation adds to the record of the first. The record is kept after every step,
    // so an installation cut short is still removed by the uninstallation.
    InstallRecord record = InstallRecord::read(places.record);
    record.setProgramDir(context.programDir);
    record.createDirectories(places.dataDir);
    const auto keep = [&record, &places] { record.save(places.record); };

    // The menu entries: the program, its uninstallation, its help page.
    bool entriesWritten = record.createDirectories(places.applications);
    if (entriesWritten) {
        entriesWritten = writeRecorded(record, places.applications + ProgramEntryName, programEntry(context));
        entriesWritten = writeRecorded(record, places.applications + UninstallEntryName, uninstallEntry(context)) &&
                         entriesWritten;
        entriesWritten = writeRecorded(record, places.applications + HelpEntryName, helpEntry(context)) &&
                         entriesWritten;
    }
    keep();
    if (!entriesWritten)
        dialogs.ShowMessageDialog(pick(texts::install::UnableToCreateGroup, language, {GroupName}),
                                  MessageKind::Information, language, mbOK);

    // The folder of configurations, shown, with the two ready ones.
    if (record.createDirectories(places.configurations)) {
        context.shell.openDirectory(places.configurations);
        writeConfiguration(record, places.configurations + pick(texts::install::PictureConfiguration, language),
                           {{"types", "0"}, {"Level", "1"}, {"SlideShow", "1"}});
        writeConfiguration(record, places.configurations + pick(texts::install::SiteConfiguration, language),
                           {{"Level", "0"}});
    }
    keep();

    // The desktop link of the installation language replaces the links of earlier installations.
    // Only links go: a file or folder of the user's with such a name stays.
    std::error_code error;
    for (const char flag : {'e', 'g'}) {
        const std::string old = places.desktop + pick(texts::install::DesktopLink, flag);
        if (fs::is_symlink(old, error)) fs::remove(old, error);
    }
    const std::string link = places.desktop + pick(texts::install::DesktopLink, language);
    if (record.createDirectories(places.desktop) && !fs::exists(fs::symlink_status(link, error))) {
        fs::create_directory_symlink(withoutTrailingSlash(places.configurations), link, error);
        if (!error) record.addFile(link);
    }
    keep();

    // The ".pgr" type, opened by the program entry with its verbs, and the template.
    if (record.createDirectories(places.mimePackages))
        writeRecorded(record, places.mimePackages + MimePackageName, mimePackage(language));
    updateMimeDatabase(places.mimeDatabase);
    if (record.createDirectories(places.templates)) writeRecorded(record, places.templates + TemplateName, "");
    keep();
    if (entriesWritten) updateDesktopDatabase(places.applications);

    // The language and the browser, shared by all configurations.
    record.createDirectories(places.userStoreDir);
    UserStore store;
    if (language == 'g') store.write(UserStore::ConfigSection, "Language", "g");
    const std::string browser = context.associatedProgram ? context.associatedProgram("html") : std::string();
    if (!browser.empty())
        store.write(UserStore::ConfigSection, "Browser", browser);
    else
        dialogs.ShowMessageDialog(pick(texts::install::NoBrowserFound, language), MessageKind::Confirmation, language,
                                  mbOK);

    keep();
    dialogs.ShowMessageDialog(pick(texts::install::InstallationComplete, language), MessageKind::Message, language,
                              mbOK);
    return 0;
}

}  // namespace pagoro
