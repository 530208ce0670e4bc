#pragma once
// The bilingual text catalogue: every caption and message of Pagoro exists once here as an
// English and German pair; LanguageFlag ('g' German, anything else English) picks one when shown.
// Placeholders %1 .. %9 stand for values joined in at run time.

#include <initializer_list>
#include <string>
#include <string_view>

namespace pagoro {

struct BilingualText {
    std::string_view en;
    std::string_view de;
};

// The text in the language of the flag.
std::string pick(const BilingualText& text, char languageFlag);

// The text in the language of the flag with %1 .. %9 replaced by the arguments in one pass,
// so a value that itself holds "%2" is never replaced again.
std::string pick(const BilingualText& text, char languageFlag, std::initializer_list<std::string_view> args);

namespace texts {

// Start-up and settings
inline constexpr BilingualText DownloadDirQuestion{
    "No directory for saving the downloaded files specified yet!\n\rPlease type in a valid path (if not "
    "exists - it will be created).\n\rUse the following Directory:\n\r\"Pagoro-directory\" + results/%1/  ?",
    "Es ist noch kein Verzeichnis festgelegt, in dem\n\rdie importierten Dateien abgelegt werden sollen!\n\r"
    "Bitte geben Sie einen gültigen Pfad ein (sollte das\n\rVerzeichnis nicht existieren, wird es beim "
    "ersten\n\rImport erstellt).\n\rSoll das folgende Verzeichnis genutzt werden:\n\r\"Programmpfad\" + "
    "results/%1/  ?"};

inline constexpr BilingualText SaveConfigTitle{"Save Config File to..", "Konfiguration sichern in ..."};
inline constexpr BilingualText SaveConfigFilter{"Pagoro|*.pgr|All files|*.*", "Pagoro|*.pgr|All files|*.*"};
inline constexpr BilingualText ReallyOverwriteFile{
    "Really overwrite the existing file\n\r'%1' ?",
    "Die vorhandene Datei '%1' wird überschrieben!\n\rMöchten Sie fortfahren?"};
inline constexpr BilingualText CreateMissingConfigDirectory{
    "Pagoro was started with a parameter that points to an configuration-file whose directory-path does "
    "not exist\n\r( %1 ).\n\rDo You want to create the not existing tree of directories automatically?",
    "Pagoro wurde mit einem Parameter gestartet, der auf eine Konfigurationsdatei hinweist, deren Pfad "
    "nicht existiert\n\r( %1 ).\n\rSoll Pagoro die fehlende Verzeichnisstruktur herstellen?"};
inline constexpr BilingualText DirectoryNotCreated{
    "Directory\n\r'%1'\n\rcould not be created!",
    "Das Verzeichnis\n\r'%1'\n\rkonnte nicht erstellt werden!"};
inline constexpr BilingualText ReplaceSpecialProxies{
    "Really replace these special proxy-adjustments in\n\r'%1' by the general values?",
    "Sollen die Werte für diese spezielle Proxy-Konfiguration in\n\r'%1' durch die allgemeinen Werte "
    "ersetzt werden?"};
// The settings file could not be written (the old file stays whole).
inline constexpr BilingualText FileNotWritten{
    "The file\n\r'%1'\n\rcould not be written!\n\r( %2 )",
    "Die Datei\n\r'%1'\n\rkonnte nicht geschrieben werden!\n\r( %2 )"};

// File types
inline constexpr BilingualText FileTypePictures{"pictures|*.jpg;*.jpeg;*.gif;*.jpe",
                                                "Bilder|*.jpg;*.jpeg;*.gif;*.jpe"};
inline constexpr BilingualText FileTypeMovies{"movies|*.mov;*.mpeg;*.mpg;*.avi",
                                              "Animationen|*.mov;*.mpeg;*.mpg;*.avi"};
inline constexpr BilingualText FileTypeSounds{"sounds|*.wav;*.snd;*.aif", "Sounds|*.wav;*.snd;*.aif"};
inline constexpr BilingualText MaximumFileTypes{"The maximum number of entries (16) has been reached!",
                                                "Es sind nur max. 16 Einträge möglich!"};
inline constexpr BilingualText BuiltInTypesUnchangeable{"The first three items cannot be changed!",
                                                        "Die ersten drei Dateitypen können nicht geändert werden!"};
inline constexpr BilingualText BuiltInTypesUndeletable{"The first three items cannot be deleted!",
                                                       "Die ersten drei Dateitypen können nicht gelöscht werden!"};
inline constexpr BilingualText GiveTypeName{"Please give a name!", "Bitte geben Sie einen Namen an!"};
inline constexpr BilingualText GiveTypePatterns{"Please give a filetype!", "Bitte geben Sie einen Dateityp an!"};
inline constexpr BilingualText ReallyDeleteType{
    "Really delete this entry?\n\rThis may also cause changes to other Pagoro-configurations!",
    "Eintrag wirklich löschen?\n\rDies wirkt sich auch auf andere Pagoro-Konfigurationen aus!"};
inline constexpr BilingualText CheckAtLeastOneType{
    "To extract some files -\n\rat least one entry has to be checked!",
    "Um Dateitypen zu extrahieren,\n\rmuß mindestens ein Eintrag angekreuzt sein!"};
inline constexpr BilingualText AddTypeCaption{"properties", "Eigenschaften"};
inline constexpr BilingualText AddTypeNameLabel{"Name :", "Name :"};
inline constexpr BilingualText AddTypePatternsLabel{"Type(s) : (example: *.jpg;*tn*gif; )",
                                                    "Typ(en) : (z.B.: *.jpg;*tn*gif; )"};
inline constexpr BilingualText AddTypeButton{"add", "Hinzufügen"};
inline constexpr BilingualText DeleteTypeButton{"delete", "Löschen"};
inline constexpr BilingualText TypePropertiesButton{"properties", "Eigenschaften"};
inline constexpr BilingualText OkButton{"OK", "OK"};
inline constexpr BilingualText CancelButton{"cancel", "Abbrechen"};

// ---- Placeholder page for a link that was not imported (lines of the page, HTML) ----
inline constexpr BilingualText PlaceholderNotImported{
    "the requested document was not imported...<BR><BR><CENTER>",
    "Das angeforderte Dokument wurde nicht mit importiert...<BR><BR><CENTER>"};
// %1: the placeholder's own file name, HTML-escaped.
inline constexpr BilingualText PlaceholderDragHint{
    "..or simply drag this <A HREF=\"%1\">Pagoro-Link</A> with your mouse onto the Import-button of "
    "Pagoro to further follow this link..",
    "..oder ziehen Sie diesen <A HREF=\"%1\">Pagoro-Link</A> mit der Maus auf den Importknopf von "
    "Pagoro um diesen Link weiter zu verfolgen.."};
// ---- end of placeholder page ----

// ---- Local naming: directories of an import ----
// %1: the directory that could not be created; the running import stops.
inline constexpr BilingualText DirectoryNotCreatedAborting{
    "Directory\n\r'%1'\n\rcould not be created! Aborting process!",
    "Das Verzeichnis\n\r'%1'\n\rkonnte nicht erstellt werden! Der Vorgang wird abgebrochen!"};
// ---- end of local naming ----

}  // namespace texts
}  // namespace pagoro
