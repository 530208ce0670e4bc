/*
 * Supplies the wording for the control bar, its menus and its dialogs as compile-time pairs,
 * English first and German second. Nothing runs here: code that shows a text picks one half of the
 * pair for the current language. Both halves are plain strings, so a swapped pair still compiles
 * and only shows up as the wrong language on screen. The constants are inline, so every source
 * file that includes them shares one definition. The file filter is written as
 * label|pattern;pattern, which is not the "label (pattern pattern)" form of Qt's file dialogs, so
 * it needs converting before it goes to one.
 */
#pragma once
// The captions, hints, menu texts and messages of the main window in English and German. A
// caption without a German form shows the English one in both languages.

#include <string_view>

#include "text/TextCatalogue.h"

namespace pagoro::mainwindowtexts {

inline constexpr BilingualText WindowCaption{"Pagoro", "Pagoro"};

// The button bar
inline constexpr BilingualText ImportCaption{"Import", "Import"};
inline constexpr BilingualText ImportHint{"Import from Browser or an URL",
                                          "Importieren vom Browser oder einer URL"};
// Holds a letter outside ASCII, as several German texts do: the file's encoding must match what
// the compiler expects, or the umlauts come out garbled.
inline constexpr BilingualText LaterCaption{"later", "später"};
inline constexpr BilingualText LaterHint{"load files now / push in todo-list",
                                         "jetzt laden / in Warteliste schieben"};
inline constexpr BilingualText RemoveConnectionHint{"decrease connections", "weniger Verbindungen"};
inline constexpr BilingualText AddConnectionHint{"increase connections", "mehr Verbindungen"};
// The German caption is cut short, so its full meaning is found only in the hint.
inline constexpr BilingualText AutocloseCaption{"autoclose", "autom."};
inline constexpr BilingualText AutocloseHint{"terminate Pagoro after download",
                                             "automatisches Schließen nach Download"};
inline constexpr BilingualText OptionsCaption{"Options", "Optionen"};
inline constexpr BilingualText OptionsHint{"extra Options", "weiteres..."};
inline constexpr BilingualText LogoHint{"click to connect to TORVALE-Software...",
                                        "klicken Sie, um die Seite von TORVALE-Software aufzurufen.."};

// The Import menu
inline constexpr BilingualText ImportfromBrowser{"Import from Browser", "Import vom Browser"};
inline constexpr BilingualText ImportAddress{"import address...", "Adresse importieren..."};
inline constexpr BilingualText UsePassword{"use login/password", "Login/Passwort benutzen"};
inline constexpr BilingualText Check{"re-check old download", "alten Download überprüfen"};
inline constexpr BilingualText ProcessTodoList{"process todo-list", "Warteliste verarbeiten"};
inline constexpr BilingualText ProcessPermanentTodoList{"process permanent todo-list",
                                                        "permanente Liste verarbeiten"};

// The Options menu
inline constexpr BilingualText Configure{"configure", "Konfiguration"};
inline constexpr BilingualText ShowPermanentLinks{"permanent links", "permanente Links"};
// Title of a submenu. Its trailing dots are picked up by the leading dots of the German entries:
// "Report anzeigen.." continues with "..alle Dateien".
inline constexpr BilingualText ShowReport{"show report..", "Report anzeigen.."};
inline constexpr BilingualText ReportNewFiles{"add new files", "..neue Dateien verwenden"};
inline constexpr BilingualText ReportAllFiles{"all files", "..alle Dateien"};
inline constexpr BilingualText UseExistingWindow{"use existing window", "bestehendes Fenster nutzen"};
inline constexpr BilingualText FileManagement{"FileManager", "DateiManager"};
inline constexpr BilingualText ClearTodoList{"clear todo-list", "Warteliste löschen"};
inline constexpr BilingualText OpenSaveDirectory{"open save-directory", "Verzeichnis öffnen"};
inline constexpr BilingualText StayOnTop{"window on top", "immer im Vordergrund"};

// The report menu (Shift on Options) and the menu while the file manager is open
inline constexpr BilingualText GenerateReport{"generate report..", "Report generieren.."};
// A separate pair from the entry in the Options menu: the German is identical, but the English has
// leading dots here and none there. A change of wording has to be made in both places.
inline constexpr BilingualText NewFiles{"..add new files", "..neue Dateien verwenden"};
inline constexpr BilingualText AllFiles{"..all files", "..alle Dateien"};
// Repeats the name used by the entry that opens the file manager, so renaming one means renaming
// the other.
inline constexpr BilingualText CloseFileManager{"close FileManager", "DateiManager schließen"};

// The help menu
inline constexpr BilingualText Help{"Help  F1", "Hilfe  F1"};

// "re-check old download"
inline constexpr BilingualText PagoroFilesFilter{"Pagoro-files|Pagoro.url;Pagoro.ini",
                                                 "Pagoro-files|Pagoro.url;Pagoro.ini"};
inline constexpr BilingualText NoUrlFound{"No URL found!", "Es konnte keine URL gefunden werden!"};

// "import address...": the field for a typed or pasted address
inline constexpr BilingualText AddressCaption{"Import address", "Adresse importieren"};
// The schemes are named only for the user; this text does not restrict what can be typed.
inline constexpr BilingualText AddressLabel{"Address of the page (http, https or ftp):",
                                            "Adresse der Seite (http, https oder ftp):"};
inline constexpr BilingualText AddressTitleLabel{"Title (optional; it names the import's directory):",
                                                 "Titel (freiwillig; er benennt das Verzeichnis des Imports):"};

}  // namespace pagoro::mainwindowtexts
