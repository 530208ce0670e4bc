/*
 * Defines the window's texts as compile-time constants, each a pair with the English form first
 * and the German form second, grouped by the page they belong to. Nothing here picks a language:
 * the code that shows a text chooses the half. Because the constants are inline, several source
 * files can include the header and share one object per text. Some captions also explain a number,
 * giving its unit or the meaning of 0, 1 and 2. Such a caption has to change together with the
 * code that reads the setting.
 */
#pragma once
// The captions and messages of the configuration window in English and German. A control whose
// caption has no German form shows the English one in both languages.

#include "text/TextCatalogue.h"

namespace pagoro::configtexts {

inline constexpr BilingualText WindowCaption{"Configuration", "Konfiguration"};
// The name and the English form speak of the configuration, while the German form is the bare
// verb. The German caption of the page "save" is the same word, so the German text alone does not
// tell the two apart.
inline constexpr BilingualText SaveCfg{"Save CFG", "Sichern"};
// The key name is plain text inside the caption, set off by two blanks. The constant binds no key,
// so a change of the key in the code needs a change in both halves here.
inline constexpr BilingualText HelpItem{"Help  F1", "Hilfe  F1"};
// The umlaut stands in the source as itself and not as an escape. Saving the file in another
// encoding can change the bytes of this and the other German texts.
inline constexpr BilingualText OpenTitle{"Open", "Öffnen"};
// Label and pattern alternate between the bars: "programs" with "*", then "all files" with "*".
// Translate the labels alone and keep three bars in both halves, or labels and patterns change
// places. Both patterns are "*", so the two entries differ in their label and not in what they
// match.
inline constexpr BilingualText ExecutablesFilter{"programs|*|all files|*", "Programme|*|alle Dateien|*"};

// Pages
inline constexpr BilingualText ImportPage{"import", "Import"};
inline constexpr BilingualText DownloadPage{"download", "Download"};
inline constexpr BilingualText CommonPage{"common", "Allgemein"};
inline constexpr BilingualText HttpPage{"HTTP", "HTTP"};
inline constexpr BilingualText FtpPage{"FTP", "FTP"};
inline constexpr BilingualText TypesPage{"types", "Dateitypen"};
inline constexpr BilingualText SavePage{"save", "Sichern"};
inline constexpr BilingualText FinishPage{"finish", "Beenden"};
inline constexpr BilingualText MiscPage{"misc.", "Sonstiges"};
inline constexpr BilingualText ProxiesPage{"Proxies", "Proxies"};
inline constexpr BilingualText ReportPage{"report", "Report"};

// Page "import"
inline constexpr BilingualText FromBrowser{"from Browser", "vom Browser"};
inline constexpr BilingualText GetPage{"get page", "Seite importieren"};
// In English this differs from FromBrowser by its small "b", and in German the two are equal. They
// are separate constants, so one can be reworded without touching the other.
inline constexpr BilingualText GetPageFromBrowser{"from browser", "vom Browser"};
inline constexpr BilingualText GetPageFromNet{"from net", "aus dem Netz"};
inline constexpr BilingualText ShowDirectory{"show directory", "Verzeichnis öffnen"};
// The blank and the colon belong to the text here and in the other labels written this way. Code
// that shows them must not add a colon of its own.
inline constexpr BilingualText BrowserLabel{"Browser :", "Browser :"};
inline constexpr BilingualText BrowserDebugLabel{"debugging address :", "Debugging-Adresse :"};
inline constexpr BilingualText MaxLinkLevel{"max. Link-Level", "max. Linktiefe"};
inline constexpr BilingualText LoadThumbnails{"load Thumbnails", "Vorschaubilder laden"};
inline constexpr BilingualText OnlyServer{"Import limited to server only", "auf Server begrenzter Import"};
inline constexpr BilingualText RequisitesAnyServer{"page parts from any server", "Seitenteile von jedem Server"};
inline constexpr BilingualText ObeyRobots{"obey robots.txt", "robots.txt beachten"};
// Two literals with a comma between them are the two languages. The parenthesis limits the
// promise: the level limit is lifted on the site's own server.
inline constexpr BilingualText WholeSite{"whole site (no level limit on its server)",
                                         "ganze Website (ohne Ebenengrenze auf ihrem Server)"};
inline constexpr BilingualText CompleteCopy{"complete offline copy (stylesheets, scripts, one copy per address)",
                                            "vollständige Offline-Kopie (Stylesheets, Skripte, eine Kopie je Adresse)"};
inline constexpr BilingualText ConvertToHtml{"convert endings to HTML", "Endungen zu HTML konvertieren"};
inline constexpr BilingualText UsePassword{"use login/password", "Login/Passwort benutzen"};
// The caption carries the legend for a numeric setting with the values 0, 1 and 2. Both languages
// must list the same numbers in the same order, since the user types or picks the number by this
// text.
inline constexpr BilingualText RenderPages{"render pages built by scripts (0 never, 1 pages with scripts, 2 every page)",
                                           "von Skripten gebaute Seiten zeichnen (0 nie, 1 Seiten mit Skripten, 2 jede Seite)"};
inline constexpr BilingualText RenderInBrowser{"render an import from the browser in that browser",
                                                "einen Import aus dem Browser in ihm zeichnen"};
// The unit stands in the caption, so the value beside it is a number of seconds. A change to
// another unit has to be made in both halves.
inline constexpr BilingualText RenderWait{"seconds a page may take to settle", "Sekunden, die eine Seite zum Zeichnen hat"};

// Page "download"
inline constexpr BilingualText Connections{"simultaneous connections", "gleichzeitige Verbindungen"};
inline constexpr BilingualText SaveAborteds{"save aborted links", "abgebrochene Links merken"};
inline constexpr BilingualText Referer{"transmit reference URL", "Referenz-URL übermitteln"};
// The English form reads on from a number standing before it, as in "3 times try broken/unfinished
// links again". The German form is a noun phrase that reads alone or after the number.
inline constexpr BilingualText TryAgain{"times try broken/unfinished links again",
                                        "Wiederholungen der abgebrochenen Downloads"};
inline constexpr BilingualText CheckModified{"check for modified size", "Größe überprüfen"};
// The limit of 5kB is fixed text and not filled in from a value. If the limit changes in the code,
// both halves must follow.
inline constexpr BilingualText LittleGifs{"avoid gifs < 5kB", "'gifs' < 5kB nicht laden"};
inline constexpr BilingualText Http10{"HTTP/1.0, a new connection per file (old servers)",
                                      "HTTP/1.0, eine neue Verbindung je Datei (alte Server)"};
// Unit and special value are both in the parenthesis: 10 means ten MB, and 0 means no limit rather
// than an empty file.
inline constexpr BilingualText MaxFileSize{"largest file (MB, 0: no limit)", "größte Datei (MB, 0: keine Grenze)"};
inline constexpr BilingualText CACertificatesLabel{"also trust the certificates of (PEM file) :",
                                                   "auch den Zertifikaten vertrauen aus (PEM-Datei) :"};
inline constexpr BilingualText ServerConnections{"connections to one server at most",
                                                 "Verbindungen zu einem Server höchstens"};
// This one counts milliseconds, unlike the captions that speak of seconds: a pause of two seconds
// is 2000 here.
inline constexpr BilingualText RequestDelay{"ms between two requests to one server",
                                            "ms zwischen zwei Anfragen an einen Server"};
// The parenthesis names the two characters with a meaning in the list, the star and the semicolon.
// ExcludeAddressesLabel names the same two, so the wording of both should stay alike.
inline constexpr BilingualText IncludeAddressesLabel{"follow only addresses like (*, ;) :",
                                                     "nur Adressen folgen wie (*, ;) :"};
inline constexpr BilingualText ExcludeAddressesLabel{"never load addresses like (*, ;) :",
                                                     "nie Adressen laden wie (*, ;) :"};
inline constexpr BilingualText CookieFileLabel{"send the cookies of (cookies.txt) :",
                                               "die Cookies senden aus (cookies.txt) :"};
// The parenthesis tells what an empty field means: the program's own name is sent, not an empty
// one.
inline constexpr BilingualText UserAgentLabel{"name Pagoro as (User-Agent, empty: its own) :",
                                              "Pagoro nennt sich (User-Agent, leer: der eigene) :"};
inline constexpr BilingualText FtpPassive{"passive mode (the data comes over a connection to the server)",
                                          "passiver Modus (die Daten kommen über eine Verbindung zum Server)"};
inline constexpr BilingualText FtpRestTime{"seconds rest time", "Sekunden Ruhezeit"};

// Page "types"
inline constexpr BilingualText AvoidCgiBin{"avoid 'cgi-bin'", "'cgi-bin' ausschließen"};

// Page "save"
inline constexpr BilingualText DateDir{"save with date-dir", "+ Datums-Verzeichnis"};
inline constexpr BilingualText SaveBroken{"save broken links", "abgebrochene Downloads sichern"};
inline constexpr BilingualText Overwrite{"overwrite files", "Überschreiben"};
inline constexpr BilingualText Directory{"Directory:", "Verzeichnis:"};
inline constexpr BilingualText NonFollowedHtml{"generate page for links not imported",
                                               "Seite für nicht importierte Links generieren"};
inline constexpr BilingualText CacheFiles{"cache files", "Dateien zwischenspeichern (Cache)"};
// The numbers build on each other: 0 writes no archive, 1 a WARC, and 2 the WARC together with a
// WACZ. A new value needs an entry in both languages.
inline constexpr BilingualText ArchiveCopy{"web archive beside the copy (0: none, 1: WARC, 2: WARC and WACZ)",
                                           "Webarchiv neben der Kopie (0: keins, 1: WARC, 2: WARC und WACZ)"};
inline constexpr BilingualText ArchiveMaxSize{"largest archive file (MB)", "größte Archivdatei (MB)"};
// The text ends in a blank after the colon. Keep it in both halves, so that something appended to
// the title stays apart from it.
inline constexpr BilingualText DirectoryChooserTitle{"Download-Directory : ", "Download-Verzeichnis : "};
// Neighbouring literals join into one string, so the blank at the end of a piece keeps two words
// apart. The single comma after the English text is the border between the languages; without it
// both texts would merge into one literal.
inline constexpr BilingualText DirectoryOfAnotherConfiguration{
    "The choosen directory is probably used by another Pagoro-Configuration for saving data. When two or "
    "more "
    "of the Pagoro-Configurations use the same download-directory - possibly some errors will occur. Please "
    "choose another directory! (also avoid choosing a subdirectory of an existing download-directory! )",
    "Das gewählte Verzeichnis wird wahrscheinlich schon von einer anderen Pagoro-Konfiguration als "
    "Download-Verzeichnis genutzt. Wenn mehrere Pagoro-Konfigurationen das gleiche Download-Verzeichnis "
    "nutzen, kann dies zu Komplikationen führen. Bitte wählen Sie ein anderes Verzeichnis, es sollte auch "
    "kein Unterverzeichnis eines bestehenden Download-Verzeichnis sein."};
// The line breaks are part of the text and are set by hand for each language: the English form has
// one, the German form two. A reworded sentence needs its breaks placed anew.
inline constexpr BilingualText DirectoryNotEmpty{
    "The choosen directory is not empty. It is recommended to use an\n\rdirectory which contains no files or "
    "sub-directories.",
    "Das gewählte Verzeichnis ist nicht leer. Es empfiehlt sich,\n\rzum Download ein Verzeichnis zu wählen, "
    "das keine\n\rDateien und Unterverzeichnisse enthält."};

// Page "finish"
inline constexpr BilingualText AutoClose{"autoclose", "automatisch schließen"};
inline constexpr BilingualText ShowReport{"show report", "Zusammenfassung zeigen"};
inline constexpr BilingualText FinishedBeep{"play signal when finished", "Sound bei Abschluß"};

// Page "misc."
inline constexpr BilingualText Language{"Language / Sprache", "Language / Sprache"};
inline constexpr BilingualText LogComp{"comp. logfile", "Log-Datei kompr."};
inline constexpr BilingualText SavePos{"save window position", "Fensterposition sichern"};
inline constexpr BilingualText Export{"export / delete", "Exportieren / Löschen"};

// Page "Proxies"
inline constexpr BilingualText UseProxy{"use Proxy-Server", "Zugriff über Proxy-Server"};
// This caption limits saving to the present configuration, while LoadMainProxies speaks of the
// main one. The two belong together, and a new wording should keep that contrast.
inline constexpr BilingualText SaveSpecialProxy{"save only in this configuration",
                                                "nur für diese Konfiguration speichern"};
inline constexpr BilingualText LoadMainProxies{"load main proxy configuration",
                                               "Haupt-Proxy-Konfiguration laden"};

// Page "report"
inline constexpr BilingualText IndexFrame{"Index-Frame", "Index-Frame"};
inline constexpr BilingualText FrameLeft{"left", "left"};
inline constexpr BilingualText FrameRight{"right", "right"};
inline constexpr BilingualText FontSize{"Fontsize :", "Schriftgröße :"};
inline constexpr BilingualText SlideShow{"create Slideshow", "Slideshow generieren"};
// The unit is given in both languages, so an interval of 5 reads as five seconds.
inline constexpr BilingualText SlideInterval{"Interval (sec):", "Intervall (s):"};
inline constexpr BilingualText SlideThumbs{"include thumbs", "Vorschaubilder inkl."};
inline constexpr BilingualText ExistingBrowser{"use existing Browser window",
                                               "geöffnetes Browser-Fenster nutzen"};
inline constexpr BilingualText Group{"Group:", "Gruppe:"};

}  // namespace pagoro::configtexts
