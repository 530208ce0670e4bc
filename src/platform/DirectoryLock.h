#pragma once
// One run per download directory: an advisory lock (flock) on the file ".pagoro.lock" in the
// directory, held while the object holds it. The kernel drops the lock when the process ends, however
// it ends, so a crashed run leaves nothing to clean up. The file itself stays: removing it while
// another process waits on it would let two runs lock two different files of the same name.

#include <chrono>
#include <string>

namespace pagoro {

class DirectoryLock {
public:
    static constexpr const char* FileName = ".pagoro.lock";

    enum class Outcome {
        Held,         // this object holds the lock now
        Busy,         // another holder kept it for the whole wait
        Unavailable,  // no lock file could be made or locked (read-only, no locks on that file system)
    };

    DirectoryLock() = default;
    ~DirectoryLock() { release(); }
    DirectoryLock(DirectoryLock&& other) noexcept;
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Locks the directory, creating it when createMissing is set and it is missing (otherwise a
    // missing directory is Unavailable). While another process, or another object of this one,
    // holds the lock, tries again until the wait is over. The file is opened close-on-exec, so a
    // browser or viewer started by the run never keeps the lock after it.
    Outcome acquire(const std::string& directory, std::chrono::milliseconds wait, bool createMissing = true);
    void release();

    bool held() const { return m_fd >= 0; }
    // The directory as given to acquire, while held.
    const std::string& directory() const { return m_directory; }

private:
    int m_fd = -1;
    std::string m_directory;
};

}  // namespace pagoro
