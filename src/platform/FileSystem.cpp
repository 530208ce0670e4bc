#include "platform/FileSystem.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/ContainedPath.h"

namespace pagoro {

namespace {

// A descriptor closed when the holder goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Opens for reading without blocking on a pipe or device that has no writer.
int openForReading(const std::string& path) {
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

std::string ShortFilename(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    if (error) return {};
    std::string result = canonical.string();
    if (path.back() == '/') {
        if (!std::filesystem::is_directory(canonical, error)) return {};
        if (result.back() != '/') result += '/';
    }
    return result;
}

std::int64_t sizeOfFile(const std::string& path) {
    if (path.empty()) return -1;
    const FileDescriptor file(openForReading(path));
    if (!file.valid()) return -1;
    struct stat info {};
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool forceDirectories(const std::string& path) {
    if (path.empty() || !usableInside(path)) return false;
    // Nearly always the directory is there already: the look on the way through it, or one look,
    // answers that.
    if (knownRealDirectory(path)) return true;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

std::optional<std::string> readWholeFile(const std::string& path) {
    if (path.empty() || !usableInside(path)) return std::nullopt;
    const FileDescriptor file(openForReading(path));
    if (!file.valid()) return std::nullopt;
    struct stat info {};
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;

    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    while (true) {
        const ssize_t got = read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    return content;
}

namespace {

// File systems that refused a clone: asked once each, not once per file.
thread_local std::vector<dev_t> cloneRefused;

bool cloneRefusedOn(dev_t device) {
    return std::find(cloneRefused.begin(), cloneRefused.end(), device) != cloneRefused.end();
}

}  // namespace

bool placeSecondCopy(const std::string& source, const std::string& target) {
    if (source.empty() || target.empty() || !usableInside(source) || !usableInside(target)) return false;
    struct stat status {};
    if (::stat(source.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        ::unlink(target.c_str());
        return false;
    }
    if (!cloneRefusedOn(status.st_dev)) {
        ::unlink(target.c_str());
        FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
        FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (in.valid() && out.valid()) {
            if (::ioctl(out.get(), FICLONE, in.get()) == 0) return true;
            if (errno == EOPNOTSUPP || errno == ENOTTY || errno == EINVAL || errno == EXDEV || errno == ENOSYS)
                cloneRefused.push_back(status.st_dev);
        }
        if (out.valid()) ::unlink(target.c_str());
    }
    // Mostly the name is free: the old file goes only when it is in the way.
    if (::link(source.c_str(), target.c_str()) == 0) return true;
    if (errno == EEXIST && ::unlink(target.c_str()) == 0 && ::link(source.c_str(), target.c_str()) == 0) return true;
    ::unlink(target.c_str());
    std::error_code error;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
    if (error) ::unlink(target.c_str());
    return !error;
}

bool writeAllTo(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace pagoro
