#pragma once
// Where the installation puts what it writes: the desktop entries of the applications menu, the
// MIME type package of ".pgr" files, the folder of ready configurations with its desktop link,
// the template, and the record of everything written. All follow the XDG directories of the
// environment in use.

#include <string>

namespace pagoro {

// The desktop entries: the program (also the handler of ".pgr" files with the verbs "configure"
// and "show report"), the uninstallation and the help page.
inline constexpr const char* ProgramEntryName = "pagoro.desktop";
inline constexpr const char* UninstallEntryName = "pagoro-uninstall.desktop";
inline constexpr const char* HelpEntryName = "pagoro-help.desktop";
// The MIME type of ".pgr" files and the package declaring it.
inline constexpr const char* ConfigurationMimeType = "application/x-pagoro-config";
inline constexpr const char* MimePackageName = "pagoro.xml";
// The empty configuration offered by "new document" of file managers.
inline constexpr const char* TemplateName = "new.pgr";
// The removal program beside Pagoro, which deletes the program directory once Pagoro has ended.
inline constexpr const char* RemovalProgramName = "pagoro-remove";
// The name the group of menu items had: it names the messages about them.
inline constexpr const char* GroupName = "Pagoro";

struct InstallPlaces {
    std::string applications;    // $XDG_DATA_HOME/applications/
    std::string mimeDatabase;    // $XDG_DATA_HOME/mime/
    std::string mimePackages;    // $XDG_DATA_HOME/mime/packages/
    std::string dataDir;         // $XDG_DATA_HOME/pagoro/
    std::string configurations;  // $XDG_DATA_HOME/pagoro/configurations/
    std::string results;         // $XDG_DATA_HOME/pagoro/results/
    std::string record;          // $XDG_DATA_HOME/pagoro/installation.lst
    std::string userStoreDir;    // $XDG_CONFIG_HOME/pagoro/
    std::string desktop;         // the desktop directory
    std::string templates;       // the templates directory

    // The places of the environment in use (directories with a trailing "/").
    static InstallPlaces current();
};

}  // namespace pagoro
