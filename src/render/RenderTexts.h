#pragma once
// The texts of the rendering browser.

#include "text/TextCatalogue.h"

namespace pagoro::texts::render {

inline constexpr BilingualText NoSandbox{
    "running as root: the rendering browser runs without its sandbox (--no-sandbox)",
    "Ausführung als root: der zeichnende Browser läuft ohne seine Sandbox (--no-sandbox)"};

}  // namespace pagoro::texts::render
