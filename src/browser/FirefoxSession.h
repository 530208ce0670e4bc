#pragma once
// Firefox offers no debugging endpoint by default; the page it shows is read from its session
// store instead: "sessionstore-backups/recovery.jsonlz4" of a profile, which Firefox rewrites every
// few seconds while it runs ("mozLz40\0", the size as 4 bytes little-endian, one LZ4 block of JSON).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "import/BrowserBridge.h"

namespace pagoro {

// The JSON inside a "mozLz40" file's bytes; nothing when the magic, the size or the block is wrong
// (the block must give exactly the size announced; a size above 256 MB counts as wrong).
std::optional<std::string> decodeMozLz4(std::string_view bytes);

// The selected tab of the selected window of a session store's JSON: its current entry's address
// and title (the title with the "[...]" rule). Nothing when the JSON holds none.
std::optional<BrowserPage> selectedTabOfSession(std::string_view json);

// The most recently written session store of the user's Firefox profiles below homeDir (the
// usual, the snap and the flatpak places); nothing when there is none, when it is older than
// maxAge (Firefox is not running) or when it cannot be read.
std::optional<BrowserPage> firefoxCurrentPage(const std::string& homeDir,
                                              std::chrono::seconds maxAge = std::chrono::minutes(5));

}  // namespace pagoro
