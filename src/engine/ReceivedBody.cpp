/*
 * Collects the bytes of an answer through append and ends by renaming them onto their target,
 * leaving them for a later transfer or dropping them. The bytes are in m_memory until spill moves
 * them to an open file; m_fd then shows the change, and m_size is the write position in either
 * form. allowSpill, usePartial and setPartialValidator have to come before the data they should
 * affect, since append and spill read what they set. On success moveTo, keepPartial and clear
 * leave the body empty, giving up m_fd through closeFile.
 */
#include "engine/ReceivedBody.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "engine/PartialFile.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "text/HtmlPieces.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

constexpr std::size_t PieceSize = 256 * 1024;  // reads and copies go piece by piece
constexpr std::size_t HtmlTestLength = 1000;   // looksLikeHTML reads no further

std::string reasonFor(const std::string& what, const std::string& path, int code) {
    return what + " \"" + path + "\": " + std::strerror(code);
}

// The empty case comes first because back() may not be called on an empty string. createTemporary
// appends a bare file name to the result.
std::string withSlash(std::string directory) {
    if (directory.empty()) directory = "./";
    if (directory.back() != '/') directory += '/';
    return directory;
}

// A hidden name that no downloaded file takes. Opened with 0666, so the umask applies as it does
// to any new file.
int createTemporary(const std::string& directory, std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint64 random = QRandomGenerator::global()->generate64();
        char name[40];
        std::snprintf(name, sizeof name, ".pagoro-%016llx.part", static_cast<unsigned long long>(random));
        path = directory + name;
        // O_EXCL fails with EEXIST rather than opening a file that is already there, so a taken
        // name leads to another attempt. Any other error goes back at once, with errno intact for
        // spill to examine.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// pwrite may take fewer bytes than asked, so the loop goes on from where it stopped. The position
// is given with each call, so reads through the same descriptor cannot shift where the next bytes
// land.
bool writeAllAt(int fd, const char* data, std::size_t length, off_t offset) {
    while (length > 0) {
        const ssize_t written = ::pwrite(fd, data, length, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // pwrite sets no errno when it returns 0, and the callers build their message from
            // errno.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

// Reads up to length bytes at offset; fewer only at the end of the file. -1 on an error.
ssize_t readAt(int fd, char* data, std::size_t length, off_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, data + done, length - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Follows a symbolic link at the path so that the link survives the replacement; existing tells
// whether the file to replace is there, and info then holds its state.
std::string resolveLink(const std::string& path, struct stat& info, bool& existing) {
    existing = ::lstat(path.c_str(), &info) == 0;
    if (!existing || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    existing = resolved != nullptr;
    if (resolved == nullptr) return path;  // a dangling link is replaced by the file itself
    std::string target(resolved);
    std::free(resolved);
    existing = ::stat(target.c_str(), &info) == 0;
    return target;
}

}  // namespace

// A body that no completion took (the program closes while its transfer runs) leaves what can be
// continued in its partial file.
ReceivedBody::~ReceivedBody() {
    if (resumable() && m_size > 0)
        keepPartial();
    else
        closeFile(true);
}

void ReceivedBody::usePartial(std::string path, std::string url) {
    m_partialPath = std::move(path);
    m_partialURL = std::move(url);
}

void ReceivedBody::setPartialValidator(std::string validator) {
    m_partialValidator = std::move(validator);
    // std::min can only lower the threshold: 4 MiB becomes 64 KiB, while a smaller one stays.
    // allowSpill assigns the threshold outright, so calling it after this would undo the lowering.
    if (resumable()) m_threshold = std::min(m_threshold, PartialThreshold);
}

void ReceivedBody::forgoPartial() {
    // Once the bytes are in the partial file, its path and validator have to stay: resumable()
    // reads them when keepPartial or the destructor decides whether that file is kept.
    if (m_inPartial) return;
    m_partialPath.clear();
    m_partialValidator.clear();
}

bool ReceivedBody::continuePartial(std::int64_t from) {
    if (m_partialPath.empty() || inFile() || m_size != 0 || from <= 0) return false;
    const int fd = openPartial(m_partialPath, {m_partialURL, m_partialValidator}, from);
    if (fd < 0) return false;
    // append judges the start of a body when it spills, which does not happen for one that begins
    // in a file, so the page test is made here from the stored bytes.
    char start[HtmlTestLength];
    const ssize_t got = readAt(fd, start, sizeof start, 0);
    m_pageInFile = got > 0 && looksLikeHTML(std::string(start, static_cast<std::size_t>(got)));
    m_fd = fd;
    m_path = m_partialPath;
    m_inPartial = true;
    // The next append writes at m_size, directly after the bytes already in the file.
    m_size = from;
    return true;
}

void ReceivedBody::removeOldPartial() {
    if (!m_partialPath.empty() && !inFile()) removePartial(m_partialPath, m_partialURL);
}

void ReceivedBody::keepPartial() {
    // spill runs only for a resumable body with bytes that are still in memory. It can succeed and
    // yet land in a hidden temporary file when the partial's name is not to be had, which is why
    // m_inPartial is tested as well; clear then deletes that file.
    const bool written = resumable() && m_size > 0 && (inFile() || spill(withSlash(directoryPart(m_partialPath))));
    if (!written || !m_inPartial) {
        clear();
        return;
    }
    closeFile(false);
    std::string().swap(m_memory);
    m_size = 0;
}

void ReceivedBody::allowSpill(std::string directory, std::int64_t threshold) {
    m_directory = withSlash(std::move(directory));
    m_threshold = threshold;
}

void ReceivedBody::expect(std::int64_t length) {
    if (inFile() || length <= 0) return;
    // A longer body will go to a file, so room for it would be wasted. The comparison matches the
    // one in append: a body of exactly the threshold stays in memory.
    if (!m_directory.empty() && length > m_threshold) return;
    m_memory.reserve(static_cast<std::size_t>(std::min(length, ReserveLimit)));
}

bool ReceivedBody::append(std::string_view data) {
    if (data.empty()) return true;
    // The size is tested before the piece is added, so the piece that would pass the threshold
    // already goes to the file. With a threshold of 65536, 65000 bytes held and a piece of 1000
    // make 66000 and spill; a piece of 536 still fits.
    if (!inFile() && !m_directory.empty() && m_size + static_cast<std::int64_t>(data.size()) > m_threshold) {
        // Put together before spill empties m_memory. The memory may hold less than the test
        // reads, so data fills it up: 300 bytes held are joined by up to 700 new ones.
        std::string start = m_memory.substr(0, HtmlTestLength);
        start.append(data.substr(0, HtmlTestLength - start.size()));
        if (!spill(m_directory)) return false;
        m_pageInFile = looksLikeHTML(start);
    }
    if (!inFile()) {
        m_memory.append(data);
    } else if (!writeAllAt(m_fd, data.data(), data.size(), static_cast<off_t>(m_size))) {
        m_error = reasonFor("Could not write", m_path, errno);
        return false;
    }
    m_size += static_cast<std::int64_t>(data.size());
    return true;
}

bool ReceivedBody::spill(const std::string& directory) {
    if (!usableInside(directory, &m_error)) return false;
    std::string path;
    int fd = -1;
    // The partial file needs its directory first. A failure here is not yet an error of the body:
    // fd stays negative and a hidden temporary file is tried instead.
    if (!m_partialPath.empty() && forceDirectories(directory)) {
        fd = openPartial(m_partialPath, {m_partialURL, m_partialValidator}, 0);
        if (fd >= 0) path = m_partialPath;
    }
    // Set before the fallback, while a valid fd can only be the partial file's.
    m_inPartial = fd >= 0;
    if (fd < 0) fd = createTemporary(directory, path);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {  // the directory is made on first need
        if (!forceDirectories(directory)) {
            m_error = "Could not create the directory \"" + directory + "\"";
            return false;
        }
        fd = createTemporary(directory, path);
    }
    if (fd < 0) {
        m_error = reasonFor("Could not create a file in", directory, errno);
        return false;
    }
    if (!writeAllAt(fd, m_memory.data(), m_memory.size(), 0)) {
        // The message is made before close and unlink, which may change errno. m_memory is still
        // whole and m_fd unset, so the body remains in memory with all its bytes.
        m_error = reasonFor("Could not write", path, errno);
        ::close(fd);
        ::unlink(path.c_str());
        m_inPartial = false;
        return false;
    }
    m_fd = fd;
    m_path = path;
    std::string().swap(m_memory);  // gives the memory back
    return true;
}

bool ReceivedBody::looksLikePage() const {
    return inFile() ? m_pageInFile : looksLikeHTML(m_memory);
}

void ReceivedBody::truncate(std::int64_t size) {
    if (size < 0 || size >= m_size) return;
    if (inFile()) {
        // If the file cannot be cut, m_size stays too, so that the two keep agreeing.
        if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) return;
    } else {
        m_memory.resize(static_cast<std::size_t>(size));
    }
    m_size = size;
}

void ReceivedBody::clear() {
    closeFile(true);
    std::string().swap(m_memory);
    m_size = 0;
}

void ReceivedBody::closeFile(bool remove) {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    m_pageInFile = false;
    m_inPartial = false;
    if (remove) ::unlink(m_path.c_str());
    m_path.clear();
}

bool ReceivedBody::sameAsFile(const std::string& path) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // Type and size come first, so a file of another length costs no reading and no buffers. Two
    // empty bodies are the same without a pass through the loop.
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == m_size;
    std::vector<char> stored(same ? PieceSize : 0);
    std::vector<char> fresh(same && inFile() ? PieceSize : 0);
    for (std::int64_t offset = 0; same && offset < m_size;) {
        const std::size_t length = static_cast<std::size_t>(std::min<std::int64_t>(PieceSize, m_size - offset));
        const ssize_t got = readAt(fd, stored.data(), length, static_cast<off_t>(offset));
        // A short read here means an error or a file that shrank after fstat; either counts as
        // different.
        if (got != static_cast<ssize_t>(length)) {
            same = false;
        } else if (inFile()) {
            same = readAt(m_fd, fresh.data(), length, static_cast<off_t>(offset)) == got &&
                   std::memcmp(fresh.data(), stored.data(), length) == 0;
        } else {
            same = std::memcmp(m_memory.data() + offset, stored.data(), length) == 0;
        }
        offset += static_cast<std::int64_t>(length);
    }
    ::close(fd);
    return same;
}

// Not flushed to disk: a download lost in a crash is fetched again, and a flush per file costs
// more than fetching a small file.
bool ReceivedBody::moveTo(const std::string& path) {
    if (path.empty() || path.back() == '/') {
        m_error = reasonFor("Could not write", path, EISDIR);
        return false;
    }
    if (!usableInside(path, &m_error)) return false;
    struct stat old {};
    bool replacing = false;
    const std::string target = resolveLink(path, old, replacing);
    // A body still in memory is spilled towards the target's own directory, where a rename can
    // replace the target in one step.
    if (!inFile() && !spill(withSlash(directoryPart(target)))) return false;
    // The saved file is no partial any more.
    if (m_inPartial) ::fremovexattr(m_fd, PartialAttribute);
    // A new file gets 0666 less the umask, so with 022 it has 0644, and an old file of 0600 would
    // become readable to others. The bits are set before the rename, so the target does not appear
    // with the wrong ones.
    if (replacing && ::fchmod(m_fd, old.st_mode & 07777) != 0) {
        m_error = reasonFor("Could not write", path, errno);
        return false;
    }
    if (::rename(m_path.c_str(), target.c_str()) == 0) {
        // The rename has already taken the old name away, so there is nothing to unlink.
        closeFile(false);
        m_size = 0;
        return true;
    }
    if (errno != EXDEV) {
        m_error = reasonFor("Could not replace", path, errno);
        return false;
    }

    // The target's directory is on another file system (its name changed with the time while
    // the body arrived): a copy beside the target takes the place of the rename.
    std::string copyPath;
    // Made in the target's directory so that the last step is again a rename within one file
    // system, and readers do not see a half-written copy.
    const int copy = createTemporary(withSlash(directoryPart(target)), copyPath);
    if (copy < 0) {
        m_error = reasonFor("Could not write", path, errno);
        return false;
    }
    bool copied = !replacing || ::fchmod(copy, old.st_mode & 07777) == 0;
    std::vector<char> piece(PieceSize);
    for (std::int64_t offset = 0; copied && offset < m_size;) {
        const ssize_t got = readAt(m_fd, piece.data(), piece.size(), static_cast<off_t>(offset));
        // Reaching the end of the file before m_size bytes counts as a failure, which also ends
        // the loop.
        copied = got > 0 && writeAllAt(copy, piece.data(), static_cast<std::size_t>(got), static_cast<off_t>(offset));
        offset += got > 0 ? got : 0;
    }
    // Saved here because the close that follows may change errno.
    const int code = errno;
    // close stands first so that it runs even after a failed copy; the other order would skip it
    // and leak the descriptor.
    copied = ::close(copy) == 0 && copied;
    if (!copied || ::rename(copyPath.c_str(), target.c_str()) != 0) {
        m_error = reasonFor("Could not write", path, copied ? errno : code);
        ::unlink(copyPath.c_str());
        return false;
    }
    // The bytes were copied, not renamed, so the source file still has its name and has to be
    // deleted.
    clear();
    return true;
}

}  // namespace pagoro
