#pragma once
// Pagoro's own files in its program directory: what the setup places there, and the marker it
// leaves in a directory it created for Pagoro alone. Removing Pagoro removes these and nothing
// else: a directory shared with other programs (~/.local/bin) keeps their files and itself, and a
// build tree is left as it is.

#include <string>
#include <vector>

namespace pagoro {

// The marker file of a program directory the setup created for Pagoro alone.
inline constexpr const char* OwnDirectoryMarker = ".pagoro-own-directory";

// The program's own entries, relative to the program directory: files before the directories
// that hold them (help/en/index.html before help/en/ before help/).
const std::vector<std::string>& ownProgramEntries();

// Whether the directory is part of a build tree (it or a directory above it holds a
// "CMakeCache.txt", or it holds "CMakeFiles").
bool isBuildTree(const std::string& directory);

// What is left in the program directory when Pagoro's own entries are gone: the names, sorted,
// of the entries no installation of Pagoro put there (in help/ too, as "help/x"). Empty for a
// directory the setup created for Pagoro alone.
std::vector<std::string> foreignProgramEntries(const std::string& programDir);

// Removes Pagoro's own entries (files and links as themselves, never followed; directories only
// when empty), then the directory itself when it is empty or holds the setup's marker (then with
// everything in it). Returns what stays, as foreignProgramEntries.
std::vector<std::string> removeProgramFiles(const std::string& programDir);

}  // namespace pagoro
