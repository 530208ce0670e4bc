#pragma once
// The ways an import starts. Each brings one page into an import directory (a new one, or that of
// an existing download), notes it in the import log and the report logs, leaves a "Pagoro.url"
// there, and then either saves and localizes the page at once (a local file, or the page the
// browser saved) or queues it for the engine to fetch from the net.

#include <string>

#include "import/ImportContext.h"

namespace pagoro {

// The main window's Import button: clears the import-finished flag and runs dividebuttonClick.
void getallClick(ImportContext& context);

// Runs newIMPORT and then sets the import-finished flag.
void dividebuttonClick(ImportContext& context);

// Imports the browser's current page (BrowserImport on) or a local file chosen in the open dialog.
// A local file's relative links are resolved against the address of the "Pagoro.url" beside it when
// the user accepts that one, otherwise against the file's own directory ("file:" addresses).
void newIMPORT(ImportContext& context);

// Imports a dropped link (logFlag on, existingPath the shortcut the address was read from, if any)
// or re-checks an existing download (the address read from a chosen "Pagoro.url", empty title,
// logFlag off, existingPath that file). A dropped local page that Pagoro saved (a placeholder, or a
// page beside a "Pagoro.url") counts as an existing download of its address; an existing download
// is verified in its own directory or imported anew, as the user chooses (a placeholder is always
// replaced in place, without asking).
void newdragdropdivideClick(ImportContext& context, std::string url, std::string title, bool logFlag,
                            std::string existingPath);

}  // namespace pagoro
