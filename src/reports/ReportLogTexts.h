#pragma once
// Messages of the report logs.

#include "text/TextCatalogue.h"

namespace pagoro::texts {

// A report log could not be written; %1 names the file and the system's reason.
inline constexpr BilingualText ReportLogNotWritten{
    "Input/output error:\n\r%1\n\rThe report records stay pending and are written later.",
    "Ein-/Ausgabefehler:\n\r%1\n\rDie Report-Einträge bleiben vorgemerkt und werden später geschrieben."};

}  // namespace pagoro::texts
