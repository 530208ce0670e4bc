#include "platform/SharedFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem.h"

namespace pagoro {

SharedFileLock::SharedFileLock(const std::string& directory) {
    if (directory.empty() || !forceDirectories(directory)) return;
    const std::string path = directory + (directory.back() == '/' ? "" : "/") + FileName;
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    int locked = -1;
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
