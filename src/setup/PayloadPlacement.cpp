/*
 * Writes payload entries below one directory by walking from an open handle of it, one path
 * component at a time. parentOf splits an entry name and openBelow opens, or makes, the
 * directories before the last component; the public methods then act on that last component
 * relative to the handle they get. For a file, copyFrom puts the stored bytes under a temporary
 * name, expand turns them into the final file, and remove deletes the temporary one. m_error and
 * m_damagedData describe a failure until a later call overwrites them, so they are to be read
 * straight after it.
 */
#include "setup/PayloadPlacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/FileSystem.h"
#include "setup/Payload.h"
#include "setup/Szdd.h"

namespace pagoro {
namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Owns one descriptor and closes it on every return path; -1 means none. Copying is deleted
// because two owners would close the same number twice, possibly after it was given to another
// file.
class Handle {
public:
    explicit Handle(int fd = -1) : m_fd(fd) {}
    ~Handle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    int get() const { return m_fd; }
    void reset(int fd) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }
    // Gives the descriptor to the caller, who must close it; the destructor then finds -1 and
    // leaves it open.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

bool readAll(int fd, std::string& content) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

PayloadPlacement::PayloadPlacement(const std::string& directory) {
    m_root = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_root < 0) m_error = systemError(directory);
}

PayloadPlacement::~PayloadPlacement() {
    if (m_root >= 0) ::close(m_root);
}

int PayloadPlacement::openBelow(const std::string& relativeDirectory, bool create) const {
    if (!relativeDirectory.empty() && !safeEntryName(relativeDirectory)) {
        m_error = relativeDirectory + ": name not allowed";
        return -1;
    }
    // A duplicate of the root, so that closing it on the way down leaves m_root open. When the
    // constructor failed, m_root is -1 and dup fails here.
    Handle current(::dup(m_root));
    if (current.get() < 0) {
        m_error = systemError(relativeDirectory);
        return -1;
    }
    std::string walked;
    for (const std::string& part : components(relativeDirectory)) {
        walked += (walked.empty() ? "" : "/") + part;
        int next = ::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST is no failure: someone else may have made the directory since the first
            // openat. The second openat still decides whether it is a real directory and not a
            // link.
            if (::mkdirat(current.get(), part.c_str(), 0755) != 0 && errno != EEXIST) {
                m_error = systemError(walked);
                return -1;
            }
            next = ::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            // O_NOFOLLOW on a link gives ELOOP (or ENOTDIR with O_DIRECTORY): a link is never followed.
            struct stat status {};
            if (::fstatat(current.get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
                m_error = walked + ": a symbolic link lies on the way";
            else
                m_error = systemError(walked);
            return -1;
        }
        current.reset(next);
    }
    return current.release();
}

// "lib/x.so" gives the leaf "x.so" and a handle of "lib"; "x.so" alone has an empty directory
// part, for which openBelow returns a handle of the root.
int PayloadPlacement::parentOf(const std::string& name, bool create, std::string& leaf) const {
    if (!safeEntryName(name)) {
        m_error = name + ": name not allowed";
        return -1;
    }
    const std::size_t slash = name.rfind('/');
    leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    return openBelow(slash == std::string::npos ? std::string() : name.substr(0, slash), create);
}

bool PayloadPlacement::createDirectory(const std::string& name) {
    m_damagedData = false;
    // openBelow takes an empty name for the root itself, so an empty entry name has to be refused
    // here.
    if (!safeEntryName(name)) {
        m_error = name + ": name not allowed";
        return false;
    }
    const Handle directory(openBelow(name, true));
    return directory.get() >= 0;
}

bool PayloadPlacement::exists(const std::string& name) const {
    std::string leaf;
    const Handle parent(parentOf(name, false, leaf));
    struct stat status {};
    return parent.get() >= 0 && ::fstatat(parent.get(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool PayloadPlacement::copyFrom(const std::string& sourceFile, std::uint64_t offset, std::uint64_t size,
                                const std::string& name) {
    m_damagedData = false;
    std::string leaf;
    const Handle parent(parentOf(name, true, leaf));
    if (parent.get() < 0) return false;
    ::unlinkat(parent.get(), leaf.c_str(), 0);
    // O_EXCL makes this fail if anything still has the name after the unlink, so the bytes go into
    // a file newly made here.
    const Handle target(::openat(parent.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (target.get() < 0) {
        m_error = systemError(name);
        return false;
    }
    const Handle source(::open(sourceFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) {
        m_error = systemError(sourceFile);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    std::uint64_t done = 0;
    while (done < size) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - done));
        const ssize_t got = ::pread(source.get(), buffer.data(), want, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero bytes before size is reached means the source file is shorter than the entry's
            // offset and size require, which is damage; a negative result is a read error.
            m_damagedData = got == 0;
            m_error = got == 0 ? sourceFile + ": ends early" : systemError(sourceFile);
            return false;
        }
        if (!writeAllTo(target.get(), std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            m_error = systemError(name);
            return false;
        }
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool PayloadPlacement::expand(const std::string& from, const std::string& to) {
    m_damagedData = false;
    std::string fromLeaf;
    std::string toLeaf;
    const Handle fromParent(parentOf(from, false, fromLeaf));
    if (fromParent.get() < 0) return false;
    const Handle source(::openat(fromParent.get(), fromLeaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    std::string packed;
    if (source.get() < 0 || !readAll(source.get(), packed)) {
        m_error = systemError(from);
        return false;
    }
    const std::optional<std::string> data = expandSzdd(packed);
    if (!data) {
        m_damagedData = true;
        m_error = from + ": the compressed data is damaged";
        return false;
    }
    const Handle parent(parentOf(to, true, toLeaf));
    if (parent.get() < 0) return false;
    // Written beside the target under a name of its own, then renamed over it.
    const std::string partial = "." + toLeaf + ".partial";
    ::unlinkat(parent.get(), partial.c_str(), 0);
    // The literal is split because E would otherwise be read as another hex digit of \x7f. Data
    // shorter than four bytes compares unequal.
    const bool program = data->compare(0, 4, "\x7f" "ELF") == 0;
    Handle out(::openat(parent.get(), partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        program ? 0755 : 0644));
    if (out.get() < 0) {
        m_error = systemError(to);
        return false;
    }
    // The mode asked for is narrowed by the umask; a program must stay runnable by its owner.
    ::fchmod(out.get(), program ? 0755 : 0644);
    // fsync comes before the rename so that the final name does not come to stand for data not yet
    // on disk after a crash.
    const bool written = writeAllTo(out.get(), *data) && ::fsync(out.get()) == 0;
    if (!written || ::renameat(parent.get(), partial.c_str(), parent.get(), toLeaf.c_str()) != 0) {
        // The message is built before the unlink, which could replace errno.
        m_error = systemError(to);
        ::unlinkat(parent.get(), partial.c_str(), 0);
        return false;
    }
    return true;
}

// Failures are ignored, and m_damagedData is left as it was: installEntries calls this between
// expand and its look at damagedData().
void PayloadPlacement::remove(const std::string& name) {
    std::string leaf;
    const Handle parent(parentOf(name, false, leaf));
    if (parent.get() >= 0) ::unlinkat(parent.get(), leaf.c_str(), 0);
}

}  // namespace pagoro
