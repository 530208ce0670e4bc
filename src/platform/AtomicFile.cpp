/*
 * Writes new content to a temporary file beside the target and renames it over the target once it
 * is complete. The order matters: the path is checked and its link resolved first, then
 * permissions, content, fsync and close come before the rename, and the directory is synced last.
 * Failures reported up to the rename remove the temporary file and leave the target alone.
 * Appending takes the same path with the old content read into memory and the new lines added.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"

namespace pagoro {

namespace {

void setError(std::string* error, const std::string& what, const std::string& path, int code) {
    if (error == nullptr) return;
    *error = what + " \"" + path + "\": " + std::strerror(code);
}

// Follows a symbolic link at the path so that the link survives the replacement.
std::string resolveTarget(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, where stat would already have followed it.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;  // a dangling link is replaced by the file itself
    std::string target(resolved);
    std::free(resolved);
    return target;
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's umask, read without changing it (changing it is not thread-safe).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal: "0022" is read as 022, which makes a new file 0644.
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

// Makes the rename itself durable; a failure here does not undo a completed replacement.
void syncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool replaceFileAtomically(const std::string& path, std::string_view content, std::string* error) {
    return replaceFileAtomically(path, [content](const auto& write) { write(content); }, error);
}

bool replaceFileAtomically(const std::string& path,
                           const std::function<void(const std::function<bool(std::string_view)>& write)>& produce,
                           std::string* error) {
    if (path.empty() || path.back() == '/') {
        setError(error, "Could not write", path, EISDIR);
        return false;
    }
    if (!usableInside(path, error)) return false;
    const std::string target = resolveTarget(path);
    const std::string dir = directoryOf(target);

    // The temporary file has to be in the target's directory because rename cannot cross file
    // systems. For "/a/list.txt" the pattern is "/a/.list.txt.XXXXXX".
    std::string pattern = dir + "/." + fileNameOf(target) + ".XXXXXX";
    if (pattern.size() >= PATH_MAX) pattern = dir + "/.pagoro.XXXXXX";
    // mkostemp writes the chosen name into this buffer, which unlink and rename use later.
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    const int fd = mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "Could not write", path, errno);
        return false;
    }

    // The code comes in as an argument, so errno is read before close and unlink can change it.
    // Usable only while fd is open.
    const auto fail = [&](int code) {
        close(fd);
        unlink(tempName.data());
        setError(error, "Could not write", path, code);
        return false;
    };

    struct stat old {};
    // fchmod ignores the umask, so it is taken off here by hand; mkostemp itself creates the file
    // for its owner only.
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (fchmod(fd, mode) != 0) return fail(errno);
    int writeError = 0;
    produce([&](std::string_view piece) {
        // The first error sticks: later pieces are not written, and a produce that ignores the
        // false result still ends in failure. EIO stands in for an errno of 0, which would
        // otherwise look like success.
        if (writeError == 0 && !writeAllTo(fd, piece)) writeError = errno != 0 ? errno : EIO;
        return writeError == 0;
    });
    if (writeError != 0) return fail(writeError);
    // Without this, a crash after the rename could leave the new name on a file whose data never
    // reached the disk.
    if (fsync(fd) != 0) return fail(errno);
    // The descriptor is not to be closed a second time even when close fails, so this branch
    // cleans up without fail.
    if (close(fd) != 0) {
        const int code = errno;
        unlink(tempName.data());
        setError(error, "Could not write", path, code);
        return false;
    }
    if (rename(tempName.data(), target.c_str()) != 0) {
        const int code = errno;
        unlink(tempName.data());
        setError(error, "Could not replace", path, code);
        return false;
    }
    syncDirectory(dir);
    return true;
}

bool appendFileAtomically(const std::string& path, std::string_view lines, std::string* error) {
    if (!usableInside(path, error)) return false;
    std::string content;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        std::optional<std::string> old = readWholeFile(path);
        if (!old) {
            setError(error, "Could not read", path, S_ISREG(info.st_mode) ? (errno ? errno : EIO) : EISDIR);
            return false;
        }
        content = std::move(*old);
    } else if (errno != ENOENT) {
        // Only a missing file counts as empty; with any other error, going on would replace unseen
        // content with the new lines alone.
        setError(error, "Could not read", path, errno);
        return false;
    }
    // A lone CR counts as a line end as well. Old "a" and new "b" give "a", CR LF, "b"; with no
    // lines to add, the old content stays unchanged.
    if (!content.empty() && content.back() != '\n' && content.back() != '\r' && !lines.empty()) {
        content += "\r\n";
    }
    content.append(lines);
    return replaceFileAtomically(path, content, error);
}

}  // namespace pagoro
