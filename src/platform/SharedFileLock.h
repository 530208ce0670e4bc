#pragma once
// Files that every run of one user shares (the user store, the group logs and their pages) are
// changed by read-modify-write. Runs started together would otherwise each read the old file and
// the last writer would drop the others' changes, so each change holds an exclusive advisory lock
// (flock) on the files' directory itself, reads the file afresh and replaces it atomically before
// letting go. The directory is locked rather than a lock file in it: the files are replaced by
// renaming, and the directory stays without a file of the lock's own.

#include <string>

namespace pagoro {

class SharedFileLock {
public:
    // Locks the directory (created when missing; held with or without a trailing "/"), waiting
    // while another run holds it: holders keep it only for one read and one write. Where no lock
    // can be had (a file system without locks) the object holds nothing and the change goes
    // ahead as it would have without locks. One object per directory at a time in a process:
    // a second one would wait for the first.
    explicit SharedFileLock(const std::string& directory);
    ~SharedFileLock();
    SharedFileLock(const SharedFileLock&) = delete;
    SharedFileLock& operator=(const SharedFileLock&) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace pagoro
