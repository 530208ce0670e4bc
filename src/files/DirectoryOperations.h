#pragma once
// The directory operations of the file manager and the export: existence, creation, emptiness,
// size with the list of files, deletion of whole trees, and byte counts as text. Directories may
// be named with or without a trailing "/".
//
// Walks never follow symbolic links: a link is removed as a link and never entered, so what it
// points at (perhaps far outside the download directory) is never counted, listed or deleted.

#include <cstdint>
#include <string>
#include <vector>

namespace pagoro {

// True when the path names a directory (a symbolic link to one counts); false for an empty path.
bool dirExists(const std::string& path);

// Creates the directory with its missing parents, the shallowest first; a directory that cannot be
// made directly is tried once more through createDirViaTemp. True when it exists afterwards.
bool forceDirs(const std::string& path);

// Creates the directory as a fresh "temp<n>" beside it that is then renamed to the wanted name, so
// a name that cannot be created directly still comes about. True when it exists afterwards; false
// for an empty path or when a file holds the name.
bool createDirViaTemp(const std::string& path);

// True when the directory holds nothing, or cannot be listed.
bool isDirEmpty(const std::string& path);

// The bytes of all regular files below the directory at any depth (0 when it cannot be listed).
// A list given receives their full paths: for each directory first the files of its
// subdirectories (in name order), then its own files (in name order).
std::int64_t dirSize(const std::string& path, std::vector<std::string>* files = nullptr);

// Deletes every file below the directory and the subdirectories, then the directory itself. A
// symbolic link (also as the path itself) is removed as a link. True only when everything went; a
// failure does not stop the other deletions.
bool deleteTree(const std::string& path);

// The decimal digits grouped by three, with "," in English and "." in German (languageFlag 'g'):
// 999, 1,000, 82,948,382,720 / 82.948.382.720.
std::string IntToMemorySize(std::int64_t number, char languageFlag);

}  // namespace pagoro
