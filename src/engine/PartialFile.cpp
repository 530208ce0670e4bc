/*
 * Keeps the bytes of an unfinished download in a file beside its target, so that a later request
 * can ask for just the rest. The address and validator the bytes belong to travel in an extended
 * attribute of that file. resumePointFor() reads them before a request, rangeContinues() checks
 * the answer's range, and openPartial() then takes the file for writing. Whatever changes or
 * removes an existing file first matches its address and holds its lock.
 */
#include "engine/PartialFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

#include "platform/ContainedPath.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

constexpr std::string_view InfoHeader = "pagoro-partial 1\n";
constexpr std::size_t InfoLimit = 16 * 1024;  // an address and a validator; more is not ours

// The whole text must be one number: "", "12x", "*", "-5" and a value too large for 64 bits all
// give -1.
std::int64_t decimal(std::string_view text) {
    std::int64_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

// A lock that no other transfer holds; false when one does.
bool lockAlone(int fd) {
    // The lock belongs to this opening of the file, so a second open in the same process is
    // refused too. Only an interrupting signal is worth another try.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

std::int64_t sizeOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return info.st_size;
}

}  // namespace

std::string partialPathFor(const std::string& target) {
    return target + ".part";
}

std::string partialInfoText(const PartialInfo& info) {
    return std::string(InfoHeader) + info.url + "\n" + info.validator + "\n";
}

std::optional<PartialInfo> parsePartialInfo(const std::string& text) {
    if (!text.starts_with(InfoHeader)) return std::nullopt;
    const std::string_view rest = std::string_view(text).substr(InfoHeader.size());
    const auto first = rest.find('\n');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = rest.find('\n', first + 1);
    // The second line end must be the last byte: "u\nv\n" has it at 3 of 4 bytes and passes, while
    // a line break inside either value is refused. An empty validator passes; such a file is still
    // ours, but cannot be resumed.
    if (second == std::string_view::npos || second + 1 != rest.size()) return std::nullopt;
    PartialInfo info;
    info.url = rest.substr(0, first);
    info.validator = rest.substr(first + 1, second - first - 1);
    if (info.url.empty()) return std::nullopt;
    return info;
}

std::optional<PartialInfo> readPartialInfo(int fd) {
    char buffer[InfoLimit];
    // An attribute larger than the buffer makes the call fail, so it counts as none.
    const ssize_t length = ::fgetxattr(fd, PartialAttribute, buffer, sizeof buffer);
    if (length <= 0) return std::nullopt;
    return parsePartialInfo(std::string(buffer, static_cast<std::size_t>(length)));
}

bool writePartialInfo(int fd, const PartialInfo& info) {
    const std::string text = partialInfoText(info);
    if (text.size() > InfoLimit) return false;
    return ::fsetxattr(fd, PartialAttribute, text.data(), text.size(), 0) == 0;
}

// Nearly every line has no partial file: the open answers that at once, and only a file that is
// there has its way looked at before a byte of it is read.
std::optional<ResumePoint> resumePointFor(const std::string& path, const std::string& url) {
    // O_NONBLOCK keeps a FIFO of that name from blocking the open; O_NOFOLLOW refuses a symbolic
    // link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    if (!usableInside(path)) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<ResumePoint> point;
    const auto info = readPartialInfo(fd);
    const std::int64_t size = sizeOf(fd);
    // The lock is only a probe here and ends with the close below, so openPartial() must lock
    // again and compare the size.
    if (info && info->url == url && !info->validator.empty() && size > 0 && lockAlone(fd))
        point = ResumePoint{size, info->validator};
    ::close(fd);  // the lock goes with the descriptor
    return point;
}

int openPartial(const std::string& path, const PartialInfo& info, std::int64_t continueFrom) {
    if (!usableInside(path)) return -1;
    // O_EXCL tells a file made here from one found: only the former may be unlinked on failure.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    const bool created = fd >= 0;
    if (!created) {
        if (errno != EEXIST) return -1;
        // No O_TRUNC: the old bytes may go only after the lock and the address check.
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return -1;
    }
    bool usable = lockAlone(fd) && sizeOf(fd) >= 0;
    if (usable && !created) {
        const auto existing = readPartialInfo(fd);
        usable = existing.has_value();  // a file of that name that is not ours stays as it is
        // Another address's bytes (a file of the same name elsewhere) stay for that address.
        usable = usable && existing->url == info.url;
        // The rest was asked from this exact byte; a file of any other length would end up with a
        // gap or an overlap.
        if (usable && continueFrom > 0)
            usable = sizeOf(fd) == continueFrom;
        else if (usable)
            usable = ::ftruncate(fd, 0) == 0;
    } else if (usable && continueFrom > 0) {
        usable = false;  // nothing to continue
    }
    // Written before any body byte, so the bytes can be traced to their address. Where attributes
    // cannot be stored, there is no partial file.
    usable = usable && writePartialInfo(fd, info);
    if (!usable) {
        if (created) ::unlink(path.c_str());
        ::close(fd);
        return -1;
    }
    // The descriptor carries the lock, and its offset is 0 even when continuing.
    return fd;
}

void removePartial(const std::string& path, const std::string& url) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    if (!usableInside(path)) {
        ::close(fd);
        return;
    }
    const auto info = readPartialInfo(fd);
    if (info && info->url == url && lockAlone(fd)) ::unlink(path.c_str());
    ::close(fd);
}

std::string rangeValidator(const std::string& etag, const std::string& lastModified) {
    // If-Range needs a strong validator, so a weak tag (W/"a") or an unquoted one gives way to the
    // date.
    if (!etag.empty() && !startsWithNoCase(etag, "W/") && etag.front() == '"') return etag;
    return lastModified;
}

bool rangeContinues(const std::string& contentRange, std::int64_t from, std::int64_t announced) {
    std::string_view text = contentRange;
    if (!startsWithNoCase(text, "bytes ")) return false;
    text.remove_prefix(6);
    const auto dash = text.find('-');
    const auto slash = text.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return false;
    const std::int64_t first = decimal(text.substr(0, dash));
    const std::int64_t last = decimal(text.substr(dash + 1, slash - dash - 1));
    const std::int64_t total = decimal(text.substr(slash + 1));
    // From 1000, "bytes 1000-4999/5000" fits: 4999 + 1 is the total, and an announced length must
    // be 4000. An unknown total ("*") or a range that stops early is refused.
    if (first != from || last < first || total < 0 || last + 1 != total) return false;
    return announced < 0 || announced == last - first + 1;
}

}  // namespace pagoro
