#pragma once
// The message that a report page could not be created.

#include <string>

namespace pagoro {

class Dialogs;

// An error message (button OK) naming the file that could not be created.
void erstellungsfehler(const std::string& path, Dialogs& dialogs, char languageFlag);

}  // namespace pagoro
