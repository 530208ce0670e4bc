/*
 * Takes, keeps and gives up an exclusive flock on a lock file inside a directory. acquire opens
 * the file and polls for the lock until its deadline; only success stores the descriptor, and that
 * descriptor is the lock. Moving an object hands the descriptor on, so one object at a time closes
 * it and thereby unlocks.
 */
#include "platform/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <thread>

#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"

namespace pagoro {

namespace {

int openLockFile(const std::string& path) {
    int fd = -1;
    do fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    while (fd < 0 && errno == EINTR);
    // A lock file made by another user may be read-only for this one; flock needs no write access.
    if (fd < 0 && errno == EACCES) {
        // No O_CREAT here: this second try only opens a file that is already there.
        do fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        while (fd < 0 && errno == EINTR);
    }
    return fd;
}

}  // namespace

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : m_fd(other.m_fd), m_directory(std::move(other.m_directory)) {
    // With -1 left behind, the destructor of the moved-from object closes nothing and the lock
    // stays held.
    other.m_fd = -1;
    other.m_directory.clear();
}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_directory = std::move(other.m_directory);
        other.m_fd = -1;
        other.m_directory.clear();
    }
    return *this;
}

DirectoryLock::Outcome DirectoryLock::acquire(const std::string& directory, std::chrono::milliseconds wait,
                                              bool createMissing) {
    // Released before any check, so a failed call leaves the object holding nothing, even for the
    // directory it had before.
    release();
    if (directory.empty()) return Outcome::Unavailable;
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error) && (!createMissing || !forceDirectories(directory)))
        return Outcome::Unavailable;
    const std::string path = directory + (directory.back() == '/' ? "" : "/") + FileName;
    // The lock file is never opened through a link (O_NOFOLLOW); one leading out is also named.
    if (!usableInside(path)) return Outcome::Unavailable;
    const int fd = openLockFile(path);
    if (fd < 0) return Outcome::Unavailable;

    const auto deadline = std::chrono::steady_clock::now() + wait;
    // At least one try is made, even with a wait of zero. With 250 ms and a busy lock the tries
    // come at about 0, 100, 200 and 250 ms, the last sleep being cut to the deadline.
    while (true) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            m_directory = directory;
            return Outcome::Held;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            close(fd);
            return Outcome::Unavailable;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now,
                                                                                  std::chrono::milliseconds(100)));
    }
    close(fd);
    return Outcome::Busy;
}

void DirectoryLock::release() {
    if (m_fd < 0) return;
    close(m_fd);  // closing the only descriptor drops the lock
    m_fd = -1;
    m_directory.clear();
}

}  // namespace pagoro
