/*
 * Tells the program's own entries in its directory from foreign ones and removes the program. One
 * fixed list of relative names, where a trailing "/" marks a directory, serves both the removal
 * and the search for foreign entries. Without the marker entry just the listed names go, and
 * foreign entries found are returned and keep the directory in place; with it the whole tree is
 * removed.
 */
#include "platform/ProgramFiles.h"

#include <algorithm>
#include <filesystem>

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// The directory as a path without a trailing "/", so entries below it are named relative to it.
fs::path directoryPath(const std::string& directory) {
    // A normalised "/opt/app/" has an empty file name, so its parent "/opt/app" is taken.
    fs::path path = fs::path(directory).lexically_normal();
    return path.has_filename() ? path : path.parent_path();
}

bool isOwnEntry(const std::string& relative) {
    const auto& own = ownProgramEntries();
    return std::find(own.begin(), own.end(), relative) != own.end();
}

void collectForeign(const fs::path& root, const fs::path& directory, std::vector<std::string>& found) {
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string relative = entry->path().lexically_relative(root).string();
        // "help" is tested as "help/", which is listed, so the walk goes down and checks its
        // content one by one; an unlisted directory such as "notes" is reported once, without its
        // content.
        const bool ownDirectory = isOwnEntry(relative + "/");
        if (ownDirectory && entry->is_directory(error) && !entry->is_symlink(error))
            collectForeign(root, entry->path(), found);
        else if (!ownDirectory && !isOwnEntry(relative))
            found.push_back(relative);
    }
}

}  // namespace

const std::vector<std::string>& ownProgramEntries() {
    // Files stand before their directories and inner directories before outer ones, because
    // removeProgramFiles goes through the list in order and a directory can be removed only once
    // it is empty.
    static const std::vector<std::string> entries{
        "Pagoro",          "pagoro-windows.so",  "pagoro-remove",
        "pagoro.gif",      "help/en/index.html", "help/de/index.html",
        "help/en/",        "help/de/",           "help/",
        OwnDirectoryMarker};
    return entries;
}

bool isBuildTree(const std::string& directory) {
    std::error_code error;
    fs::path path = fs::weakly_canonical(directory, error);
    if (error) return false;
    if (fs::is_directory(path / "CMakeFiles", error)) return true;
    // The root is its own parent and never becomes empty, so the break below ends the climb there.
    for (; !path.empty(); path = path.parent_path()) {
        if (fs::exists(path / "CMakeCache.txt", error)) return true;
        if (path == path.parent_path()) break;
    }
    return false;
}

std::vector<std::string> foreignProgramEntries(const std::string& programDir) {
    std::error_code error;
    const fs::path root = directoryPath(programDir);
    if (fs::exists(fs::symlink_status(root / OwnDirectoryMarker, error))) return {};
    std::vector<std::string> found;
    collectForeign(root, root, found);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> removeProgramFiles(const std::string& programDir) {
    std::error_code error;
    const fs::path root = directoryPath(programDir);
    // symlink_status does not follow links, so a program directory that is itself a link is left
    // alone.
    if (!fs::is_directory(fs::symlink_status(root, error))) return {};
    if (fs::exists(fs::symlink_status(root / OwnDirectoryMarker, error))) {
        fs::remove_all(root, error);
        return {};
    }
    for (const std::string& entry : ownProgramEntries()) {
        const bool directory = entry.ends_with('/');
        const fs::path path = root / (directory ? entry.substr(0, entry.size() - 1) : entry);
        const fs::file_status status = fs::symlink_status(path, error);
        if (!fs::exists(status)) continue;
        // A directory goes only when empty; a file's name never leads into a directory.
        if (directory ? fs::is_directory(status) : !fs::is_directory(status)) fs::remove(path, error);
    }
    std::vector<std::string> stays = foreignProgramEntries(programDir);
    if (stays.empty()) fs::remove(root, error);
    return stays;
}

}  // namespace pagoro
