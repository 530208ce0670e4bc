#pragma once
// One entry of the permanent links list, a line of ten ";"-separated fields (a field may stand in
// double quotes):
//    0  address, optionally behind a login prefix  user ":" password "|" (the password stored
//       protected); "??" where the query of an address to be posted starts
//    1  referer, may be empty            2  the entry's name (its title in the report)
//    3  save directory template ending in "/", or a file name template; "<name>", "<date>" and
//       "<time>" are expanded when the file is saved
//    4  "1": add a date directory        5  "1": overwrite existing files
//    6  "1": load only when changed      7  content range  start "|" length (start "-": from the end)
//    8  link level, optionally "|" and a must-contain text    9  "1": thumbnails
// The fields are those of a download-list line ending after the thumbnail flag, with the name in
// place of the compare file, so the line is read and written by the download-list line code.

#include <string>
#include <string_view>

namespace pagoro {

struct PermanentEntry {
    std::string address;
    std::string referer;
    std::string name;
    std::string directory;
    bool dateDirectory = false;
    bool overwrite = false;
    std::string modified;  // field 6 as written: "1" checks for modification
    std::string range;
    std::string level;
    bool thumbs = false;

    // Field 6 neither empty nor "0".
    bool checksModified() const { return !modified.empty() && modified != "0"; }

    bool operator==(const PermanentEntry&) const = default;
};

PermanentEntry readPermanentEntry(std::string_view line);
std::string writePermanentEntry(const PermanentEntry& entry);

// The address as the list shows it: without its login prefix.
std::string shownAddress(std::string_view line);

}  // namespace pagoro
