#pragma once
// The texts the download engine puts on its connection panels and progress box.

#include "text/TextCatalogue.h"

namespace pagoro::texts::engine {

inline constexpr BilingualText Connecting{"connecting..", "verbinden.."};
inline constexpr BilingualText CacheCopy{"cache copy ...", "Cache-Kopie ..."};
// The progress box while the cache is cleaned up at the end of a run.
inline constexpr BilingualText CleaningCache{".. delete unneeded cache files", "Cache aufräumen.."};
// A page larger than MaxScanSize was saved as it arrived: %1 its size, %2 the limit (megabytes).
inline constexpr BilingualText PageNotScanned{"page of %1 MB saved without scanning its links (more than %2 MB)",
                                              "Seite mit %1 MB ohne Durchsuchen ihrer Links gespeichert (mehr als %2 MB)"};

}  // namespace pagoro::texts::engine
