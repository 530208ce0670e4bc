#pragma once
// A directory opened as itself, never through a symbolic link at its name, for deleting what it
// holds: each name is looked at and removed relative to the directory's descriptor, so a link in
// it or a directory exchanged on the way never turns a deletion towards another place.

#include <optional>
#include <string>
#include <vector>

namespace pagoro {

class RealDirectory {
public:
    // Nothing when the path is missing, is no directory, is itself a symbolic link, or lies behind
    // a link that leads out of the download directory (see ContainedPath).
    static std::optional<RealDirectory> open(const std::string& path);
    ~RealDirectory();
    RealDirectory(RealDirectory&& other) noexcept;
    RealDirectory& operator=(RealDirectory&& other) noexcept;
    RealDirectory(const RealDirectory&) = delete;
    RealDirectory& operator=(const RealDirectory&) = delete;

    // The names of the regular files directly in it (no links, directories or devices).
    std::vector<std::string> regularFiles() const;

    // Removes the regular file of that plain name; a link, a directory or anything else stays.
    bool removeRegularFile(const std::string& name) const;

private:
    explicit RealDirectory(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}  // namespace pagoro
