#pragma once
// What a drop zone makes of whatever was dragged onto it: an address, a title for it, and the
// shortcut file the address was read from. The window layer hands over the offered data by MIME
// type together with the local paths of dropped files; the formats are tried in this order:
//   1. a browser link: "text/x-moz-url" (UTF-16 or UTF-8) or "_NETSCAPE_URL", "URL\ntitle";
//   2. "text/uri-list": its first entry that is no comment; a "file:" entry counts as a dropped file;
//   3. dropped files (a file manager also offers their paths as plain text, so files come first):
//      an internet shortcut (".url"), a desktop link entry (".desktop", Type=Link), or a directory
//      holding "pagoro.url" (any letter case); any other file yields nothing;
//   4. "text/plain".
// Without a title of its own the address is its title.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pagoro {

struct DropOffer {
    std::map<std::string, std::string> formats;  // MIME type -> the bytes offered
    std::vector<std::string> files;              // local paths of the dropped files and directories
};

struct DroppedLink {
    std::string address;
    std::string title;
    std::string shortcutPath;  // the shortcut file the address came from; empty otherwise
};

// True when the drag offers something the drop could read.
bool acceptsDrop(const DropOffer& offer);

// The link of the drop; nothing when it carries no address.
std::optional<DroppedLink> readDroppedLink(const DropOffer& offer);

// A title for an address that came without one, readable as a directory and a report entry: its
// server (without login and port) and the parts of its path joined by " - ", without query or
// fragment ("http://127.0.0.1:8080/en-US/index.html" gives "127.0.0.1 - en-US - index.html"); an
// address without a server is its own title.
std::string readableTitle(const std::string& address);

// The address of an internet shortcut: after the first line "[InternetShortcut]" (any case), the
// rest of the first line beginning with "URL=" (any case, as Pagoro writes "url="). Nothing for a
// file that cannot be read or names no address.
std::optional<std::string> readInternetShortcut(const std::string& path);

}  // namespace pagoro
