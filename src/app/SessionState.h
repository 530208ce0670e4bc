#pragma once
// The process-wide state of one run: where the program lives, which configuration is in use,
// where its downloads go, and the flags the start-up leaves for the rest of the run.

#include <string>
#include <vector>

namespace pagoro {

struct SessionState {
    std::string ProgramDir;      // the executable's directory, with a trailing "/"
    std::string ConfigFileName;  // full path of the configuration in use
    std::string DownloadDir;     // with a trailing "/"
    std::string ListDir;         // where "todo.lst" was found at start
    bool StartedForConfiguration = false;
    bool TodoFilePending = false;
    bool importFinished = true;
    std::vector<std::string> openedDirectories;

    // The report lists waiting to be written.
    std::vector<std::string> PendingImportLines;
    std::vector<std::string> PendingPermanentLines;
    std::vector<std::string> StaleReportFiles;
    // Files saved in this run whose report pages are now out of date; the report logs turn each
    // into its report page before anything is deleted.
    std::vector<std::string> ReportedSavedFiles;
};

}  // namespace pagoro
