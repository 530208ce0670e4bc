#pragma once
// Files that every run of one user shares (the user store, the protection key, the group logs and
// their pages) are changed by read-modify-write. Runs started together would otherwise each read
// the old file and the last writer would drop the others' changes, so each change holds an
// exclusive advisory lock (flock) on a lock file in the files' directory, reads the file afresh
// and replaces it atomically before letting go.

#include <string>

namespace pagoro {

class SharedFileLock {
public:
    static constexpr const char* FileName = ".pagoro-shared.lock";

    // Locks the directory (created when missing; held with or without a trailing "/"), waiting
    // while another run holds it: holders keep it only for one read and one write. Where no lock
    // can be had (a read-only directory, a file system without locks) the object holds nothing and
    // the change goes ahead as it would have without locks.
    explicit SharedFileLock(const std::string& directory);
    ~SharedFileLock();
    SharedFileLock(const SharedFileLock&) = delete;
    SharedFileLock& operator=(const SharedFileLock&) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace pagoro
