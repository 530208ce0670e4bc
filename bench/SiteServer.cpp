// A loopback HTTP server for the benchmarks: serves a directory on 127.0.0.1 with a fixed delay
// before each answer, on one thread with epoll. The delay is a timer per request, so requests wait
// side by side and N connections in parallel cost N times less than one, without a thread each.
//
// Usage: site_server DIR [--latency-ms N] [--port P]
//
// The first line on standard output is the port number alone, printed once the server listens;
// then a line "+" for every connection accepted, so that a benchmark counts the connections a
// client opened (the lines after the first).
// GET and HEAD; "/" and directories give their index.html; escapes in the path are decoded, a path
// that climbs out of DIR gets 404. HTTP/1.1 connections are kept unless the client says
// "Connection: close"; HTTP/1.0 connections close after their answer. Runs until it is killed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
    int fd = -1;
    std::string input;
    bool waiting = false;    // a request is read and its delay runs
    bool sending = false;    // head and body go out
    bool keepAlive = false;
    bool head = false;       // HEAD: no body
    bool peerClosed = false;  // the client closed its side after its request
    std::string path;        // the file to answer with, empty for 404
    std::string output;      // the head (and a short error body) still to send
    std::size_t outputSent = 0;
    int file = -1;
    off_t fileOffset = 0;
    off_t fileEnd = 0;
    unsigned long generation = 0;  // tells a timer of an earlier request or connection apart
};

struct Timer {
    Clock::time_point due;
    int fd;
    unsigned long generation;
    bool operator>(const Timer& other) const { return due > other.due; }
};

std::string root;
Clock::duration latency{};
int epollFd = -1;
std::unordered_map<int, Connection> connections;
std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers;
unsigned long generations = 0;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decoded(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            result += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The file a request target names, empty when none may be served.
std::string fileFor(std::string target) {
    target = decoded(target.substr(0, target.find_first_of("?#")));
    if (target.empty() || target[0] != '/' || target.find("/../") != std::string::npos ||
        target.ends_with("/..") || target.find('\0') != std::string::npos)
        return {};
    std::string path = root + target;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) path += path.back() == '/' ? "index.html" : "/index.html";
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return path;
}

const char* contentType(const std::string& path) {
    if (path.ends_with(".html") || path.ends_with(".htm")) return "text/html";
    if (path.ends_with(".jpg")) return "image/jpeg";
    return "application/octet-stream";
}

void watch(Connection& c, bool writing) {
    epoll_event event{};
    event.events = writing ? EPOLLOUT : c.peerClosed ? 0u : static_cast<uint32_t>(EPOLLIN);
    event.data.fd = c.fd;
    epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &event);
}

void closeConnection(int fd) {
    auto found = connections.find(fd);
    if (found == connections.end()) return;
    if (found->second.file >= 0) close(found->second.file);
    epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    connections.erase(found);
}

// Reads the request head, if complete; the answer waits for its delay.
bool takeRequest(Connection& c) {
    const std::size_t end = c.input.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const std::string headText = c.input.substr(0, end);
    c.input.erase(0, end + 4);
    const std::size_t lineEnd = headText.find("\r\n");
    const std::string line = headText.substr(0, lineEnd);
    const std::size_t first = line.find(' ');
    const std::size_t second = line.find(' ', first + 1);
    const std::string method = line.substr(0, first);
    const std::string target = first == std::string::npos ? "" : line.substr(first + 1, second - first - 1);
    const std::string version = second == std::string::npos ? "" : line.substr(second + 1);
    std::string lowerHead = headText;
    for (char& ch : lowerHead) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    c.keepAlive = version == "HTTP/1.1" && lowerHead.find("\r\nconnection: close") == std::string::npos;
    c.head = method == "HEAD";
    c.path = method == "GET" || method == "HEAD" ? fileFor(target) : std::string();
    c.waiting = true;
    c.generation = ++generations;
    timers.push({Clock::now() + latency, c.fd, c.generation});
    return true;
}

