#include "platform/ContainedPath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unordered_set>
#include <vector>

namespace pagoro {

namespace {

struct Root {
    std::string lexical;    // as the run names it, without a trailing "/"
    std::string canonical;  // links resolved; empty while the directory does not exist
};

struct Registry {
    std::mutex mutex;
    std::vector<Root> roots;
    std::set<std::string> reported;
    std::function<void(const std::string&)> reporter;
};

// Directories below a root seen to be real directories (no link) since the outermost
// OneLookAtDirectories of this thread began: the saving of one file reaches its directories a
// handful of times (its temporary file, the rename, the cache's copy, the report), and looks at
// each once. Nothing is kept outside such a scope, so a directory replaced by a link between two
// files is seen.
thread_local int lookScopes = 0;
thread_local std::unordered_set<std::string> realDirectories;

Registry& registry() {
    static Registry instance;
    return instance;
}

std::string withoutSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string canonicalOf(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool isBelow(const std::string& path, const std::string& directory) {
    if (directory.empty()) return false;
    if (directory == "/") return !path.empty() && path[0] == '/';
    return path.size() >= directory.size() && path.compare(0, directory.size(), directory) == 0 &&
           (path.size() == directory.size() || path[directory.size()] == '/');
}

std::string absoluteOf(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

// The registered directory the path lies in (the deepest when they nest), as a copy: the
// registry may change while the path is walked.
bool findRoot(const std::string& path, Root& found) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    bool any = false;
    for (Root& root : reg.roots) {
        if (root.canonical.empty()) root.canonical = canonicalOf(root.lexical);
        const bool below = isBelow(path, root.lexical) || isBelow(path, root.canonical);
        if (below && (!any || root.lexical.size() > found.lexical.size())) {
            found = root;
            any = true;
        }
    }
    return any;
}

void report(const std::string& link) {
    std::function<void(const std::string&)> reporter;
    {
        Registry& reg = registry();
        std::lock_guard lock(reg.mutex);
        if (!reg.reported.insert(link).second) return;
        reporter = reg.reporter;
    }
    if (reporter) reporter(link);
}

}  // namespace

void addContainedRoot(const std::string& directory) {
    if (directory.empty()) return;
    const std::string lexical = withoutSlashes(absoluteOf(directory));
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    for (const Root& root : reg.roots)
        if (root.lexical == lexical) return;
    reg.roots.push_back({lexical, canonicalOf(lexical)});
}

void clearContainedRoots() {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.roots.clear();
    reg.reported.clear();
    realDirectories.clear();
}

OneLookAtDirectories::OneLookAtDirectories() { ++lookScopes; }

OneLookAtDirectories::~OneLookAtDirectories() {
    if (--lookScopes == 0) realDirectories.clear();
}

bool knownRealDirectory(const std::string& path) {
    return lookScopes > 0 && realDirectories.contains(withoutSlashes(absoluteOf(path)));
}

void forgetDirectory(const std::string& directory) {
    if (realDirectories.empty()) return;
    const std::string gone = withoutSlashes(absoluteOf(directory));
    std::erase_if(realDirectories, [&](const std::string& known) { return isBelow(known, gone); });
}

namespace {

// The path below the base is made only of real directories and, at its end, a file or directory
// that is no link: one walk by the kernel (openat2 refusing every link) answers that for the whole
// path, where a look at each component would walk the path again from its start. A base without
// links of its own (the download directory by its real name) is walked with the path; another
// is opened first. False whenever it cannot tell (a link on the way, a name missing, no openat2):
// the caller then looks at each name.
std::atomic<bool> openat2Missing{false};

int openWithoutLinks(int at, const std::string& path, bool directory) {
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC | (directory ? O_DIRECTORY : 0);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const int fd = static_cast<int>(::syscall(SYS_openat2, at, path.c_str(), &how, sizeof how));
    if (fd < 0 && errno == ENOSYS) openat2Missing.store(true, std::memory_order_relaxed);
    return fd;
}

bool walkedWithoutLinks(const std::string& base, bool baseIsReal, const std::string& absolute, std::size_t start) {
    if (openat2Missing.load(std::memory_order_relaxed)) return false;
    std::string relative = absolute.substr(start);
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    if (relative.empty()) return true;
    const int baseFd = baseIsReal ? AT_FDCWD : ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (baseFd == -1) return false;
    const auto named = [&](const std::string& below) { return baseIsReal ? base + "/" + below : below; };
    std::string reached = relative;
    int fd = openWithoutLinks(baseFd, named(relative), false);
    if (fd < 0 && errno == ENOENT) {
        // Nearly always only the last name is still to be made (a file about to be written).
        const std::size_t slash = relative.rfind('/');
        reached = slash == std::string::npos ? std::string() : relative.substr(0, slash);
        fd = reached.empty() ? -2 : openWithoutLinks(baseFd, named(reached), true);
    }
    const bool whole = fd >= 0 || fd == -2;
    if (fd >= 0 && lookScopes > 0) {
        // Every directory on the way was seen to be a real one, the last name too when it is one.
        struct stat info {};
        const bool lastIsDirectory = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
        std::size_t slash = 0;
        while ((slash = reached.find('/', slash)) != std::string::npos) {
            realDirectories.insert(base + "/" + reached.substr(0, slash));
            ++slash;
        }
        if (lastIsDirectory) realDirectories.insert(base + "/" + reached);
    }
    if (fd >= 0) ::close(fd);
    if (baseFd != AT_FDCWD) ::close(baseFd);
    return whole;
}

// Whether the path below start holds "." or ".." (the kernel's walk would climb where the names
// do not show) or a directory known to be real already (a look at the rest is cheaper).
bool needsLookAtEachName(const std::string& absolute, std::size_t start, const std::string& base) {
    std::size_t at = start;
    while (at < absolute.size()) {
        while (at < absolute.size() && absolute[at] == '/') ++at;
        const std::size_t end = std::min(absolute.find('/', at), absolute.size());
        const std::string_view component(absolute.data() + at, end - at);
        if (component == "." || component == "..") return true;
        at = end;
    }
    if (lookScopes == 0) return false;
    const std::size_t slash = absolute.rfind('/');
    return slash != std::string::npos && slash > base.size() && knownRealDirectory(absolute.substr(0, slash));
}

}  // namespace

// One look (lstat) per component below the download directory (once per directory within a
// OneLookAtDirectories); realpath only for links, which a
// download directory seldom holds, so a mirror of thousands of files pays a few system calls each.
std::string linkLeadingOut(const std::string& path) {
    if (path.empty()) return {};
    const std::string absolute = absoluteOf(path);
    Root root;
    if (!findRoot(absolute, root)) return {};
    if (root.canonical.empty()) return {};  // nothing below a missing directory can be a link
    const std::string& base = isBelow(absolute, root.lexical) ? root.lexical : root.canonical;

    std::size_t start = base.size();
    if (!needsLookAtEachName(absolute, start, base) &&
        walkedWithoutLinks(base, base == root.canonical, absolute, start))
        return {};
    std::string walked = base;
    bool climbed = false;
    while (start < absolute.size()) {
        while (start < absolute.size() && absolute[start] == '/') ++start;
        const std::size_t end = std::min(absolute.find('/', start), absolute.size());
        if (end == start) break;
        const std::string_view component(absolute.data() + start, end - start);
        start = end;
        if (component == ".") continue;
        if (component == "..") climbed = true;
        std::string next = walked + "/" + std::string(component);
        if (component != ".." && knownRealDirectory(next)) {
            walked = std::move(next);
            continue;
        }
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) break;  // the rest is still to be made
        walked = std::move(next);
        if (S_ISDIR(info.st_mode) && !climbed && lookScopes > 0) realDirectories.insert(walked);
        if (!S_ISLNK(info.st_mode)) continue;
        const std::string target = canonicalOf(walked);
        if (target.empty() || !isBelow(target, root.canonical)) return walked;
    }
    // ".." after a link climbs where that link led, which the names alone do not show.
    if (climbed) {
        const std::string reached = canonicalOf(walked);
        if (reached.empty() || !isBelow(reached, root.canonical)) return walked;
    }
    return {};
}

bool usableInside(const std::string& path, std::string* error) {
    const std::string link = linkLeadingOut(path);
    if (link.empty()) return true;
    if (error != nullptr)
        *error = "Refused \"" + path + "\": the symbolic link \"" + link +
                 "\" leads out of the download directory";
    report(link);
    return false;
}

// The last name itself is removed, a link included, so only the directories on the way matter.
bool removeInside(const std::string& path) {
    const std::string name = withoutSlashes(path);
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos && !usableInside(name.substr(0, slash))) return false;
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return errno == ENOENT;
    if (S_ISDIR(info.st_mode)) forgetDirectory(absoluteOf(name));
    const int result = S_ISDIR(info.st_mode) ? ::rmdir(name.c_str()) : ::unlink(name.c_str());
    return result == 0 || errno == ENOENT;
}

void setLinkRefusalReporter(std::function<void(const std::string& link)> reporter) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.reporter = std::move(reporter);
}

}  // namespace pagoro
