#pragma once
// The texts the download engine puts on its connection panels and progress box.

#include "text/TextCatalogue.h"

namespace pagoro::texts::engine {

inline constexpr BilingualText Connecting{"connecting..", "verbinden.."};
inline constexpr BilingualText CacheCopy{"cache copy ...", "Cache-Kopie ..."};
// The progress box while the cache is cleaned up at the end of a run.
inline constexpr BilingualText CleaningCache{".. delete unneeded cache files", "Cache aufräumen.."};
// The clean-up deletes only inside the cache directory itself: %1 the link standing in its place.
inline constexpr BilingualText CacheDirectoryIsLink{
    "The cache directory\n\r%1\n\ris a symbolic link. The cache clean-up deletes nothing there.",
    "Das Cache-Verzeichnis\n\r%1\n\rist eine symbolische Verknüpfung. Beim Aufräumen des Caches wird dort "
    "nichts gelöscht."};
// A page larger than MaxScanSize was saved as it arrived: %1 its size, %2 the limit (megabytes).
inline constexpr BilingualText PageNotScanned{"page of %1 MB saved without scanning its links (more than %2 MB)",
                                              "Seite mit %1 MB ohne Durchsuchen ihrer Links gespeichert (mehr als %2 MB)"};

// A page chosen for rendering that was saved as it came, and why.
inline constexpr BilingualText NotRendered{"not rendered: %1", "nicht gezeichnet: %1"};
inline constexpr BilingualText RenderNoBrowser{"no browser", "kein Browser"};
inline constexpr BilingualText RenderTimedOut{"not settled within %1 s", "nach %1 s nicht fertig"};
inline constexpr BilingualText RenderCrashed{"the browser's tab crashed", "der Tab des Browsers ist abgestürzt"};
inline constexpr BilingualText RenderStopped{"the run was stopped", "der Lauf wurde angehalten"};
inline constexpr BilingualText RenderFailed{"the browser failed (%1)", "der Browser scheiterte (%1)"};
inline constexpr BilingualText NoRenderBrowser{
    "no Chromium-family browser found (Browser setting, chromium, chromium-browser, google-chrome): pages are saved "
    "as they came, without rendering",
    "kein Browser der Chromium-Familie gefunden (Einstellung Browser, chromium, chromium-browser, google-chrome): "
    "Seiten werden gesichert, wie sie kamen, ohne Zeichnen"};

// Why a transfer did not end saved, unchanged or from the cache (TransferOutcome).
inline constexpr BilingualText ReasonRefused{"connection refused", "Verbindung abgelehnt"};
inline constexpr BilingualText ReasonHostNotFound{"host not found", "Rechner nicht gefunden"};
inline constexpr BilingualText ReasonTimeout{"timeout", "Zeitüberschreitung"};
// %1: the stall limit in seconds.
inline constexpr BilingualText ReasonStalled{"timeout: nothing received for %1 s", "Zeitüberschreitung: %1 s lang nichts empfangen"};
// %1: status, %2: its text ("404", "Not Found").
inline constexpr BilingualText ReasonHttpStatus{"HTTP %1 %2", "HTTP %1 %2"};
// %1: libcurl's words ("certificate has expired").
inline constexpr BilingualText ReasonCertificate{"certificate problem: %1", "Zertifikatsproblem: %1"};
// %1: MaxFileSize in megabytes.
inline constexpr BilingualText ReasonTooLarge{"larger than %1 MB", "größer als %1 MB"};
// %1: bytes received.
inline constexpr BilingualText ReasonBroken{"broken after %1 bytes", "abgebrochen nach %1 Bytes"};
// %1: bytes received, %2: bytes announced.
inline constexpr BilingualText ReasonBrokenOf{"broken after %1 of %2 bytes", "abgebrochen nach %1 von %2 Bytes"};
inline constexpr BilingualText ReasonBrokenKept{"broken, kept: %1 of %2 bytes", "abgebrochen, behalten: %1 von %2 Bytes"};
// %1: the Content-Encoding.
inline constexpr BilingualText ReasonUndecodable{"not decodable (%1)", "nicht dekodierbar (%1)"};
inline constexpr BilingualText ReasonConflictingLength{"two different Content-Length lines",
                                                       "zwei verschiedene Content-Length-Zeilen"};
// %1: the Content-Range sent.
inline constexpr BilingualText ReasonUnaskedRange{"a part not asked for (%1)", "ein nicht angeforderter Teil (%1)"};
// %1: the status.
inline constexpr BilingualText ReasonNoLocation{"redirect (HTTP %1) without a usable Location",
                                                "Weiterleitung (HTTP %1) ohne verwendbares Ziel"};
inline constexpr BilingualText ReasonTooManyRedirects{"too many redirects", "zu viele Weiterleitungen"};
inline constexpr BilingualText ReasonNotWebAddress{"not a web address", "keine Web-Adresse"};
inline constexpr BilingualText ReasonExcluded{"excluded by robots.txt", "durch robots.txt ausgeschlossen"};
// %1: what the system said.
inline constexpr BilingualText ReasonLocalWrite{"could not be written: %1", "konnte nicht geschrieben werden: %1"};
inline constexpr BilingualText ReasonCancelled{"cancelled", "abgebrochen"};
inline constexpr BilingualText ReasonEmpty{"empty answer", "leere Antwort"};
inline constexpr BilingualText ReasonNotWritten{"could not be written", "konnte nicht geschrieben werden"};
// %1: libcurl's words.
inline constexpr BilingualText ReasonOther{"failed: %1", "fehlgeschlagen: %1"};

// The kinds of reasons in the count of the headless summary.
inline constexpr BilingualText KindBroken{"broken", "abgebrochen"};
inline constexpr BilingualText KindCertificate{"certificate problem", "Zertifikatsproblem"};
inline constexpr BilingualText KindTooLarge{"too large", "zu groß"};
inline constexpr BilingualText KindHttp{"HTTP %1", "HTTP %1"};
inline constexpr BilingualText KindOther{"other failure", "anderer Fehler"};
// The summary's count: %1 the kinds with their numbers ("broken 2, HTTP 404 1").
inline constexpr BilingualText FailedByReason{"failed by reason: %1", "fehlgeschlagen aus Grund: %1"};

}  // namespace pagoro::texts::engine
