#pragma once
// "Pagoro.url": the internet shortcut in every import directory that names the address imported
// there (section [InternetShortcut], key url). Older versions wrote "Pagoro.ini" (section [config],
// key url) instead; it is still read, and preferred when both exist, but never written.

#include <string>
#include <string_view>

namespace pagoro {

// Writes directory + "Pagoro.url" with the address (other keys of an existing file are kept);
// the file is replaced atomically. False when it cannot be written.
bool writePagoroShortcut(const std::string& directory, std::string_view url);

// The address stored in the directory (held with a trailing "/"): "Pagoro.ini" when that file
// exists, else "Pagoro.url"; empty when neither names one.
std::string readImportAddress(const std::string& directory);

// The address stored in a chosen "Pagoro.url" or "Pagoro.ini": [config] url, or when that is
// empty, [InternetShortcut] url.
std::string readPagoroShortcutFile(const std::string& path);

}  // namespace pagoro
