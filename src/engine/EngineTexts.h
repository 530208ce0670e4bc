#pragma once
// The texts the download engine puts on its connection panels and progress box.

#include "text/TextCatalogue.h"

namespace pagoro::texts::engine {

inline constexpr BilingualText Connecting{"connecting..", "verbinden.."};
inline constexpr BilingualText CacheCopy{"cache copy ...", "Cache-Kopie ..."};
// The progress box while the cache is cleaned up at the end of a run.
inline constexpr BilingualText CleaningCache{".. delete unneeded cache files", "Cache aufräumen.."};

}  // namespace pagoro::texts::engine
