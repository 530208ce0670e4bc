#pragma once
// The one place the file manager and the export may change: the download directory. Every path
// that is deleted, renamed or moved is first checked here, on its canonical form, so a dropped path
// that climbs out ("../"), a symbolic link that points outside, or a name made of dots can never
// reach anything beyond the directory, nor the directory itself.

#include <string>

namespace pagoro {

class DownloadArea {
public:
    // The download directory (with or without a trailing "/"); an area of a directory that does not
    // exist holds nothing.
    explicit DownloadArea(const std::string& downloadDir);

    // The canonical download directory with a trailing "/"; empty when it does not exist.
    const std::string& root() const { return m_root; }

    // The canonical form of an existing file or directory (every link resolved) when it lies strictly
    // inside the area; empty otherwise.
    std::string resolve(const std::string& path) const;

    // True when the entry itself (not what a link of that name points at) lies strictly inside the
    // area: its directory resolves inside the area or is the area, and its name is a real name
    // (not empty, "." or ".."). The entry need not exist.
    bool holds(const std::string& path) const;

    // The same operations as in DirectoryOperations.h and the file system, refused (false) for any
    // path the area does not hold.
    bool removeFile(const std::string& path) const;
    bool removeEmptyDirectory(const std::string& path) const;
    bool deleteTree(const std::string& path) const;
    // Renames within the area only: both names must be held.
    bool rename(const std::string& from, const std::string& to) const;

private:
    std::string m_root;
};

}  // namespace pagoro
