/*
 * Keeps the address of an import in a small INI file inside its directory; the directory is put
 * before the file name as it stands, so it has to end in "/".
 */
#include "import/PagoroShortcut.h"

#include "config/IniFile.h"
#include "platform/FileSystem.h"

namespace pagoro {

bool writePagoroShortcut(const std::string& directory, std::string_view url) {
    const std::string path = directory + "Pagoro.url";
    IniFile shortcut(path);
    // A repeated import leaves the shortcut it has as it is.
    if (sizeOfFile(path) >= 0 && shortcut.readString("InternetShortcut", "url", "") == url) return true;
    shortcut.writeString("InternetShortcut", "url", url);
    return shortcut.save();
}

std::string readImportAddress(const std::string& directory) {
    const std::string older = directory + "Pagoro.ini";
    // Existence decides here, not content: a "Pagoro.ini" without a url gives an empty address,
    // and "Pagoro.url" is not consulted.
    if (sizeOfFile(older) >= 0) return IniFile(older).readString("config", "url", "");
    return IniFile(directory + "Pagoro.url").readString("InternetShortcut", "url", "");
}

std::string readPagoroShortcutFile(const std::string& path) {
    const IniFile file(path);
    std::string url = file.readString("config", "url", "");
    if (url.empty()) url = file.readString("InternetShortcut", "url", "");
    return url;
}

}  // namespace pagoro
