#pragma once
// Files and directories on disk: identity of paths, sizes, creating directory trees, reading whole files.
// Creating, reading and copying refuse a path below the download directory reached through a link
// that leads out of it (see ContainedPath).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pagoro {

// The canonical absolute form of an existing file or directory: symbolic links, "." and ".." resolved,
// relative paths taken from the working directory. Two paths name the same file exactly when their
// forms are equal. A directory named with a trailing "/" keeps one (so the form can be used as a
// prefix of the paths inside it); without the "/" it has none. Empty when the path does not exist,
// is empty, or ends in "/" but names something other than a directory.
std::string ShortFilename(const std::string& path);

// Size in bytes of a regular file (a symbolic link is followed); -1 when the name is empty, nothing
// readable of that name exists, or it is not a regular file (a directory, a device, a pipe).
std::int64_t sizeOfFile(const std::string& path);

// Creates the directory with all missing parents; true when it exists as a directory afterwards.
// An empty path creates nothing and gives false.
bool forceDirectories(const std::string& path);

// The whole content of a file, byte for byte; nothing when it is missing, unreadable or not a regular file.
std::optional<std::string> readWholeFile(const std::string& path);

// A second copy of a regular file as cheap as the file system allows: a clone sharing its blocks
// until either is changed, else a hard link, else a copy. Whatever had the target's name goes
// first, so an old link is never written through. With a hard link, a change written into either
// file in place would show in both: Pagoro itself replaces files by renaming, never in place.
// False, with nothing left at the target, when no way worked.
bool placeSecondCopy(const std::string& source, const std::string& target);

// Writes all of content to the open descriptor, again after an interruption or a part written;
// false (errno set) when the system refuses.
bool writeAllTo(int fd, std::string_view content);

}  // namespace pagoro
