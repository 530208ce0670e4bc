#pragma once
// The import log: "import.log" in the download directory gets one line per import,
//     date;time;URL;"import directory/";
// (short date and long time of the user's locale, CR LF). Before an import the log is searched for
// the same address, so the user learns of older downloads of it; the clean-up moves the lines of
// directories that no longer exist to "import.old".

#include <string>

#include "import/ImportContext.h"

namespace pagoro {

// Asks about older downloads of the URL found in the log, creates the import directory (with the
// download directory), then appends the import's line (the log created when missing), so the log
// never names an import that could not start. True when the import may go on; false when the user
// declined, the URL is empty, the directory could not be created or the log could not be written
// (then with a message). Every refusal sets the import-finished flag.
bool checkAndSaveImport(ImportContext& context, const std::string& url, const std::string& importDir);

// "compr. logfile": after the user agreed, keeps in "import.log" only the lines whose directory still
// exists, appends the others to "import.old", and reports how many lines were kept. Both files are
// replaced atomically, "import.old" first, so no line is ever lost.
void LogCompButtonClick(ImportContext& context);

}  // namespace pagoro
