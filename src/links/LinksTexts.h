/*
 * Holds the wording of the permanent links dialogs as compile-time pairs, the English text first
 * and the German one second. A caller hands a pair to pick together with the configuration's
 * language flag and the values for its placeholder, as the run over the list does, and shows the
 * string it gets back. A "%1" has to stand in both halves of a pair, because the same values fill
 * whichever half is chosen. Line breaks inside the messages are written "\n\r".
 */
#pragma once
// The texts of the permanent links list, the link editor and the login dialog, in both languages.

#include "text/TextCatalogue.h"

namespace pagoro::texts::links {

// Processing the list.
inline constexpr BilingualText AllDeactivated{
    "There are %1 entries in the permanent loading list.\n\rHowever all of them were deactivated. To activate "
    "entries\n\rplease go to 'permanent links' in the 'Options'-menu.",
    "Es sind %1 Einträge in der Liste der permanent zu ladenden Dateien,\n\res wurden aber alle deaktiviert. Um "
    "Einträge zu aktivieren, gehen\n\r Sie auf das 'Optionen'-Menü auf den Eintrag 'permanente Links' !"};
// %1 counts the activated entries that are not empty, so it can be smaller than the list: with
// five entries, one deactivated and one still empty, the question says 3. It is shown with the
// checklist in which the user can still leave entries out.
inline constexpr BilingualText LoadActivatedNow{
    "There are %1 activated entries in the permanent loading list.\n\rLoad them now?",
    "Es stehen %1 aktivierte Einträge in der Liste der permanent zu \n\rladenden Dateien. Jetzt bearbeiten?"};
// %1 the number of entries, %2 their names.
inline constexpr BilingualText LoginUnreadable{
    "The saved password of %1 permanent link(s) could not be read: %2.\n\rThe value was changed, or the key file "
    "of your configuration directory is missing, unreadable or another one.\n\rThese entries are not loaded; "
    "please type in their password again in the link editor.",
    "Das gespeicherte Passwort von %1 permanenten Link(s) konnte nicht gelesen werden: %2.\n\rDer Wert wurde "
    "verändert, oder die Schlüsseldatei Ihres Konfigurationsverzeichnisses fehlt, ist unlesbar oder eine andere."
    "\n\rDiese Einträge werden nicht geladen; bitte geben Sie ihr Passwort im Link-Editor erneut ein."};
// Entries whose save directory is no absolute path (a configuration edited by hand): %1 their names.
inline constexpr BilingualText NoAbsoluteDirectory{
    "These permanent links are not loaded: their save directory is no absolute path: %1",
    "Diese permanenten Links werden nicht geladen, ihr Speicherverzeichnis ist kein absoluter Pfad: %1"};
// The section could not be written: %1 the file and the reason.
// %1: the key file.
inline constexpr BilingualText LoginNotProtected{
    "The password could not be protected: the key file \"%1\" cannot be read or made.\n\rThe entry was not "
    "saved; it would have lost its login.",
    "Das Passwort konnte nicht geschützt werden: die Schlüsseldatei \"%1\" kann nicht gelesen oder angelegt "
    "werden.\n\rDer Eintrag wurde nicht gesichert; er hätte seine Anmeldung verloren."};
// One placeholder carries the whole detail, so file and reason have to be joined into a single
// string before it is filled in.
inline constexpr BilingualText ListNotWritten{
    "The permanent links could not be written into the configuration file:\n\r%1",
    "Die permanenten Links konnten nicht in die Konfigurationsdatei geschrieben werden:\n\r%1"};

// The list window.
inline constexpr BilingualText WindowCaption{"Permanent Links", "Permanente Links"};
inline constexpr BilingualText UrlColumn{"URL", "URL"};
inline constexpr BilingualText DirectoryColumn{"directory", "Verzeichnis"};
inline constexpr BilingualText NameColumn{"name", "Name"};
inline constexpr BilingualText AddButton{"add", "Hinzufügen"};
inline constexpr BilingualText DeleteButton{"delete", "Löschen"};
inline constexpr BilingualText LoadButton{"load", "laden"};
inline constexpr BilingualText ActivatedBox{"activated", "aktiviert"};
// An entry just added is an empty line, with no address, directory or name of its own to show;
// this text and the next two are worded for those three columns.
inline constexpr BilingualText NewEntryRow{"newEntry", "Neuer Eintrag"};
inline constexpr BilingualText NewEntryDirectory{"dir", "dir"};
inline constexpr BilingualText NewEntryName{"name", "name"};
// The run over the list says nothing when the list window hands it no rows, so this message has to
// come from the window's side.
inline constexpr BilingualText NoEntriesChosen{"No entries choosen!", "Keine Einträge ausgewählt!"};
// Removing entries also writes the list to the configuration file at once, so the warning has to
// come before the removal.
inline constexpr BilingualText EntriesWillBeDeleted{"Choosen entries will be deleted!",
                                                    "Die gewählten Einträge werden gelöscht!"};

// The link editor: its captions.
inline constexpr BilingualText EditorCaption{"Properties", "Eigenschaften"};
inline constexpr BilingualText UrlLabel{"URL:", "URL:"};
inline constexpr BilingualText RefererLabel{"Reference URL", "Referenz URL:"};
inline constexpr BilingualText OpenButton{"Open", "öffnen"};
inline constexpr BilingualText TitleGroup{"Title", "Titel"};
inline constexpr BilingualText DownloadGroup{"Download", "Download"};
inline constexpr BilingualText AuthorizationGroup{"Authorization", "Autorisierung"};
inline constexpr BilingualText SaveGroup{"Save", "Speichern"};
inline constexpr BilingualText ModifiedBox{"Check for modification", "Veränderung überprüfen"};
inline constexpr BilingualText PostBox{"Use POST-method", "Methode POST"};
inline constexpr BilingualText ThumbsBox{"Load Thumbnails", "Vorschaubilder"};
inline constexpr BilingualText LevelLabel{"Follow Links to level", "max. Linktiefe"};
// Usable from level 1 on. The text shares a field with the level, behind a "|": level 2 with the
// text "news" is stored as "2|news".
inline constexpr BilingualText MustContainLabel{"..must contain string:", "..zwingend enth. Text:"};
inline constexpr BilingualText RangeGroup{"Content Range (Bytes)", "Bereich (Byte)"};
inline constexpr BilingualText FromLabel{"Begin:", "Start:"};
inline constexpr BilingualText RangeLabel{"Range:", "Bereich:"};
// Stored as a "-" in front of the start. A start typed as "-500" is turned into 500 with this box
// checked, and the stored range then begins with "-500".
inline constexpr BilingualText FromEndBox{"From end", "vom Ende"};
inline constexpr BilingualText UserLabel{"Username:", "Login:"};
inline constexpr BilingualText PasswordLabel{"Password:", "Passwort:"};
inline constexpr BilingualText DirectoryLabel{"Directory / Filename", "Verzeich./Dateiname:"};
// Has a meaning only for a directory template, one ending in "/"; a template that names a file
// leaves no place to put the date directory.
inline constexpr BilingualText DateDirBox{"+ Date-Dir", "+ Datums-Verzeichnis"};
inline constexpr BilingualText OverwriteBox{"Overwrite", "überschreiben"};
inline constexpr BilingualText SaveButton{"Save", "Sichern"};
inline constexpr BilingualText CancelButton{"Cancel", "Abbrechen"};

// The link editor: why it does not save.
inline constexpr BilingualText InvalidURL{"Invalid URL:\n\r'%1'", "Keine gültige URL:\n\r'%1'"};
// The name is more than a caption: the report uses it as the entry's title, and a page's import
// directory is named after it.
inline constexpr BilingualText NameMissing{"Please type in a name for the document to load!",
                                           "Bitte vergeben Sie einen Namen für die zu ladende Seite!"};
// A directory is an absolute path here.
inline constexpr BilingualText InvalidDirectory{"Invalid directory (an absolute path is needed):\n\r'%1'",
                                                "Kein gültiges Verzeichnis (ein absoluter Pfad wird benötigt):"
                                                "\n\r'%1'"};
// %1 the list of the entries it collides with.
inline constexpr BilingualText NamesNotDistinguishable{
    "Pagoro cannot distinguish the given filename from\n\ranother entry in the list exactly. This may cause\n\r"
    "complications when generating the Report.\n\rPlease change this or the other filename !%1",
    "Der gewählte Dateiname ist von einem anderen Eintrag der\n\rListe schlecht unterscheidbar, dies kann zu "
    "Komplikationen\n\rbei der Anzeige der Zusammenfassung führen!\n\rBitte verändern Sie diesen oder den "
    "betreffenden anderen\n\rDateinamen !%1"};
// Belongs to the check between the colliding file names and the range; %1 is the directory, not
// the configuration file itself.
inline constexpr BilingualText ConfigDirectoryMissing{
    "The directory of the configuration file could not be created:\n\r'%1'",
    "Das Verzeichnis der Konfigurationsdatei konnte nicht angelegt werden:\n\r'%1'"};
// The range is checked last, so this refusal appears only once address, name and directories have
// passed. It has no placeholder, and the field to focus tells the user which value is meant.
inline constexpr BilingualText InvalidRange{"Invalid value in 'Content range' !",
                                            "Ungültiger numerischer Wert bei 'Bereich'!"};

// The login dialog.
inline constexpr BilingualText LoginCaption{"Authorization...", "Zugangsdaten..."};
inline constexpr BilingualText LoginUserLabel{"Username :", "Login :"};
// An empty password gives no login prefix, just as an empty user name does.
inline constexpr BilingualText LoginPasswordLabel{"Password :", "Passwort :"};
inline constexpr BilingualText OkButton{"ok", "OK"};
// Cancelling gives no login at all, and getPassword then returns an empty prefix.
inline constexpr BilingualText LoginCancelButton{"cancel", "Abbrechen"};

}  // namespace pagoro::texts::links
