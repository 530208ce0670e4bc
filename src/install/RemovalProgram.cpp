/*
 * Turns three command line strings into a deletion, in a fixed order: the arguments are validated,
 * then /proc is polled until the executable has ended, and only then are files removed. A refused
 * request returns before anything is touched, the running copy included; after a timeout the
 * program directory stays as it is, but the copy still goes. Directories are compared as canonical
 * strings without a trailing slash, which the prefix tests and the comparison with the /proc links
 * rely on.
 */
#include "install/RemovalProgram.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/ProgramFiles.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// Links, ".." and a trailing slash are resolved, so "/opt/app/" and "/opt/app" give the same
// string. An empty result covers every unusable case: relative, no directory, or not resolvable.
std::string canonicalDirectory(const std::string& path) {
    std::error_code error;
    if (path.empty() || path[0] != '/' || !fs::is_directory(path, error)) return {};
    const fs::path canonical = fs::canonical(path, error);
    return error ? std::string() : canonical.string();
}

// The target of /proc/PID/exe, empty when it cannot be read (another user's process, a zombie).
std::string executableOf(const fs::path& process) {
    char buffer[4096];
    const ssize_t length = readlink((process / "exe").c_str(), buffer, sizeof buffer);
    // readlink neither terminates the text nor reports truncation, so a completely filled buffer
    // counts as unreadable instead of yielding a cut path.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

// A directory the program never lives in alone: the root and the directories right below it, the
// home directory and those holding it, the system's own trees, a build tree.
bool protectedDirectory(const std::string& directory) {
    // Works on canonical paths: "/" and "/opt" hold one slash and are refused, "/opt/app" holds
    // two and goes on to the next tests.
    if (std::count(directory.begin(), directory.end(), '/') <= 1) return true;
    if (isBuildTree(directory)) return true;
    const char* home = std::getenv("HOME");
    const std::string homeDir = home != nullptr ? canonicalDirectory(home) : std::string();
    // The added slash makes this a test for whole path components: "/home/a" holds "/home/a/x" but
    // not "/home/ab".
    if (!homeDir.empty() && (homeDir == directory || homeDir.starts_with(directory + "/"))) return true;
    // Matches only what lies below these trees, since the slash count has already refused the
    // trees themselves. A program in "/usr/local/app" is refused too.
    for (const char* system : {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/etc", "/var", "/boot",
                               "/proc", "/sys", "/dev", "/run"})
        if (directory.starts_with(std::string(system) + "/")) return true;
    return false;
}

}  // namespace

std::variant<RemovalRequest, std::string> readRemovalArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() != 3 || arguments[2] != "delete") return std::string("expected: EXECUTABLE PROGRAMDIR delete");
    const std::string directory = canonicalDirectory(arguments[1]);
    if (directory.empty()) return arguments[1] + " is no absolute path of a directory";
    if (protectedDirectory(directory)) return directory + " is not deleted";
    // Only the parent directory is resolved on disk; the file name stays as given, so the
    // executable itself need not exist any more.
    const fs::path executable = fs::path(arguments[0]).lexically_normal();
    if (!executable.is_absolute() || canonicalDirectory(executable.parent_path().string()) != directory)
        return arguments[0] + " does not lie in " + directory;
    return RemovalRequest{executable.string(), directory};
}

bool programRunning(const std::string& executable) {
    std::error_code error;
    // The links in /proc show resolved paths, so the wanted path is resolved as well; the weak
    // form also accepts a file that is already gone.
    const fs::path canonical = fs::weakly_canonical(executable, error);
    const std::string wanted = error ? executable : canonical.string();
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string running = executableOf(entry->path());
        // Linux appends " (deleted)" to the link target once the file of a running process is
        // unlinked.
        if (running == wanted || running == wanted + " (deleted)") return true;
    }
    return false;
}

bool waitUntilEnded(const std::string& executable, std::chrono::milliseconds limit, std::chrono::milliseconds step) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (programRunning(executable)) {
        // Checked only after a process was found, so even a limit of zero gets one real look at
        // /proc.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

int runRemovalProgram(const std::vector<std::string>& arguments, const std::string& ownExecutable,
                      std::chrono::milliseconds limit) {
    const auto request = readRemovalArguments(arguments);
    if (const auto* refused = std::get_if<std::string>(&request)) {
        std::fprintf(stderr, "pagoro-remove: %s\n", refused->c_str());
        return 2;
    }
    const RemovalRequest& removal = std::get<RemovalRequest>(request);
    int status = 0;
    std::error_code error;
    if (!waitUntilEnded(removal.executable, limit)) {
        std::fprintf(stderr, "pagoro-remove: %s is still running; nothing is deleted\n", removal.executable.c_str());
        status = 1;
    } else {
        removeProgramFiles(removal.programDir);
        for (const std::string& entry : ownProgramEntries()) {
            if (entry.ends_with('/')) continue;  // a directory stays for the files of others in it
            // symlink_status does not follow links, so a dangling link left behind still counts as
            // not deleted.
            if (fs::exists(fs::symlink_status(removal.programDir + "/" + entry, error))) {
                std::fprintf(stderr, "pagoro-remove: %s/%s could not be deleted\n", removal.programDir.c_str(),
                             entry.c_str());
                status = 1;
            }
        }
    }
    // The copy the uninstallation made for this run goes too.
    const fs::path own(ownExecutable);
    const std::string folder = own.parent_path().filename().string();
    // The prefix has 14 characters and mkdtemp fills in six more, hence 20. A program run from any
    // other folder fails this test and is left in place.
    if (folder.size() == 20 && folder.starts_with("pagoro-remove-")) {
        fs::remove(own, error);
        // remove deletes a directory only when it is empty, so the executable has to go first;
        // Linux allows unlinking it while it runs.
        fs::remove(own.parent_path(), error);
    }
    return status;
}

}  // namespace pagoro
