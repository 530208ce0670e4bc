#pragma once
// The session's messages about the to-do lines it refuses or cannot open, the download directory
// another run is using, and a download directory that cannot be used.

#include "text/TextCatalogue.h"

namespace pagoro::texts::session {

// %1 the number of lines, %2 the to-do list, %3 the reasons, %4 the file they went to.
inline constexpr BilingualText TodoLinesMoved{
    "The todo-list \"%2\" holds %1 unusable line(s) (%3).\n\rThey were not loaded and were moved to \"%4\".",
    "Die Warteliste \"%2\" enthält %1 unbrauchbare Zeile(n) (%3).\n\rSie wurden nicht geladen und nach \"%4\" "
    "verschoben."};
inline constexpr BilingualText TodoLinesKept{
    "The todo-list \"%2\" holds %1 unusable line(s) (%3).\n\rThey were not loaded; they could not be moved to "
    "\"%4\" and stay in the todo-list.",
    "Die Warteliste \"%2\" enthält %1 unbrauchbare Zeile(n) (%3).\n\rSie wurden nicht geladen; sie konnten nicht "
    "nach \"%4\" verschoben werden und bleiben in der Warteliste."};
inline constexpr BilingualText UnclosedQuote{"cut inside quotes", "innerhalb von Anführungszeichen abgeschnitten"};
inline constexpr BilingualText MissingFields{"fields missing", "Felder fehlen"};
inline constexpr BilingualText SavePathOutside{"save path outside the download directory",
                                               "Speicherort außerhalb des Download-Verzeichnisses"};

// %1 the number of lines, %2 the to-do list, %3 the lines named.
inline constexpr BilingualText TodoLoginsUnreadable{
    "The saved password of %1 line(s) of the todo-list \"%2\" could not be read: %3.\n\rThe value was "
    "changed, or the key file of your configuration directory is missing, unreadable or another one.\n\r"
    "These lines are not loaded; they stay in the todo-list.",
    "Das gespeicherte Passwort von %1 Zeile(n) der Warteliste \"%2\" kann nicht gelesen werden: %3.\n\rDer "
    "Wert wurde verändert, oder die Schlüsseldatei Ihres Konfigurationsverzeichnisses fehlt, ist unlesbar oder "
    "eine andere.\n\rDiese Zeilen werden nicht geladen; sie bleiben in der Warteliste."};
inline constexpr BilingualText TodoLoginLine{"line %1 (%2)", "Zeile %1 (%2)"};
// %1 the number of lines.
inline constexpr BilingualText InterruptedImportLines{
    "%1 file(s) that an interrupted run had still to fetch for its imports were put in the todo-list.",
    "%1 Datei(en), die ein unterbrochener Lauf für seine Importe noch laden sollte, wurden in die Warteliste "
    "gestellt."};
// %1 the address book.
inline constexpr BilingualText AddressBookRefused{
    "The address book \"%1\" of the import cannot be read.\n\rThe import goes on as a new one.",
    "Das Adressbuch \"%1\" des Imports ist nicht lesbar.\n\rDer Import wird wie ein neuer fortgesetzt."};
// %1 the number of lines, %2 the key file.
inline constexpr BilingualText TodoLoginsUnprotected{
    "The password of the login of %1 line(s) for the todo-list could not be protected: the key file \"%2\" "
    "cannot be read or made.\n\rThese lines were not written to the todo-list.",
    "Das Passwort der Anmeldung von %1 Zeile(n) für die Warteliste konnte nicht geschützt werden: die "
    "Schlüsseldatei \"%2\" kann nicht gelesen oder angelegt werden.\n\rDiese Zeilen wurden nicht in die Warteliste "
    "geschrieben."};

// %1 the download directory.
// A symbolic link inside the download directory leads out of it (or nowhere): %1 the link.
inline constexpr BilingualText LinkLeadsOut{
    "\"%1\" is a symbolic link that leads out of the download directory.\n\rNothing is written, deleted or read "
    "through it.",
    "\"%1\" ist eine symbolische Verknüpfung, die aus dem Download-Verzeichnis hinausführt.\n\rDurch sie wird "
    "nichts geschrieben, gelöscht oder gelesen."};
inline constexpr BilingualText DownloadDirInUse{
    "Another Pagoro is working with the download directory \"%1\".\n\rThis one ends now; start it again when the "
    "other one has finished.",
    "Ein anderes Pagoro arbeitet mit dem Download-Verzeichnis \"%1\".\n\rDieses wird jetzt beendet; starten Sie es "
    "erneut, wenn das andere fertig ist."};
// %1 the directory chosen, %2 the download directory that stays.
inline constexpr BilingualText ChosenDirInUse{
    "Another Pagoro is working with the directory \"%1\".\n\rThe download directory stays \"%2\".",
    "Ein anderes Pagoro arbeitet mit dem Verzeichnis \"%1\".\n\rDas Download-Verzeichnis bleibt \"%2\"."};

// %1 the download directory as the configuration names it, %2 the configuration file, %3 the
// directory used.
// The status line of a headless run: %1 transfers ended of %2 known, %3 bytes received at %4 a
// second, %5 running, %6 the time since the start.
inline constexpr BilingualText RunStatusLine{"%1 / %2 done, %3, %4/s, %5 running, %6",
                                             "%1 / %2 fertig, %3, %4/s, %5 laufen, %6"};
// %1 the key, %2 the number in the file, %3 and %4 the range, %5 the number used.
inline constexpr BilingualText ValueOutOfRange{"%1 = %2 is outside %3 to %4; %5 is used.",
                                               "%1 = %2 liegt außerhalb von %3 bis %4; %5 wird verwendet."};
inline constexpr BilingualText RelativeDownloadDir{
    "The download directory \"%1\" of %2 is relative: it is taken as \"%3\".",
    "Das Download-Verzeichnis \"%1\" von %2 ist relativ: es wird als \"%3\" genommen."};
// %1 the download directory, %2 the configuration file, %3 the reason.
inline constexpr BilingualText DownloadDirUnusable{
    "The download directory\n\r\"%1\"\n\rof %2 cannot be used: %3.\n\rNothing is fetched.",
    "Das Download-Verzeichnis\n\r\"%1\"\n\rvon %2 kann nicht genutzt werden: %3.\n\rEs wird nichts geladen."};
inline constexpr BilingualText DirTooLong{"its name is longer than 1,023 bytes",
                                          "sein Name ist länger als 1.023 Bytes"};
inline constexpr BilingualText DirIsAFile{"a file stands in its place or on its path",
                                          "an seiner Stelle oder auf seinem Pfad steht eine Datei"};
inline constexpr BilingualText DirNotCreatable{"it cannot be created", "es kann nicht angelegt werden"};
inline constexpr BilingualText DirNotWritable{"nothing can be written into it",
                                              "es kann nichts hineingeschrieben werden"};

}  // namespace pagoro::texts::session
