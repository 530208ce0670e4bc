#pragma once
// The names of Pagoro's own files and directories, by the place they stand in. A name made from
// outside input (an import title, a page's or a link's file name) that would be one of them in its
// place is numbered instead, so no import or saved file takes the place of the cache, a list, a
// log, a report page, the lock or an import's shortcut (and no clean-up of those deletes a page).

#include <string>
#include <string_view>

namespace pagoro {

enum class OwnPlace {
    // An entry of the download directory or of a date directory: where import directories go.
    DownloadDir,
    // An entry of an import directory or of a "-links"/"-img" directory below it: where pages
    // and files are saved.
    Import,
};

// Whether the name (one path segment) is one of Pagoro's own in that place. Letter case does not
// count: "Pagoro.url" is looked up without regard to case.
bool isOwnName(std::string_view name, OwnPlace place);

// The name numbered with nextNumberedName until it is none of Pagoro's own in that place.
std::string avoidingOwnNames(std::string name, OwnPlace place);

// The same for a name the engine takes from a server (a document or an FTP file named by the
// server, saved into a directory a line names): it may be any of the places, so it is none of
// Pagoro's own names anywhere.
std::string avoidingAnyOwnName(std::string name);

}  // namespace pagoro