void startAnswer(Connection& c) {
    c.waiting = false;
    c.sending = true;
    c.output.clear();
    c.outputSent = 0;
    std::string body;
    if (!c.path.empty()) c.file = open(c.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (c.file >= 0 && fstat(c.file, &info) == 0) {
        c.fileOffset = 0;
        c.fileEnd = c.head ? 0 : info.st_size;
        c.output = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(contentType(c.path)) +
                   "\r\nContent-Length: " + std::to_string(info.st_size) + "\r\n";
    } else {
        if (c.file >= 0) close(c.file);
        c.file = -1;
        body = c.head ? "" : "not found\n";
        c.output = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n";
    }
    c.output += c.keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    c.output += body;
}

// Sends what the socket takes; false when the connection is gone.
bool send(Connection& c) {
    while (c.outputSent < c.output.size()) {
        const ssize_t n = ::send(c.fd, c.output.data() + c.outputSent, c.output.size() - c.outputSent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN) return watch(c, true), true;
            return false;
        }
        c.outputSent += static_cast<std::size_t>(n);
    }
    while (c.file >= 0 && c.fileOffset < c.fileEnd) {
        const ssize_t n = sendfile(c.fd, c.file, &c.fileOffset, static_cast<std::size_t>(c.fileEnd - c.fileOffset));
        if (n < 0) {
            if (errno == EAGAIN) return watch(c, true), true;
            return false;
        }
        if (n == 0) return false;
    }
    if (c.file >= 0) close(c.file);
    c.file = -1;
    c.sending = false;
    if (!c.keepAlive) {
        shutdown(c.fd, SHUT_WR);
        return false;
    }
    watch(c, false);
    takeRequest(c);  // a request sent behind the last one
    return true;
}

void receive(Connection& c) {
    char buffer[16384];
    while (true) {
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.input.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0 && (c.waiting || c.sending)) {
            // The client only closed its side; the answer still goes out, then the connection closes.
            c.peerClosed = true;
            c.keepAlive = false;
            if (c.waiting) watch(c, false);
            return;
        }
        if (n == 0 || errno != EAGAIN) return closeConnection(c.fd);
        break;
    }
    if (!c.waiting && !c.sending) takeRequest(c);
}

void accept(int listener) {
    while (true) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        std::fputs("+\n", stdout);
        std::fflush(stdout);
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Connection& c = connections[fd];
        c = Connection{};
        c.fd = fd;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event);
    }
}

void fireTimers() {
    const auto now = Clock::now();
    while (!timers.empty() && timers.top().due <= now) {
        const Timer timer = timers.top();
        timers.pop();
        auto found = connections.find(timer.fd);
        if (found == connections.end() || found->second.generation != timer.generation || !found->second.waiting)
            continue;
        startAnswer(found->second);
        if (!send(found->second)) closeConnection(timer.fd);
    }
}

// The time to the next delay's end, to the nanosecond (whole milliseconds would answer up to one
// late); null to wait without end.
const timespec* waitTime(timespec& time) {
    if (timers.empty()) return nullptr;
    const auto left = std::max(Clock::duration::zero(), timers.top().due - Clock::now());
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    time.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    time.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    return &time;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    double latencyMs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--latency-ms" && i + 1 < argc) {
            latencyMs = std::atof(argv[++i]);
        } else if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else {
            root = arg;
        }
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: site_server DIR [--latency-ms N] [--port P]\n");
        return 2;
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    latency = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(latencyMs));
    std::signal(SIGPIPE, SIG_IGN);

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Fifty clients connecting at once must not overflow the listen queue (a dropped SYN costs a
    // second before the client tries again).
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4096) != 0) {
        std::perror("site_server");
        return 1;
    }
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    epollFd = epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener;
    epoll_ctl(epollFd, EPOLL_CTL_ADD, listener, &event);
    std::vector<epoll_event> events(256);
    while (true) {
        timespec time{};
        const int count = epoll_pwait2(epollFd, events.data(), static_cast<int>(events.size()), waitTime(time), nullptr);
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener) {
                accept(listener);
                continue;
            }
            auto found = connections.find(fd);
            if (found == connections.end()) continue;
            Connection& c = found->second;
            if (c.sending && (events[i].events & EPOLLOUT)) {
                if (!send(c)) closeConnection(fd);
            } else if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                receive(c);
            }
        }
        fireTimers();
    }
}
