#pragma once
// The texts the download engine puts on its connection panels.

#include "text/TextCatalogue.h"

namespace pagoro::texts::engine {

inline constexpr BilingualText Connecting{"connecting..", "verbinden.."};
inline constexpr BilingualText CacheCopy{"cache copy ...", "Cache-Kopie ..."};

}  // namespace pagoro::texts::engine
