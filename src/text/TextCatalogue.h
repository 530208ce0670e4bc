/*
 * Holds the program's texts as compile-time constants, each a pair of views into string literals,
 * so nothing is loaded at run time. A caller names a constant from texts and hands it with the
 * language flag to pick, which returns the text as a string; for texts with placeholders it also
 * passes the values. One argument list serves both languages, so the two halves of an entry must
 * use the same placeholders with the same meaning. Some entries are not messages but "|"-separated
 * lists of captions and file patterns, whose structure must survive translation.
 */
#pragma once
// The bilingual text catalogue: every caption and message of Pagoro exists once here as an
// English and German pair; LanguageFlag ('g' German, anything else English) picks one when shown.
// Placeholders %1 .. %9 stand for values joined in at run time.

#include <initializer_list>
#include <string>
#include <string_view>

namespace pagoro {

// Owns no characters: both views must point to storage that outlives the entry, as the string
// literals below do. The entries are initialised by position, English first, so swapping the two
// fields would compile and silently swap the languages.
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
    "exists - it will be created).\n\rUse the following Directory:\n\r%1  ?",
    "Es ist noch kein Verzeichnis festgelegt, in dem\n\rdie importierten Dateien abgelegt werden sollen!\n\r"
    "Bitte geben Sie einen gültigen Pfad ein (sollte das\n\rVerzeichnis nicht existieren, wird es beim "
    "ersten\n\rImport erstellt).\n\rSoll das folgende Verzeichnis genutzt werden:\n\r%1  ?"};

// Only states the outcome; CreateMissingConfiguration is the variant that asks and offers to
// create the file.
inline constexpr BilingualText ConfigurationMissing{
    "The configuration file\n\r%1\n\rdoes not exist. Nothing is fetched.",
    "Die Konfigurationsdatei\n\r%1\n\rexistiert nicht. Es wird nichts geladen."};
// %1 is the configuration file, %2 the directory that the default settings would download into.
// Agreeing therefore accepts that directory too, which is why the question shows it.
inline constexpr BilingualText CreateMissingConfiguration{
    "The configuration file\n\r%1\n\rdoes not exist.\n\rCreate it with the default settings (downloads into\n\r%2 )?",
    "Die Konfigurationsdatei\n\r%1\n\rexistiert nicht.\n\rSoll sie mit den Standardeinstellungen angelegt werden "
    "(Downloads nach\n\r%2 )?"};

// Start-up, to-do list and end of run
inline constexpr BilingualText StartupFailed{
    "Starting of \"Pagoro\" failed! The program needs more of free RAM-space for working! Please close other "
    "programs and windows and then try again!",
    "Das Programm konnte nicht gestartet werden, da nicht genug freier Arbeitsspeicher existiert! Beenden Sie "
    "Programme, schließen Sie Fenster und versuchen Sie es erneut!"};
// Has no placeholder because the problem is that no directory has been set, so there is no path to
// show.
inline constexpr BilingualText ReportWithoutDirectory{
    "Pagoro could'nt show the Report. There is no directory\n\rfor saving the downloaded files specified yet! Due "
    "to this - \n\rPagoro cannot find any data for generating the Report.",
    "Der Report kann nicht angezeigt werden, da noch kein\n\rVerzeichnis angegeben wurde, in dem die importierten\n\r"
    "Dateien abgelegt werden sollen! Pagoro kann deshalb\n\rkeine Dateien zu einem Report zusammenfassen."};
// A warning without a question: it asks for no decision and does not name the drive.
inline constexpr BilingualText LowDiskSpace{
    "The drive specified for saving downloads data\n\rhas only a little amount of free diskspace.\n\rThis may "
    "cause some errors!",
    "Das Laufwerk, das für den Download der Dateien bestimmt\n\rist, verfügt über sehr wenig freie "
    "Speicherkapazität, dies\n\rkann zu verschiedenen Fehlern führen!"};
inline constexpr BilingualText TodoFilesAtStart{
    "There are %1 files in the todo-list of \"%2\" !\n\rLoad them now?",
    "Es stehen noch %1 Dateien in der Warteliste für \"%2\" !\n\rSollen diese jetzt bearbeitet werden?"};
// For files that are only waiting. LoadingFilesAtClose covers those already being transferred,
// where keeping them for later also means cancelling the transfer.
inline constexpr BilingualText QueuedFilesAtClose{
    "There are files in the todo-list!\n\rPut them down for later download?",
    "Es sind noch Dateien in der Warteliste!\n\rWollen Sie diese für einen späteren Download vormerken?"};
