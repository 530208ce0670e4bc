/*
 * Finds the file system a path belongs to by climbing to its nearest existing ancestor, and
 * reports the space available there. diskFreeOf asks environment(), whose real implementation
 * comes back to nearestExistingAncestor for the place to measure. FreeOnDisk turns the -1 of
 * diskFreeOf into 0.
 */
#include "platform/DiskSpace.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/Environment.h"

namespace pagoro {

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

}  // namespace

std::string nearestExistingAncestor(const std::string& path) {
    if (!isAbsolute(path)) return {};
    std::filesystem::path candidate = std::filesystem::path(path).lexically_normal();
    while (true) {
        struct stat info {};
        if (lstat(candidate.c_str(), &info) == 0) {
            // A dangling symbolic link exists as a name but leads nowhere; its directory is the answer.
            if (!S_ISLNK(info.st_mode) || stat(candidate.c_str(), &info) == 0) return candidate.string();
        }
        std::filesystem::path parent = candidate.parent_path();
        // The parent of "/" is "/" itself, which ends the climb. With only /a existing, /a/b/c
        // goes to /a/b and stops at /a.
        if (parent.empty() || parent == candidate) return {};
        candidate = std::move(parent);
    }
}

std::int64_t diskFreeOf(const std::string& path) {
    if (!isAbsolute(path)) return -1;
    const std::int64_t available = environment().availableBytes(path);
    return available < 0 ? -1 : available;
}

std::int64_t FreeOnDisk(const std::string& path) {
    const std::int64_t available = diskFreeOf(path);
    return available < 0 ? 0 : available;
}

}  // namespace pagoro
