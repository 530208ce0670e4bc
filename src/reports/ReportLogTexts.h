#pragma once
// Messages of the report logs.

#include "text/TextCatalogue.h"

namespace pagoro::texts {

// A report log could not be written; %1 names the file and the system's reason.
inline constexpr BilingualText ReportLogNotWritten{
    "Input/output error:\n\r%1\n\rThe report records stay pending and are written later.",
    "Ein-/Ausgabefehler:\n\r%1\n\rDie Report-Einträge bleiben vorgemerkt und werden später geschrieben."};

// The reasons inside ReportLogNotWritten. %1: the directory.
inline constexpr BilingualText ReportDirectoryNotCreated{"Could not create the directory \"%1\"",
                                                         "Das Verzeichnis \"%1\" konnte nicht erstellt werden"};
// %1: the log file, %2: the system's reason.
inline constexpr BilingualText ReportLogNotRead{"Could not read \"%1\": %2",
                                                "\"%1\" konnte nicht gelesen werden: %2"};
inline constexpr BilingualText ReportLogNotSaved{"Could not write \"%1\": %2",
                                                 "\"%1\" konnte nicht geschrieben werden: %2"};
inline constexpr BilingualText ReportLogNotReplaced{"Could not replace \"%1\": %2",
                                                    "\"%1\" konnte nicht ersetzt werden: %2"};

}  // namespace pagoro::texts
