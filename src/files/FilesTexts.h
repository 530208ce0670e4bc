/*
 * Pairs each text in English with its German version as a compile-time constant, grouped by the
 * window that shows it. Code such as FileManager hands a pair to pick() with the language and,
 * where the text holds %1 or %2, the values to put in, in the order of their numbers. Both
 * versions of a pair must therefore use the same placeholders, though they may place them
 * differently. The umlauts stand directly in narrow literals, so this file's encoding matters for
 * what is displayed.
 */
#pragma once
// The captions and messages of the file manager, the rename dialog, the export window and its
// search dialog, in English and German.

#include "text/TextCatalogue.h"

namespace pagoro::texts::files {

// The file manager
inline constexpr BilingualText FileManagerTitle{"FileManager", "DateiManager"};
// RenameHelp quotes this caption in both languages, so the two have to change together.
inline constexpr BilingualText RenameButton{"rename", "Umbenennen"};
// DeleteHelp quotes this caption in both languages, so a new wording has to be carried over there.
inline constexpr BilingualText DeleteButton{"delete", "Löschen"};
inline constexpr BilingualText ExtendedButton{"extended", "erweit."};
inline constexpr BilingualText ReportButton{"report", "Report"};
// With the box ticked each change rebuilds the reports at once; cleared, the rebuild waits for the
// report button or the closing of the window.
inline constexpr BilingualText AutoReport{"auto", "auto"};

// %1 is the resolved path, so the user sees the file that will really go even when the drop named
// a link to it.
inline constexpr BilingualText ReallyDelete{
    "Really delete the file\n\r   '%1'\n\rand all following links? This cannot be cancelled!",
    "Soll die Datei\n\r   '%1'\n\rund alle weiterführenden Links gelöscht werden ?\n\rDies kann nicht rückgängig "
    "gemacht werden!"};
// deletelink shows this for every refusal alike: a path outside the download directory, something
// that is no regular file, a report.htm, or the all.htm at the root. The user is not told which
// applied, so the text names several possible causes.
inline constexpr BilingualText DeletingNotPossible{
    "Deleting not possible!\n\r\n\rDeletion of downloaded pages is only possible with the same "
    "'Pagoro'-Configuration that was used for downloading them.\n\rIn some cases the particular page doesn't "
    "exist anymore. Try to 'reload' the 'Index'-frame.\n\rSome links created automatically and are not released "
    "for deletion.",
    "Löschen nicht möglich!\n\r\n\rDas Löschen von heruntergeladenen Seiten ist nur mit der "
    "'Pagoro'-Konfiguration möglich, mit der die betreffenden Inhalte auch heruntergeladen wurden.\n\rIn "
    "manchen Fällen existiert die betreffende Seite nicht mehr. Versuchen Sie den 'Index'-Frame neu zu laden "
    "('Reload').\n\rEinige automatisch erstellte Links sind nicht zum Löschen freigegeben."};
// Also one text for several refusals. renamelink additionally demands a Pagoro.url beside the page
// and an import directory that lies below a day directory.
inline constexpr BilingualText RenamingNotPossible{
    "Renaming not possible!\n\r\n\rRenaming the names of downloaded pages is only possible with the same "
    "'Pagoro'-Configuration that was used for downloading them.\n\rIn some cases the particular page doesn't "
    "exist anymore. Try to 'reload' the 'Index'-frame.\n\rSome links created automatically and are not released "
    "for renaming.",
    "Umbenennen nicht möglich!\n\r\n\rDas Umbenennen der Bezeichnungen von heruntergeladenen Seiten ist nur mit "
    "der 'Pagoro'-Konfiguration möglich, mit der die betreffenden Inhalte auch heruntergeladen wurden.\n\rIn "
    "manchen Fällen existiert die betreffende Seite nicht mehr. Versuchen Sie den 'Index'-Frame neu zu laden "
    "('Reload').\n\rEinige automatisch erstellte Links sind nicht zum Umbenennen freigegeben."};
inline constexpr BilingualText DeleteHelp{
    "To delete downloaded pages or included files - please drag the particular link from the 'Index'-frame onto "
    "the 'delete'-button. Possibly the displayed page isn't available anymore afterwards. It is recommended to "
    "load the next upper level-page then.",
    "Um heruntergeladene Seiten oder enthaltene Dateien zu löschen, ziehen sie diese aus dem 'Index'-Frame mit "
    "der Maus auf den 'Löschen'-Knopf (Drag und Drop). Möglicherweise sind danach angezeigte Inhalte nicht mehr "
    "vorhanden - es empfiehlt sich in solchen Fällen, die nächste höhere Ebene anzeigen zu lassen."};
inline constexpr BilingualText RenameHelp{
    "To change the name of a downloaded page - please drag the particular link from the 'Index'-frame onto the "
    "'rename'-button and choose a new name. It is necessary to reload the displayed page for viewing the "
    "changes.",
    "Um die Bezeichnungen von heruntergeladenen Seiten zu verändern, ziehen sie diese mit der Maus vom "
    "Index'-Frame auf den 'Umbenennen'-Knopf (Drag und Drop) und wählen einen neuen Namen aus. Um die "
    "veränderten Bezeichnungen anzuzeigen, ist es nötig die angezeigte Seite bzw. den 'Index'-Frame im Browser "
    "zu aktualisieren (Reload)."};

// The rename dialog
inline constexpr BilingualText RenameTitle{"rename", "Umbenennen"};
inline constexpr BilingualText RenamePrompt{"Please type in the desired name :",
                                            "Bitte geben Sie einen neuen Namen ein :"};
// The rename changes a directory on disk, so a page already open in the browser keeps its old
// state until it is loaded again.
inline constexpr BilingualText ReloadNote{"Please reload the page to view the changes !",
                                          "Veränderungen sind erst sichtbar nach \"Reload\"."};
// Same words as RenameTitle and RenameButton, but a separate constant: a change here leaves those
// two as they are.
inline constexpr BilingualText RenameOK{"rename", "Umbenennen"};
inline constexpr BilingualText Cancel{"cancel", "Abbrechen"};
// The first of renameClick's checks; after it, as after the next two messages, the dialog stays
// open for another try.
inline constexpr BilingualText NameMissing{"Please choose a name for the entry!",
                                           "Bitte wählen Sie eine Bezeichnung für den Eintrag!"};
// %1 is the name typed in. This also appears when the current name is left unchanged, because that
// directory exists, and when a file or a dangling link already has the name.
inline constexpr BilingualText NameExists{
    "It is not possible to rename the entry into a name already existing!\n\rPlease choose a different "
    "term!\n\r( %1 ) ",
    "Der Eintrag kann nicht in einen Namen umbenannt werden,\n\rder schon existiert! Bitte wählen Sie einen "
    "anderen Namen!\n\r( %1 ) "};
// Shown when isValidFilename refuses the name, so the characters listed here have to agree with
// that function. The backslash is doubled only for C++; the user sees one.
inline constexpr BilingualText NameInvalid{
    "The following characters are not allowed in the entries name :\n\r < > \" * ? : / \\ | ",
    "Der Eintrag darf keine der folgenden Zeichen enthalten :\n\r < > \" * ? : / \\ | "};
// Comes from renaming(), after the typed name has passed its checks, so the dialog closes all the
// same. The report page and log found for the entry have been removed by then.
inline constexpr BilingualText RenameFailed{"It was not possible renaming that entry!\n\r( %1 ) ",
                                            "Der Eintrag konnte nicht umbenannt werden!\n\r( %1 ) "};

// The export window
inline constexpr BilingualText ExportTitle{"select entries ...", "Einträge festlegen..."};
inline constexpr BilingualText GenerateList{"generate list ...", "Liste generieren..."};
inline constexpr BilingualText Show{"show", "Anzeigen"};
inline constexpr BilingualText HelpF1{"Help  F1", "Hilfe  F1"};
inline constexpr BilingualText AvailableEntries{"available entries :", "vorhandene Einträge :"};
inline constexpr BilingualText Action{"action", "Vorgang"};
// Copy, Move and Delete are the captions for the three ExportAction values, in the same order.
inline constexpr BilingualText Copy{"copy", "kopieren"};
inline constexpr BilingualText Move{"move", "verschieben"};
inline constexpr BilingualText Delete{"delete", "löschen"};
inline constexpr BilingualText Proceed{"proceed >", "Weiter >"};
inline constexpr BilingualText Selection{"selection :", "Auswahl :"};
inline constexpr BilingualText Drive{"drive :", "Laufwerk :"};
inline constexpr BilingualText Extra{"extra", "extra"};
inline constexpr BilingualText InternalDestination{"internal destination directory", "internes Ziel-Verzeichnis"};
inline constexpr BilingualText Bytes{" bytes", " Bytes"};
// Carries its own unit, so Bytes must not be added to the number given as %1; %2 names the drive.
inline constexpr BilingualText FreeOn{"%1 bytes free on %2", "%1 Bytes frei auf %2"};
inline constexpr BilingualText EntriesToDelete{"entries to delete:", "zu löschende Einträge:"};
// Ends in a space so that a path can follow directly.
inline constexpr BilingualText DestinationCaption{"Destination Directory : ", "Ziel Verzeichnis : "};

// The sample path is only text for the user. Its closing slash matches the form in which
// ExportModel keeps its destination.
inline constexpr BilingualText DriveNotAccessible{
    "The choosen directory is located on a drive that is not accessible.\n\rPlease select a directory on a valid "
    "drive!\n\rExample:\n\r      ~/Pagoro-Exports/week43/",
    "Das gewählte Verzeichnis liegt auf einem nicht zugänglichen\n\rLaufwerk. Bitte wählen Sie ein gültiges "
    "Laufwerk!\n\rBeispiel:\n\r      ~/Pagoro-Export/Woche43/"};
inline constexpr BilingualText DriveFull{
    "The choosen directory is located on a drive that has not enough of free space. Please select another drive "
    "or free some space!",
    "Das gewählte Verzeichnis liegt auf einem Laufwerk, das nicht genügend Speicherplatz enthält. Bitte wählen Sie "
    "ein anderes Laufwerk oder sorgen Sie für mehr Speicherplatz!"};
// Unlike the refusals around it this is a question, and the directory can still be taken. The
// wording relies on the destination field standing above the right list.
inline constexpr BilingualText DestinationNotEmpty{
    "The choosen directory is not empty. This may cause that\n\rincluded files will be overwritten. Select it "
    "anyway?\n\rThe directory can also be changed by manually typing\n\ra directory path in the field above the "
    "right listbox.",
    "Das gewählte Verzeichnis ist nicht leer, deshalb kann es dazu kommen,\n\rdaß Daten darin überschrieben "
    "werden!\n\rMöchten Sie es dennoch auswählen? Sie können das Verzeichnis auch\n\rnoch ändern, indem Sie in das "
    "Feld über der rechten Liste manuell\n\reinen bestimmten Pfad eingeben."};
// Meant for ordinary destinations only: an internal one lies in the download directory by design
// and is exempt from this check.
inline constexpr BilingualText DestinationInsideSelection{
    "The choosen directory lies inside the download directory.\n\rPlease choose a directory outside of it, or an "
    "internal destination directory!",
    "Das gewählte Verzeichnis liegt im Download-Verzeichnis.\n\rBitte wählen Sie ein Verzeichnis außerhalb davon "
    "oder ein internes Ziel-Verzeichnis!"};
// Checking the internal box is turned down while entries are still chosen, so the right list has
// to be emptied first.
inline constexpr BilingualText InternalNeedsEmptySelection{
    "To choose an internal directory - the list on the right\n\rhas to be empty. Please delete the enries and try "
    "again!",
    "Um ein internes Zielverzeichnis anzugeben, dürfen\n\rauf der rechten Seite noch keine Einträge "
    "stehen!\n\rBitte entfernen Sie die Einträge und versuchen Sie\n\res erneut!"};
// Asks for the click on the left tree that chooses the day directory. The excluded name repeats
// PermanentNodeText, so a change to one needs the other.
inline constexpr BilingualText ChooseInternal{
    "Please choose a destination directory from the list\n\ron the left or type in a new name above the right "
    "list!\n\r(except '\\Permanent')",
    "Bitte wählen Sie ein Zielverzeichnis aus der linken\n\rListe oder geben Sie oberhalb der rechten Liste "
    "einen\n\rneuen Namen ein ! (außer '\\Permanent')"};
// Confirms the choice asked for by ChooseInternal, with the directory as %1; InternalInvalid is
// the reply to an unusable one.
inline constexpr BilingualText InternalChosen{"You have choosen the directory '%1' .",
                                              "Es wurde das Verzeichnis '%1' gewählt."};
inline constexpr BilingualText InternalInvalid{"You have choosen an invalid directory!",
                                               "Es wurde kein gültiges Verzeichnis ausgewählt!"};
// Speaks of copying and moving only, since deleting needs no destination.
inline constexpr BilingualText ChooseDestination{
    "Please choose a directory to copy or move the choosen entries!",
    "Um Einträge kopieren oder verschieben zu können, müssen\n\rSie ein Verzeichnis angeben, in welches die Daten "
    "kopiert\n\rbzw. verschoben werden sollen!"};
inline constexpr BilingualText Choose{"choose", "Wählen"};
// The verb is %1 and the file count %2 in both languages, though German puts the count first. With
// move and 12 files the questions begin "Really move the selected entries with 12 connected
// files?" and "Sollen die festgelegten Einträge mit 12 verbundenen Dateien verschoben werden?".
inline constexpr BilingualText ReallyMoveOrDelete{
    "Really %1 the selected entries with %2 connected files?\n\rThis cannot be cancelled!",
    "Sollen die festgelegten Einträge mit %2 verbundenen Dateien\n\r%1 werden?\n\rDies kann nicht rückgängig "
    "gemacht werden!"};
// MoveVerb and DeleteVerb fill %1 of the question above. German needs the participle before
// "werden", so the captions Move and Delete, which hold the infinitive, cannot replace them.
inline constexpr BilingualText MoveVerb{"move", "verschoben"};
inline constexpr BilingualText DeleteVerb{"delete", "gelöscht"};
inline constexpr BilingualText CopyFiles{"copy files ...", "Dateien kopieren ..."};
inline constexpr BilingualText MoveFiles{"move files ...", "Dateien verschieben ..."};
inline constexpr BilingualText DeleteFiles{"delete files ...", "Dateien löschen ..."};
// %1 is the directory that could not be made. The text announces the end of the run, so no further
// file may be processed after it.
inline constexpr BilingualText NotCreated{
    "Directory\n\r'%1'\n\rcould not be created! Aborting process!",
    "Das Verzeichnis\n\r'%1'\n\rkonnte nicht erstellt werden! Der Vorgang wird abgebrochen!"};
// Suits a run without a destination, such as a delete; ProcessedInto adds the directory as %2.
inline constexpr BilingualText Processed{"Processed %1 files.", "Es wurden %1 Dateien verarbeitet."};
inline constexpr BilingualText ProcessedInto{"Processed %1 files.\n\rDestination directory : %2",
                                             "Es wurden %1 Dateien verarbeitet.\n\rZielverzeichnis : %2"};
// Makes sense only where a destination exists, beside ProcessedInto rather than Processed.
inline constexpr BilingualText OpenDirectory{"open directory", "Verz. öffnen"};
inline constexpr BilingualText CompareLists{"Compare lists... ", "Listen vergleichen... "};
// The left tree is filled from two sources, the import directories and the permanent records, and
// each has its own progress caption.
inline constexpr BilingualText ListImported{"Generate list... (imported links)",
                                            "Liste generieren... (importierte Links)"};
inline constexpr BilingualText ListPermanent{"Generate list... (permanent links)",
                                             "Liste generieren... (permanente Links)"};

// The search dialog
inline constexpr BilingualText SearchTitle{"selection by ...", "Auswahl nach ..."};
inline constexpr BilingualText IncludedText{"... included text :", "... enthaltenem Text :"};
inline constexpr BilingualText Start{"start", "Start"};
inline constexpr BilingualText Include{"Include :", "Einbeziehen :"};
// OnlySelected and AllEntries name the two scopes of a search: the children of one top-level node,
// or those of the whole tree.
inline constexpr BilingualText OnlySelected{"only selected", "nur gewählte"};
inline constexpr BilingualText AllEntries{"all entries", "alle Einträge"};
// Belongs to a search that moved no node, a result of 0.
inline constexpr BilingualText NothingFound{"No matching entries found.", "Es wurden keine passenden Einträge gefunden."};

}  // namespace pagoro::texts::files
