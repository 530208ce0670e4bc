/*
 * Answers questions about the running system from Linux calls, environment variables and the
 * xdg-user-dir tool. The free functions at the end go through environment(), which picks the
 * installed replacement or else one shared real instance, so an override reaches their callers
 * too. Directory answers pass through withTrailingSlash or get their "/" on the way, and fall back
 * to a fixed place when the preferred source gives nothing usable. The desktop and templates
 * directories start a child process on each call, which can take up to about two seconds.
 */
#include "platform/Environment.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/DiskSpace.h"

extern char** environ;

namespace pagoro {

namespace {

// Null stands for the real system, so nothing has to be installed before the first use. The
// pointer owns nothing: a replacement must outlive its installation.
std::atomic<Environment*> currentEnvironment{nullptr};

Environment& linuxEnvironment() {
    static Environment instance;
    return instance;
}

// An empty text becomes "/".
std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// The value of an environment variable when it holds an absolute path, else empty.
std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails this test as well, since its first character is the terminator.
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

// The user's home directory without trailing "/": $HOME, else the password database, else "/".
std::string homeDir() {
    std::string home = absoluteVariable("HOME");
    if (home.empty()) {
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf gives -1 when the system names no limit; 16384 bytes serve then.
        std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        // A user without an entry is no error for getpwuid_r: it returns 0 and leaves found null,
        // so both are checked.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/') {
            home = found->pw_dir;
        }
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home.empty() ? std::string("/") : home;
}

// Runs `xdg-user-dir NAME` and returns the first line it prints, or empty when the tool is missing,
// fails, or takes longer than the deadline (it is then killed, so a hanging tool never stalls us).
std::string askXdgUserDir(const char* name) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers reading the output and waiting for the exit together.
    constexpr auto deadlineAfter = std::chrono::milliseconds(2000);

    int pipeFds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy that dup2 puts on
    // its standard output does not carry the flag and stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // The child starts with default signal dispositions and in a process group of its own, so
    // that on timeout the whole group (the shell script and whatever it started) can be killed.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal would stay ignored across exec, so SIGPIPE is put back to its default for
    // the child.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 makes the child's pid its group id, which the kill(-pid) below relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    char program[] = "xdg-user-dir";
    std::string argument(name);
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = -1;
    const int spawnError = posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While this process kept the write end open, read would never report the end of the output.
    close(pipeFds[1]);
    if (spawnError != 0) {
        close(pipeFds[0]);
        return {};
    }

    std::string output;
    bool finished = false;
    const auto deadline = Clock::now() + deadlineAfter;
    while (true) {
        // Worked out anew each round, so interruptions and small pieces of output cannot stretch
        // the total time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd waitFor{pipeFds[0], POLLIN, 0};
        const int ready = poll(&waitFor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char chunk[512];
        const ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            finished = true;  // end of output
            break;
        }
        output.append(chunk, static_cast<std::size_t>(got));
        // Leaving here keeps finished false, so a tool that prints this much is killed and its
        // output dropped.
        if (output.size() > 65536) break;
    }
    close(pipeFds[0]);

    // Reap the child; one that outlives the deadline is killed with everything it started.
    int status = 0;
    pid_t reaped = 0;
    // The end of the output does not mean the child has exited, so its exit is polled every 2 ms
    // until the same deadline.
    while (finished) {
        reaped = waitpid(pid, &status, WNOHANG);
        // With WNOHANG, 0 means the child is still running.
        if (reaped != 0 && !(reaped < 0 && errno == EINTR)) break;
        if (Clock::now() >= deadline) {
            finished = false;
            break;
        }
        usleep(2000);
    }
    if (!finished) {
        // The negative pid addresses the whole group. The blocking waitpid after it collects the
        // killed child, so no zombie is left.
        kill(-pid, SIGKILL);
        do {
            reaped = waitpid(pid, &status, 0);
        } while (reaped < 0 && errno == EINTR);
        return {};
    }
    if (reaped != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};

