/*
 * Takes the lock in the constructor and holds it for as long as the descriptor stays open. Each
 * failure on the way returns with m_fd at -1, which held() reports.
 */
#include "platform/SharedFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem.h"

namespace pagoro {

SharedFileLock::SharedFileLock(const std::string& directory) {
    if (directory.empty() || !forceDirectories(directory)) return;
    int fd = -1;
    do fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    int locked = -1;
    // A signal can interrupt the wait, so EINTR tries again; other errors give up.
    do locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

SharedFileLock::~SharedFileLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing the descriptor drops the lock
}

}  // namespace pagoro
