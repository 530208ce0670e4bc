/*
 * Holds the texts of installing and uninstalling as pairs of English and German, from which one is
 * picked by language. Some pairs become file or link names and are joined to a directory as they
 * stand, so they may hold no slash; others go into desktop entries or the MIME package through an
 * escaping function, and the rest are for dialogs. Placeholders are filled in when a text is
 * picked, so both languages of a pair need the same ones.
 */
#pragma once
// The names and messages of the installation and the uninstallation. The installation language
// decides which names are created; the uninstallation removes the names of both languages.

#include "text/TextCatalogue.h"

namespace pagoro::texts::install {

// Names in the two languages.
inline constexpr BilingualText FileTypeDescription{"Pagoro-config", "Pagoro-Konfiguration"};
// Only the label of the action: its key "configure" and the argument "/config" are fixed in
// programEntry, so a translation changes no behaviour.
inline constexpr BilingualText ConfigureVerb{"configure", "Konfigurieren"};
inline constexpr BilingualText ReportVerb{"show report", "Report anzeigen"};
// A file name in the configurations folder; the ending ".pgr" has to stay, since the MIME package
// recognises the type by "*.pgr". A later installation finds and updates the earlier file only
// under the same name.
inline constexpr BilingualText PictureConfiguration{"extract pictures.pgr", "Bilder extrahieren.pgr"};
inline constexpr BilingualText SiteConfiguration{"import site.pgr", "Seite importieren.pgr"};
// Before making the link, the installation removes symbolic links of both names, so a changed name
// would leave the old link on the desktop. InstallationComplete quotes both names and has to
// change with them.
inline constexpr BilingualText DesktopLink{"Pagoro Configurations", "Pagoro Konfigurationen"};
// The title differs by language but the name of the entry file does not, so installing again in
// the other language overwrites it.
inline constexpr BilingualText HelpTitle{"Pagoro-Help", "Pagoro-Hilfe"};
inline constexpr BilingualText UninstallItem{"uninstall Pagoro", "Pagoro deinstallieren"};
inline constexpr BilingualText UninstallEntry{"TORVALE's Pagoro uninstall", "TORVALE's Pagoro uninstall"};
// Configurations of older versions the uninstallation removes as well.
inline constexpr BilingualText MovieConfiguration{"extract movies.pgr", "Animationen extrahieren.pgr"};
// runInstallation writes neither of these two files; the names have to match what already lies on
// the disk, so their spelling must stay.
inline constexpr BilingualText SoundConfiguration{"extract sounds.pgr", "Sounds extrahieren.pgr"};
// The extra button of the results question.
inline constexpr BilingualText OpenButton{"open", "öffnen"};

// %1 the group name.
inline constexpr BilingualText UnableToCreateGroup{"Unable to create group %1",
                                                   "Die Gruppe %1 konnte nicht angelegt werden"};
inline constexpr BilingualText UnableToDeleteGroup{"Unable to delete Group %1",
                                                   "Die Gruppe %1 konnte nicht entfernt werden"};
// %1 the directory that holds a line break.
inline constexpr BilingualText UnusableDirectory{
    "Pagoro cannot be installed: the directory name\n\r%1\n\rholds a line break.",
    "Pagoro kann nicht installiert werden: der Verzeichnisname\n\r%1\n\renthält einen Zeilenumbruch."};

// Shown when no program for "html" is found; nothing is then stored under Browser and the
// installation goes on.
inline constexpr BilingualText NoBrowserFound{
    "Pagoro could not find a browser: the desktop names no program for web pages,\n\r"
    "and there is no sensible-browser or x-www-browser.\n\rMany functions will only work with an installed "
    "browser!\n\rInstall one, for example Chromium or Firefox, or name it in the Browser field.",
    "Pagoro hat keinen Browser gefunden: der Desktop nennt kein Programm für Webseiten,\n\r"
    "und es gibt weder sensible-browser noch x-www-browser.\n\rViele Funktionen von 'Pagoro' sind nur mit einem "
    "installierten Browser verfügbar!\n\rInstallieren Sie einen, zum Beispiel Chromium oder Firefox, oder "
    "geben Sie ihn im Feld Browser an."};

// Shown last, after the record is saved, also when menu entries or a browser were reported missing
// before.
inline constexpr BilingualText InstallationComplete{
    "Pagoro Installation complete!\n\r\n\rTo start the application - simply open the applications menu\n\r"
    "and click the icon 'Pagoro'...\n\rYou can also start already saved configurations in the\n\r"
    "folder of configurations which is connected with the link\n\r'Pagoro Configurations' on the Desktop.",
    "Pagoro Installation vollendet!\n\r\n\rUm das Programm zu starten, öffnen Sie das Anwendungsmenü\n\r"
    "und klicken auf das Programmsymbol 'Pagoro'...\n\rSie können auch voreingestellte Konfigurationen starten, "
    "welche\n\rim Ordner der Konfigurationen gespeichert sind. Dieser\n\rOrdner ist auch über die Verknüpfung "
    "'Pagoro Konfigurationen'\n\rauf dem Desktop zugänglich."};

// Announces the program files and the menu entry only; the download directory has its own two
// questions, DeleteResults and DeleteResultsSure.
inline constexpr BilingualText ReallyUninstall{
    "Really Un-Install Pagoro ?\n\rThis will delete the application files and\n\rerase the entry 'Pagoro' from "
    "the applications menu !",
    "Soll Pagoro wirklich de-installiert werden ?\n\rEs werden dabei die Programmdateien\n\rund der Eintrag "
    "'Pagoro' im Anwendungsmenü entfernt !"};

// %1 the default download directory.
inline constexpr BilingualText DeleteResults{
    "Delete standard-download-directory\n\r%1\n\rand all its contents ?",
    "Soll das Standard-Download-Verzeichnis\n\r%1\n\rund sein ganzer Inhalt gelöscht werden ?"};
inline constexpr BilingualText DeleteResultsSure{
    "Directory\n\r%1\n\rand all its contents will be deleted now!\n\rAre you sure ?",
    "Das Verzeichnis %1\n\rund sein ganzer Inhalt wird gelöscht!\n\rSind Sie sicher ?"};

// Of the three closing messages this one fits a program directory that goes completely, the next
// one a directory that stays for foreign entries, and the last one a directory left untouched with
// its program.
inline constexpr BilingualText UninstallationNearlyComplete{
    "Pagoro Un-Installation nearly complete!\n\rClose this dialog and wait a few seconds while the last file and "
    "the directory are deleted!",
    "Die De-Installation von TORVALE's Pagoro ist fast abgeschlossen.\n\rWenn Sie dieses Dialogfenster geschlossen "
    "haben, wird es noch ein\n\rpaar Sekunden dauern, während die letzten Dateien gelöscht werden."};
// %1 the program directory, %2 the entries that stay in it.
inline constexpr BilingualText UninstallationSharedDirectory{
    "Pagoro Un-Installation nearly complete!\n\rClose this dialog and wait a few seconds while Pagoro's last files "
    "are deleted!\n\rThe directory\n\r%1\n\rstays: it holds what Pagoro did not install there:\n\r%2",
    "Die De-Installation von TORVALE's Pagoro ist fast abgeschlossen.\n\rWenn Sie dieses Dialogfenster geschlossen "
    "haben, wird es noch ein\n\rpaar Sekunden dauern, während die letzten Dateien von Pagoro gelöscht werden.\n\r"
    "Das Verzeichnis\n\r%1\n\rbleibt: es enthält, was Pagoro dort nicht installiert hat:\n\r%2"};
// %1 the program directory.
inline constexpr BilingualText UninstallationProgramStays{
    "Pagoro Un-Installation complete!\n\rThe program directory\n\r%1\n\rstays as it is, with the program: "
    "it is a build tree, or no installation put Pagoro there.",
    "Die De-Installation von TORVALE's Pagoro ist abgeschlossen.\n\rDas Programmverzeichnis\n\r%1\n\rbleibt, "
    "wie es ist, mit dem Programm: es ist ein Build-Verzeichnis, oder keine Installation hat Pagoro dorthin "
    "gelegt."};
// %1 the number of further entries.
inline constexpr BilingualText AndMoreEntries{"... and %1 more", "... und %1 weitere"};

}  // namespace pagoro::texts::install
