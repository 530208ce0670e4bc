#include "platform/FileSystem.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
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
    // A copied holder would close the same descriptor twice.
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
    // canonical drops a trailing "/", so it is put back here: "/usr/../usr/" gives "/usr/". The
    // root already ends in one and gets no second.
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

// The list belongs to the calling thread, so it needs no lock; each thread learns of a refusal by
// itself.
bool cloneRefusedOn(dev_t device) {
    return std::find(cloneRefused.begin(), cloneRefused.end(), device) != cloneRefused.end();
}

}  // namespace

namespace {

// A hidden file beside the target, for a copy that takes the target's name only once it is whole:
// a crash while it is made never leaves a cut copy under the name.
int hiddenBeside(const std::string& target, std::string& name) {
    static unsigned counter = 0;
    const auto slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = directory + "." + file.substr(0, 200) + ".copy-" + std::to_string(::getpid()) + "-" +
               std::to_string(++counter);
        // 0644 as any copy: the umask applies.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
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
        std::string hidden;
        FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
        FileDescriptor out(hiddenBeside(target, hidden));
        if (in.valid() && out.valid()) {
            if (::ioctl(out.get(), FICLONE, in.get()) == 0 && ::rename(hidden.c_str(), target.c_str()) == 0)
                return true;
            if (errno == EOPNOTSUPP || errno == ENOTTY || errno == EINVAL || errno == EXDEV || errno == ENOSYS)
                cloneRefused.push_back(status.st_dev);
        }
        if (out.valid()) ::unlink(hidden.c_str());
    }
    // Mostly the name is free: the old file goes only when it is in the way.
    if (::link(source.c_str(), target.c_str()) == 0) return true;
    if (errno == EEXIST && ::unlink(target.c_str()) == 0 && ::link(source.c_str(), target.c_str()) == 0) return true;
    ::unlink(target.c_str());
    std::string hidden;
    FileDescriptor out(hiddenBeside(target, hidden));
    if (!out.valid()) return false;
    std::error_code error;
    std::filesystem::copy_file(source, hidden, std::filesystem::copy_options::overwrite_existing, error);
    if (!error && ::rename(hidden.c_str(), target.c_str()) == 0) return true;
    ::unlink(hidden.c_str());
    return false;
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