    const auto lineEnd = output.find_first_of("\r\n");
    if (lineEnd != std::string::npos) output.resize(lineEnd);
    return output;
}

// The directory xdg-user-dir names for NAME when it is absolute and not the home directory itself
// (which is how a user switches a directory off), else home + fallback.
std::string userDirectory(const char* name, const char* fallback) {
    const std::string home = homeDir();
    std::string answer = askXdgUserDir(name);
    while (answer.size() > 1 && answer.back() == '/') answer.pop_back();
    // Both sides have lost their trailing "/", so "/home/u/" from the tool equals the home
    // "/home/u"; DESKTOP then gives "/home/u/Desktop/".
    if (answer.empty() || answer[0] != '/' || answer == home) {
        return withTrailingSlash(home) + fallback + "/";
    }
    return withTrailingSlash(answer);
}

}  // namespace

QDateTime Environment::now() const { return QDateTime::currentDateTime(); }

QLocale Environment::locale() const { return QLocale::system(); }

std::int64_t Environment::availableBytes(const std::string& path) const {
    if (path.empty() || path[0] != '/') return -1;
    const std::string existing = nearestExistingAncestor(path);
    if (existing.empty()) return -1;
    struct statvfs info {};
    if (statvfs(existing.c_str(), &info) != 0) return -1;
    // f_bavail counts the blocks open to ordinary users in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

int Environment::timeZoneBias() const {
    tzset();  // take up a TZ changed since the last call
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    // tm_gmtoff is in seconds east of UTC, hence the sign change: 3600 becomes 60 minutes and
    // gives -60.
    return static_cast<int>(-(local.tm_gmtoff / 60));
}

std::string Environment::programDir() const {
    std::vector<char> buffer(4096);
    while (true) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) break;
        // readlink cuts a long path silently and adds no terminator. A result that fills the
        // buffer may be cut, so it is read again with twice the room.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string exe(buffer.data(), static_cast<std::size_t>(length));
            const auto slash = exe.rfind('/');
            if (slash == std::string::npos) break;
            return exe.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
    // Without /proc the working directory is the best remaining guess.
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) != nullptr) return withTrailingSlash(cwd.data());
    return "/";
}

std::string Environment::tempDir() const {
    const std::string dir = absoluteVariable("TMPDIR");
    return withTrailingSlash(dir.empty() ? std::string("/tmp") : dir);
}

std::string Environment::configHome() const {
    const std::string dir = absoluteVariable("XDG_CONFIG_HOME");
    return dir.empty() ? withTrailingSlash(homeDir()) + ".config/" : withTrailingSlash(dir);
}

std::string Environment::dataHome() const {
    const std::string dir = absoluteVariable("XDG_DATA_HOME");
    return dir.empty() ? withTrailingSlash(homeDir()) + ".local/share/" : withTrailingSlash(dir);
}

std::string Environment::desktopDir() const { return userDirectory("DESKTOP", "Desktop"); }

std::string Environment::templatesDir() const { return userDirectory("TEMPLATES", "Templates"); }

std::int64_t Environment::tickCount() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Environment& environment() {
    Environment* current = currentEnvironment.load();
    return current != nullptr ? *current : linuxEnvironment();
}

// The exchange installs the replacement and fetches the previous pointer in one step. That may be
// null, which the destructor puts back just the same.
ScopedEnvironment::ScopedEnvironment(Environment& replacement)
    : previous_(currentEnvironment.exchange(&replacement)) {}

ScopedEnvironment::~ScopedEnvironment() { currentEnvironment.store(previous_); }

// Each call asks environment() afresh, so a replacement takes effect at once and ends with its
// scope.
QDateTime currentDateTime() { return environment().now(); }
int TimeZoneBias() { return environment().timeZoneBias(); }
std::string ProgramDir() { return environment().programDir(); }
std::string TempDir() { return environment().tempDir(); }
std::string ConfigHome() { return environment().configHome(); }
std::string DataHome() { return environment().dataHome(); }
std::string PagoroDataDir() { return DataHome() + "pagoro/"; }
std::string DesktopDir() { return environment().desktopDir(); }
std::string TemplatesDir() { return environment().templatesDir(); }
std::int64_t tickCount() { return environment().tickCount(); }

}  // namespace pagoro