// One yes agrees to two things, cancelling the running downloads and noting them for later, so
// code acting on the answer has to do both.
inline constexpr BilingualText LoadingFilesAtClose{
    "There are files loading!\n\rCancel download and put them down for later download?",
    "Es werden noch Dateien geladen!\n\rWollen Sie jetzt abbrechen und diese für einen\n\rspäteren Download "
    "vormerken?"};
inline constexpr BilingualText DeleteListButton{"delete list", "Liste löschen"};
inline constexpr BilingualText SaveListButton{"save", "Speichern"};
// %1 is the number of links that would be lost.
inline constexpr BilingualText ReallyClearTodoList{"Really clear the todo-list with %1 links?",
                                                   "Soll die Warteliste mit %1 Links wirklich gelöscht werden?"};
// The same in both languages, but still a pair, so that it goes through pick like the other texts.
inline constexpr BilingualText ApplicationTitle{"Torvale's Pagoro", "Torvale's Pagoro"};

// %1: the configuration's file name.
inline constexpr BilingualText SaveChangesQuestion{"Save the changes to %1?", "Änderungen in %1 speichern?"};
inline constexpr BilingualText SaveConfigTitle{"Save Config File to..", "Konfiguration sichern in ..."};
// Captions and patterns alternate between the "|" signs: "Pagoro" goes with *.pgr and "All files"
// with *.*. A "|" added inside a caption would shift the parts behind it. The German half keeps
// the English captions.
inline constexpr BilingualText SaveConfigFilter{"Pagoro|*.pgr|All files|*.*", "Pagoro|*.pgr|All files|*.*"};
// The halves are phrased differently, the German one announcing the overwriting and asking whether
// to go on, but yes means overwrite in both. A new wording must keep that direction.
inline constexpr BilingualText ReallyOverwriteFile{
    "Really overwrite the existing file\n\r'%1' ?",
    "Die vorhandene Datei '%1' wird überschrieben!\n\rMöchten Sie fortfahren?"};
// Concerns the missing directories on the way to the configuration file;
// CreateMissingConfiguration asks about the file itself.
inline constexpr BilingualText CreateMissingConfigDirectory{
    "Pagoro was started with a parameter that points to an configuration-file whose directory-path does "
    "not exist\n\r( %1 ).\n\rDo You want to create the not existing tree of directories automatically?",
    "Pagoro wurde mit einem Parameter gestartet, der auf eine Konfigurationsdatei hinweist, deren Pfad "
    "nicht existiert\n\r( %1 ).\n\rSoll Pagoro die fehlende Verzeichnisstruktur herstellen?"};
// Does not say that work stops. DirectoryNotCreatedAborting has the same beginning and adds that
// the process is aborted, so the choice between them must fit what the caller does next.
inline constexpr BilingualText DirectoryNotCreated{
    "Directory\n\r'%1'\n\rcould not be created!",
    "Das Verzeichnis\n\r'%1'\n\rkonnte nicht erstellt werden!"};
// %1 names the place whose own proxy values would be lost. Yes copies from the general values to
// the special ones, not the other way round.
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
// The name stands before the "|" and the ";"-separated patterns behind it. Only the name is
// translated; the patterns must be equal in both halves, or the language would change which files
// belong to the type.
inline constexpr BilingualText FileTypeMovies{"movies|*.mov;*.mpeg;*.mpg;*.avi",
                                              "Animationen|*.mov;*.mpeg;*.mpg;*.avi"};
// Under the rules of jokerMatch the last literal part must end the name, so *.aif covers "a.aif"
// but not "a.aiff"; a longer extension needs a pattern of its own.
inline constexpr BilingualText FileTypeSounds{"sounds|*.wav;*.snd;*.aif", "Sounds|*.wav;*.snd;*.aif"};
// The limit of 16 is written into both halves instead of being a placeholder, so it must be edited
// here whenever the limit in the program changes.
inline constexpr BilingualText MaximumFileTypes{"The maximum number of entries (16) has been reached!",
                                                "Es sind nur max. 16 Einträge möglich!"};
// "First three" refers to the pictures, movies and sounds entries above. Adding or removing a
// built-in type, or moving one out of the front of the list, makes this text and
// BuiltInTypesUndeletable wrong.
inline constexpr BilingualText BuiltInTypesUnchangeable{"The first three items cannot be changed!",
                                                        "Die ersten drei Dateitypen können nicht geändert werden!"};
inline constexpr BilingualText BuiltInTypesUndeletable{"The first three items cannot be deleted!",
                                                       "Die ersten drei Dateitypen können nicht gelöscht werden!"};
