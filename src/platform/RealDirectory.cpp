/*
 * Keeps one descriptor per directory and does its listing and deleting through it, so later
 * renames of the path do not matter. open() yields an object only for a usable directory; the
 * object owns the descriptor and closes it once, and a move leaves -1 behind so that the source
 * closes nothing.
 */
#include "platform/RealDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/ContainedPath.h"

namespace pagoro {

std::optional<RealDirectory> RealDirectory::open(const std::string& path) {
    // Trailing slashes go because with "dir/" the system would follow a link named "dir" despite
    // O_NOFOLLOW. The root "/" stays as it is.
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    if (name.empty() || !usableInside(name)) return std::nullopt;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return RealDirectory(fd);
}

RealDirectory::~RealDirectory() {
    if (m_fd >= 0) ::close(m_fd);
}

RealDirectory::RealDirectory(RealDirectory&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

RealDirectory& RealDirectory::operator=(RealDirectory&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

std::vector<std::string> RealDirectory::regularFiles() const {
    std::vector<std::string> names;
    // Opening "." anew gives a read position of its own, so repeated calls list from the start and
    // closedir() leaves m_fd open.
    const int copy =
        ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // fdopendir takes its descriptor
    if (copy < 0) return names;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool RealDirectory::removeRegularFile(const std::string& name) const {
    // With a slash or ".." the name could reach outside the directory, as unlinkat() resolves it
    // like a path.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
    struct stat info {};
    if (::fstatat(m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return false;
    return ::unlinkat(m_fd, name.c_str(), 0) == 0;
}

}  // namespace pagoro
