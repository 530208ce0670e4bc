#pragma once
// What a drag offers, as the dropped-link rules read it: every format of the drag's data by its
// MIME type, and the local paths of the files it carries. Shared by every window with a drop zone.

#include "import/DroppedLink.h"

class QMimeData;

namespace pagoro {

DropOffer dropOfferOf(const QMimeData& data);

}  // namespace pagoro
