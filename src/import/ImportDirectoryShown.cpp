#include "import/ImportDirectoryShown.h"

#include "platform/Shell.h"
#include "text/StringHelpers.h"

namespace pagoro {

std::string importDirectoryOf(std::string_view path) {
    std::string directory = directoryPart(path);
    while (directory.size() > 1) {
        const std::string parent = directoryPart(directory.substr(0, directory.size() - 1));
        const std::string_view name = std::string_view(directory).substr(parent.size(), directory.size() - 1 - parent.size());
        const bool linkDirectory = (name.size() > 4 && name.ends_with("-img")) ||
                                   (name.size() > 6 && name.ends_with("-links"));
        if (!linkDirectory || parent.empty()) break;
        directory = parent;
    }
    return directory;
}

void showImportDirectoryOnce(Shell& shell, std::vector<std::string>& shown, std::string_view path) {
    const std::string directory = importDirectoryOf(path);
    for (const std::string& opened : shown)
        if (opened.starts_with(directory)) return;
    shown.push_back(directory);
    shell.openDirectory(directory);
}

}  // namespace pagoro
