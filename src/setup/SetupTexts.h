/*
 * Holds the installer's wording as compile-time pairs, English first and German second, without
 * any logic. The caller hands a pair to pick() with the language character, 'e' or 'g', and with
 * the values for %1 and %2 where the text has them. Both halves are plain strings, so a swapped
 * pair still compiles and only shows up as the wrong language on screen. The two halves of a pair
 * need the same placeholders, because the caller passes one set of values whichever language is
 * chosen.
 */
#pragma once
// The captions and messages of the installer in English and German. Paths are shown as the user
// typed or chose them; "%1/Pagoro/" is the directory that will be created.

#include "text/TextCatalogue.h"

namespace pagoro::texts::setup {

// The language window. %1 the version.
inline constexpr BilingualText LanguageWindowTitle{"TORVALE's Pagoro V%1 Installation",
                                                   "TORVALE's Pagoro V%1 Installation"};
// Both halves are alike because this is shown before a language is known; the language window
// picks it with 'e'.
inline constexpr BilingualText LanguageQuestion{"Language / Sprache", "Language / Sprache"};
// Each half labels its own radio button: the window picks 'e' for one and 'g' for the other, so
// both names are visible at once.
inline constexpr BilingualText LanguageName{"English", "Deutsch"};
// Appears in English while the button is still disabled, then is picked again at each choice, so
// choosing 'g' turns "install" into "Installieren".
inline constexpr BilingualText InstallButton{"install", "Installieren"};

// Captions of the installer's dialog by kind, and its buttons.
inline constexpr BilingualText WarningTitle{"warning", "Warnung"};
inline constexpr BilingualText InformationTitle{"information", "Information"};
inline constexpr BilingualText ErrorTitle{"error", "Fehler"};
// The same words are set as the application name in the installer's main(), as a separate literal;
// a change here does not reach it.
inline constexpr BilingualText PlainTitle{"Pagoro Installation", "Pagoro Installation"};
// The umlauts must stay UTF-8 in this source, since QString::fromStdString decodes the picked text
// as UTF-8.
inline constexpr BilingualText ConfirmationTitle{"confirmation", "Bestätigen"};
inline constexpr BilingualText ProgressTitle{"copy", "Kopieren"};
inline constexpr BilingualText CancelButton{"cancel", "Abbrechen"};
inline constexpr BilingualText OKButton{"ok", "OK"};
inline constexpr BilingualText NoButton{"no", "Nein"};
inline constexpr BilingualText YesButton{"yes", "Ja"};
inline constexpr BilingualText TryAgainButton{"try again", "nochmal..."};

// Lines break with "\n\r", LF before CR, and a doubled pair leaves an empty line. The compiler
// joins neighbouring literals without a gap, so a piece cut inside a sentence keeps its own blank
// at the end, as in "auf " before "Ihre".
inline constexpr BilingualText Welcome{
    "Welcome to Pagoro-Installation!\n\r\n\rThis will setup all required files for working with TORVALE's Pagoro.",
    "Willkommen bei der Installation von TORVALE's Pagoro !\n\r\n\rDieses Programm wird alle notwendigen Dateien auf "
    "Ihre\n\rFestplatte kopieren und Einstellungen treffen, damit 'Pagoro'\n\rordnungsgemäß funktioniert."};

// %1 the installer's file name.
inline constexpr BilingualText Licence{
    "Licence Agreement:\n\r"
    "Pagoro and %1 are provided as they are, without any warranty.\n\r"
    "You may use Pagoro free of charge and pass on %1 unchanged.\n\r"
    "You are responsible for what you copy with Pagoro: respect the rights\n\r"
    "of the authors and the terms of the sites you copy.\n\r"
    "\n\rDo you agree with the terms above?",
    "Lizenz-Abkommen:\n\r"
    "Pagoro und %1 werden ohne jede Gewährleistung geliefert, so wie sie sind.\n\r"
    "Sie dürfen Pagoro kostenlos nutzen und %1 unverändert weitergeben.\n\r"
    "Für das, was Sie mit Pagoro kopieren, sind Sie selbst verantwortlich: achten Sie\n\r"
    "die Rechte der Autoren und die Bedingungen der Seiten, die Sie kopieren.\n\r"
    "\n\rStimmen Sie den Vereinbarungen zu ?"};
inline constexpr BilingualText LicenceRefused{
    "Installation aborted !\n\r\n\r(Licence Agreement not accepted)",
    "Installation abgebrochen !\n\r\n\r(Einverständnis mit Lizenz-Abkommen fehlt)"};

// %1 the directory that will hold "Pagoro/".
inline constexpr BilingualText WhichDirectory{"Which directory?\n\rInstallation in %1/Pagoro/ ?",
                                              "Welches Verzeichnis?\n\rInstallieren in %1/Pagoro/ ?"};
inline constexpr BilingualText AbortedByUser{"Installation aborted by user!", "Installation vom Nutzer abgebrochen!"};
// The user chooses the parent directory, not "Pagoro" itself. The questions that show the path add
// "/Pagoro/" themselves, so their %1 comes without a trailing "/": "/opt" reads "/opt/Pagoro/",
// while "/opt/" would read "/opt//Pagoro/".
inline constexpr BilingualText ChooseDirectory{
    "Choose Install Directory : \n\r(Dir. 'Pagoro' will be created automatically):",
    "Installations-Verzeichnis : \n\r(das Verzeichnis 'Pagoro' wird automatisch erstellt):"};
// The 1.0MB is RequiredFreeBytes (1000000) written out by hand, with a decimal comma in German.
// Changing that constant means changing both halves here too.
inline constexpr BilingualText NotEnoughSpace{
    "There is not enough free space on that disk !\n\rYou'll need about 1.0MB of free space !",
    "Es  ist nicht genügend freier Speicher auf diesem Laufwerk vorhanden !\n\rEs wir ungefähr 1,0MB benötigt !"};
// %1 the directory that holds "Pagoro/".
inline constexpr BilingualText ContainsData{
    "'%1/Pagoro/' contains data!\n\rThis will update your files (otherwise you can install Pagoro in another "
    "directory) !",
    "'%1/Pagoro/' enthält Daten!\n\rSollen diese mit den aktuellen Werten überschrieben werden (andernfalls "
    "kann\n\r'Pagoro' in einem anderen Verzeichnis installiert werden) !"};
inline constexpr BilingualText ConfirmDirectory{"Installation in %1/Pagoro/ ?", "Installation in %1/Pagoro/ ?"};

// %1 the installer's file name, %2 the maker's web site.
inline constexpr BilingualText Damaged{
    "'%1' is damaged !\n\r\n\rPlease download the latest version of Pagoro\n\rfrom %2 .",
    "'%1' ist beschädigt !\n\r\n\rBitte laden Sie die neueste Version von Pagoro\n\rvon %2 herunter."};
// %1 the installation directory that cannot be created or used.
inline constexpr BilingualText DirectoryUnusable{
    "The directory %1 cannot be created !\n\rInstallation will be aborted now !",
    "Das Verzeichnis %1 kann nicht erstellt werden!\n\rDie Installation wird abgebrochen!"};

inline constexpr BilingualText CopyingFiles{"Copying files...", "Dateien werden kopiert..."};
// %1 the temporary file.
inline constexpr BilingualText CouldNotCreateFile{
    "Could not create file %1 !\n\rInstallation will be aborted now !",
    "Schreibzugriff für %1 war nicht möglich!\n\rDie Installation wird abgebrochen!"};
// %1 the target file.
inline constexpr BilingualText CannotCreateTarget{
    "Cannot create the file '%1'. Possibly the file exists and is in use. Please close the application and try "
    "again.",
    "Die Datei '%1' kann nicht erstellt werden! Möglicherweise existiert die Datei und wird im Moment benutzt. "
    "Bitte beenden Sie das Programm und versuchen Sie es nochmal!"};
// CannotCreateTarget asks for another try and does not mention an end, so the end has its own text
// here; DirectoryUnusable and CouldNotCreateFile announce the abort in their second line.
inline constexpr BilingualText InstallationCancelled{"Installation cancelled!", "Die Installation wird abgebrochen!"};
// %1 the program, %2 the reason.
inline constexpr BilingualText StartFailed{
    "The files are installed, but %1 could not be started:\n\r%2\n\rPlease start it with /install yourself.",
    "Die Dateien sind installiert, aber %1 konnte nicht gestartet werden:\n\r%2\n\rBitte starten Sie es selbst mit "
    "/installger."};

}  // namespace pagoro::texts::setup
