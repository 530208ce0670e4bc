#pragma once
// Processing the permanent links list: every chosen entry becomes a download-list line (with the
// newest earlier copy as the file to compare with, and its date asked as If-Modified-Since when the
// entry checks for modification) and a permanent record that waits for the report log.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigSettings.h"
#include "links/PermanentLinks.h"
#include "platform/Dialogs.h"
#include "reports/ReportLists.h"

namespace pagoro {

class DownloadEngine;

struct PermanentDownload {
    std::string queueLine;        // ten fields, ending after the thumbnail flag
    std::string permanentRecord;  // day number;"path below the download directory";"entry name"
    std::string importDir;        // a page's import directory, ending in "/"; empty for a single file
};

// The line and the record of one entry (its login already opened). The file name is the address's
// (through cgiTOhtml when CgiToHTML is on). A directory template gets today's date directory when
// the entry asks for one; a page (any address that names no picture, sound, video, archive or
// other plain file) is then an import like a dropped link: into an import directory named after
// the entry (made unique as imports are), its pictures and stylesheets fetched as the settings
// fetch those of a dropped link, besides when the entry asks for pictures. A plain file goes into
// the directory itself. With the check for modification on, the newest existing copy of today or
// the 30 days before is the compare file and its modification time the modified mode; without one
// the mode is "1".
PermanentDownload permanentDownload(const std::string& plainEntry, const std::string& downloadDir,
                                    const ConfigSettings& settings);

// Where the processing was asked from: the list window's load button (its selected rows), the main
// window's menu, or the start of the program (which says nothing when no entry is activated).
enum class PermanentSender { ListWindow, Menu, Start };

struct PermanentRunContext {
    PermanentLinks& links;
    DownloadEngine& engine;
    Dialogs& dialogs;
    ReportLists& reportLists;
    const ConfigSettings& settings;
    std::string downloadDir;
    std::function<void()> bringToFront;  // the main window in front
    std::function<void()> clearAutoClose;
};

// Queues the chosen entries (from the list window the selected rows; otherwise the activated entries
// the user leaves checked) and starts the engine on them; the number of lines queued. A page's
// import directory gets its "Pagoro.url" at once. An entry whose
// stored password cannot be opened is named in one message and left out.
std::size_t processpermanenttodolist1Click(PermanentRunContext& context, PermanentSender sender,
                                           const std::vector<std::size_t>& selectedRows = {});

// At start the list runs once a day: true when the download directory's p-report.log is missing or
// was last written on another day.
bool permanentRunDue(const std::string& downloadDir);

}  // namespace pagoro