// A type needs both a name and patterns; GiveTypePatterns is the counterpart for the second part,
// so the user learns which one is missing.
inline constexpr BilingualText GiveTypeName{"Please give a name!", "Bitte geben Sie einen Namen an!"};
inline constexpr BilingualText GiveTypePatterns{"Please give a filetype!", "Bitte geben Sie einen Dateityp an!"};
// The second sentence matters: the message says that other configurations may change too, so
// deleting a type is not a change to the current one alone.
inline constexpr BilingualText ReallyDeleteType{
    "Really delete this entry?\n\rThis may also cause changes to other Pagoro-configurations!",
    "Eintrag wirklich löschen?\n\rDies wirkt sich auch auf andere Pagoro-Konfigurationen aus!"};
inline constexpr BilingualText CheckAtLeastOneType{
    "To extract some files -\n\rat least one entry has to be checked!",
    "Um Dateitypen zu extrahieren,\n\rmuß mindestens ein Eintrag angekreuzt sein!"};
// Has the same wording as TypePropertiesButton, but is a separate entry so that either can change
// without the other.
inline constexpr BilingualText AddTypeCaption{"properties", "Eigenschaften"};
inline constexpr BilingualText AddTypeNameLabel{"Name :", "Name :"};
// The example shows the pattern syntax. In "a_tn1.gif", *tn*gif finds "tn" at index 2 and then
// "gif" at the very end, so the name matches. The closing ";" does no harm to a list read by
// matchesTypeList, because reading ends at the first empty entry.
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


// ---- Imports: from the browser, from a file, dropped links, import log ----
inline constexpr BilingualText NoBrowserSelected{
    "You wanted to import an URL from an Browser -\n\runfortunately there was no Browser selected !\n\r"
    "Please select a valid Browser and repeat your action !",
    "Sie wollten eine URL vom Browser importieren -\n\rleider wurde noch kein Browser ausgewählt !\n\r"
    "Bitte geben Sie einen gültigen Browser an und\n\rwiederholen Sie den gewünschten Vorgang !"};
// The trailing joker in *.htm* takes in .html as well as .htm. As in SaveConfigFilter, captions
// and patterns alternate, and both halves are in English.
inline constexpr BilingualText HtmlFilesFilter{"HTML-files|*.htm*|all files|*.*", "HTML-files|*.htm*|all files|*.*"};
// %1: the address read from the "Pagoro.url" beside the chosen file.
inline constexpr BilingualText UsePagoroUrlAsBase{
    "Found the file 'Pagoro.url' in the same directory with the following URL:\n\r\n\r%1\n\r\n\r"
    "Would you like to use this URL as the base address for relative links in the file?",
    "Es wurde im selben Verzeichnis die Datei 'Pagoro.url' mit der folgenden URL gefunden:\n\r\n\r%1\n\r\n\r"
    "Soll diese Adresse als Basisadresse für relative Verknüpfungen in der Datei genutzt werden?"};
inline constexpr BilingualText FoundNoURL{
    "Found no URL.\n\rPlease check whether the browser is available!",
    "Es konnte keine URL gefunden werden.\n\rBitte überprüfen Sie, ob der Browser verfügbar ist!"};
// The extra button of the two messages above that opens the address field of the main window.
inline constexpr BilingualText EnterAddressButton{"enter address", "Adresse eingeben"};
// %1: the source file, %2: the page path.
inline constexpr BilingualText ImportCopyFailed{
    "The file\n\r   '%1'\n\rcould not be copied to\n\r   '%2'.\n\rAborting Import-process!",
    "Die Datei\n\r   '%1'\n\rkonnte nicht nach \n\r   '%2'\n\rkopiert werden! Das Importieren wird abgebrochen!"};
// The general failure; the next two texts tell apart a file that is not there yet and one that is
// there but cannot be opened. All three close with the same advice and quote the caption of
// TryAgainButton in each language, so renaming that button means changing these texts too.
inline constexpr BilingualText BrowserImportFailed{
    "Could not import file from Browser!\n\rImport file directly from the Net?\n\r"
    "If the Browser still saves the file - wait\n\rand then click 'try again'!",
    "Importieren vom Browser war nicht möglich!\n\rImportieren der Datei direkt übers Internet?\n\r"
    "Falls der Browser noch speichert, warten Sie einfach\n\rund klicken dann 'nochmal versuchen'!"};
// The "(yet)" is meant literally: the browser may still be writing the file, so a later attempt
// can succeed without any other change.
inline constexpr BilingualText BrowserFileNotAvailable{
    "The requested file is not available (yet)!\n\rImport file directly from the Net?\n\r"
    "If the Browser still saves the file - wait\n\rand then click 'try again'!",
    "Die geladene Datei steht noch nicht zur Verfügung!\n\rImportieren der Datei direkt übers Internet?\n\r"
    "Falls der Browser noch speichert, warten Sie einfach\n\rund klicken dann 'nochmal versuchen'!"};
