#pragma once
// "show directory": the file manager shows the directory of an import once, when the import's
// first file is saved. The files an import saves lie in its directory or in the "-img" and
// "-links" directories the link naming adds below it (any number deep), so the import directory of
// a saved file is its directory less those.

#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

class Shell;

// The import directory (ending in "/") of a file saved at path.
std::string importDirectoryOf(std::string_view path);

// Shows the import directory of the file saved at path unless this run has shown it, or a
// directory inside it, already; shown lists what the run has shown.
void showImportDirectoryOnce(Shell& shell, std::vector<std::string>& shown, std::string_view path);

}  // namespace pagoro
