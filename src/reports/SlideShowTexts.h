#pragma once
// The texts of the slide-show pages.

#include "text/TextCatalogue.h"

namespace pagoro::texts::slideshow {

// The page label of a show of several pages; %1 is the page number from 1.
inline constexpr BilingualText PageLabel{"page%1", "Seite %1"};

}  // namespace pagoro::texts::slideshow