// Offers the same two ways out as the text before it, answered by DirectImportButton and
// TryAgainButton.
inline constexpr BilingualText BrowserFileNotAccessible{
    "The requested file is not accessible (yet)!\n\rImport file directly from the Net?\n\r"
    "If the Browser still saves the file - wait\n\rand then click 'try again'!",
    "Die geladene Datei ist noch nicht zugänglich!\n\rImportieren der Datei direkt übers Internet?\n\r"
    "Falls der Browser noch speichert, warten Sie einfach\n\rund klicken dann 'nochmal versuchen'!"};
// Stands for yes to the question whether to fetch the file directly from the net, without the
// browser.
inline constexpr BilingualText DirectImportButton{"direct import", "direkter Import"};
// Must stay word for word what the three browser messages quote: 'try again' in English and
// 'nochmal versuchen' in German.
inline constexpr BilingualText TryAgainButton{"try again", "nochmal versuchen"};
// An either-or question that yes and no cannot answer, hence the captions VerifyButton and
// NewDownloadButton. The last sentence warns that verifying may replace files already on disk.
inline constexpr BilingualText VerifyOrNewDownload{
    "Should the existing download be verified - or should it be\n\rhandled like a new download?\n\r"
    "When verifying the download - then the existing files will\n\rbe updated and possibly replaced.",
    "Soll der vorhandene Download überprüft werden - oder soll der\n\rentsprechende Link als neuer Download "
    "behandelt werden?\n\rBeim Überprüfen werden die betreffenden Dateien aktualisiert\n\rund möglicherweise "
    "ersetzt."};
inline constexpr BilingualText VerifyButton{"verify", "Überprüfen"};
inline constexpr BilingualText NewDownloadButton{"new download", "Neuer Download"};
// For links whose earlier download may still be opened; SameLinkDirectoryGone is the variant for a
// directory that was deleted or renamed.
inline constexpr BilingualText SameLinkInOlderDownloads{
    "Encountered the same link in one or more older downloads!\n\rLoad anyway?",
    "Es wurde der gleiche Link in einem oder mehreren früheren Downloads entdeckt!\n\rTrotzdem laden?"};
// Ends with a line break, and GoneDirectoryLine begins with one, so a directory joined on stands
// below an empty line. Trimming either text would change that layout.
inline constexpr BilingualText SameLinkDirectoryGone{
    "Encountered the same link in an older download!\n\rHowever the directory does not exist anymore or was "
    "renamed.\n\rLoad anyway?\n\r",
    "Es wurde der gleiche Link in einem früheren Download entdeckt!\n\rDas Verzeichnis existiert allerdings "
    "nicht mehr oder wurde umbenannt.\n\rTrotzdem laden?\n\r"};
// %1: one directory that no longer exists.
inline constexpr BilingualText GoneDirectoryLine{"\n\r( %1 )", "\n\r( %1 )"};
// Continues a message already begun, as the leading breaks and dots show, and makes no sense
// alone.
inline constexpr BilingualText TryParentFolders{
    "\n\r\n\r... or try to open the parent folders.",
    "\n\r\n\r... oder versuchen Sie die übergeordneten Verzeichnisse zu öffnen."};
// The German caption leaves open whether one or several directories are meant, since the same link
// may occur in more than one older download.
inline constexpr BilingualText OpenDirectoriesButton{"open directories", "Verzeichnis(se) öffnen"};
// Names no path and no cause; it only suggests the two things the user can check, the directory
// and the free space.
inline constexpr BilingualText LogFileNotSaved{
    "An error occured while saving the Log-file.\n\rPlease select a valid directory with enough of\n\r"
    "free diskspace!",
    "Es ist ein Fehler beim Speichern der Log-datei\n\raufgetreten. Bitte geben Sie ein gültiges Laufwerk an\n\r"
    "mit genügend freier Speicherkapazität!"};
// %1: the download directory (the English text has no closing quote after it).
inline constexpr BilingualText CompressImportLog{
    "This will search the list 'import.log' in the download-directory '%1 for directories that does not exist "
    "anymore and delete these entries. They will be stored in 'import.old'.",
    "Dies wird die Liste 'import.log' im Downloadverzeichnis '%1' nach nicht mehr existierenden Verzeichnissen "
    "durchsuchen und diese Einträge entfernen! Diese werden in der Datei 'import.old' gesichert."};
// %1: entries kept, %2: entries read.
inline constexpr BilingualText ImportLogCompressed{"%1 of %2 entries were kept.",
                                                   "Es wurden %1 von %2 Einträgen übernommen."};
// ---- end of imports ----

}  // namespace texts
}  // namespace pagoro
