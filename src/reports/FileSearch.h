#pragma once
// Directory and file searches of the report, slide-show and export code. Directories are given and
// returned with a trailing "/" where a path is meant; found files are full paths as the walk sees them.

#include <functional>
#include <string>
#include <vector>

namespace pagoro {

// Appends the full paths of the files below the directory that match the pattern
// (compareDateiname). Subdirectories are searched while depth is at least 1, each with depth - 1,
// so depth 0 searches the directory alone. processEvents (when given) runs once per directory.
void VerzList(const std::string& directory, std::vector<std::string>& list, int depth, const std::string& pattern,
              const std::function<void()>& processEvents = {});

// The same walk, appending the files whose name contains the pattern (nameContainsPattern).
void VerzList_all(const std::string& directory, std::vector<std::string>& list, int depth,
                  const std::string& pattern, const std::function<void()>& processEvents = {});

// True when the path names an existing regular file (an empty path never does).
bool isFile(const std::string& path);

// True when the pattern without its "*", ignoring case, occurs in the name; an empty remainder never does.
bool nameContainsPattern(const std::string& name, const std::string& pattern);

// The names (not paths) of the subdirectories, from the oldest modification time to the newest,
// equal times in name order; with a name given only those that hold a file of that name. Empty
// when the directory does not exist.
std::vector<std::string> FindDirList(const std::string& directory, const std::string& name);

// The names (without path) of the files directly in the directory whose full path matches the
// ";" pattern list (matchesPatternList; an empty list matches all). Empty when the directory does
// not exist.
std::vector<std::string> FindMatchingFiles(const std::string& directory, const std::string& patterns);

// True when the path matches the joker pattern, ignoring case: the pattern's pieces between "*"
// occur one after the other; a "*" never reaches over a "/" unless the piece after it holds a "/"
// itself. Not anchored: text may come before the first piece and after the last.
bool compareDateiname(const std::string& path, const std::string& pattern);

// The search pattern of a permanent entry's save directory template and document name: a template
// ending in "/" gets "*/<name>" appended; "<date>" and "<time>" (any case) become "*", "<name>" the name.
std::string SternForJoker(const std::string& directoryTemplate, const std::string& name);

}  // namespace pagoro
