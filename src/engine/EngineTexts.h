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

}  // namespace pagoro::texts::engine
