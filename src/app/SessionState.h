#pragma once
// The process-wide state of one run: where the program lives, which configuration is in use,
// where its downloads go, and the flags the start-up leaves for the rest of the run.

#include <string>
#include <vector>

#include "reports/ReportLists.h"

namespace pagoro {

struct SessionState {
    std::string ProgramDir;      // the executable's directory, with a trailing "/": only read
    std::string DataDir;         // PagoroDataDir(): default.pgr, results/, the group logs
    std::string ConfigFileName;  // full path of the configuration in use
    std::string DownloadDir;     // with a trailing "/"
    std::string ListDir;         // where "todo.lst" was found at start
    bool StartedForConfiguration = false;
    bool TodoFilePending = false;
    bool importFinished = true;
    std::vector<std::string> openedDirectories;

    // The report records waiting to be written and the report pages made stale by this run.
    ReportLists reportLists;
};

}  // namespace pagoro
