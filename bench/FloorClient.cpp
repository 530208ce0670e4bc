// The floor of bench/transfer.sh: the least any client can take for the same requests on this
// machine. It asks for f00001.jpg ... fNNNNN.jpg over HTTP/1.0 with C connections at a time, a new
// connection for each request (as Pagoro's requests go), reads each answer to its end and keeps
// nothing, on one thread with epoll. It prints the wall time in seconds.
//
// Usage: floor_client PORT FILES CONNECTIONS

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace {

int port = 0;
int files = 0;
int started = 0;
int finished = 0;
int failed = 0;
int epollFd = -1;
std::unordered_map<int, int> fileOf;  // connection -> number of the file it asks for; sent ones negative

void startNext() {
    if (started >= files) return;
    const int number = ++started;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);  // completes on writability
    fileOf[fd] = number;
    epoll_event event{};
    event.events = EPOLLOUT;
    event.data.fd = fd;
    epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event);
}

void finish(int fd, bool ok) {
    epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    fileOf.erase(fd);
    ++finished;
    if (!ok) ++failed;
    startNext();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: floor_client PORT FILES CONNECTIONS\n");
        return 2;
    }
    port = std::atoi(argv[1]);
    files = std::atoi(argv[2]);
    const int connections = std::atoi(argv[3]);
    epollFd = epoll_create1(EPOLL_CLOEXEC);
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < connections; ++i) startNext();
    epoll_event events[256];
    char buffer[65536];
    while (finished < files) {
        const int count = epoll_wait(epollFd, events, 256, 10000);
        if (count <= 0) break;  // nothing for ten seconds: the server is gone
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            const auto found = fileOf.find(fd);
            if (found == fileOf.end()) continue;
            if (found->second > 0) {  // connected: the request goes out
                char request[128];
                const int length = std::snprintf(request, sizeof request,
                                                 "GET /f%05d.jpg HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", found->second);
                if (send(fd, request, static_cast<std::size_t>(length), MSG_NOSIGNAL) != length) {
                    finish(fd, false);
                    continue;
                }
                found->second = -found->second;
                epoll_event event{};
                event.events = EPOLLIN;
                event.data.fd = fd;
                epoll_ctl(epollFd, EPOLL_CTL_MOD, fd, &event);
                continue;
            }
            while (true) {  // the answer, up to the server's close
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got > 0) continue;
                if (got < 0 && errno == EAGAIN) break;
                finish(fd, got == 0);
                break;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("%.3f\n", seconds);
    if (finished < files || failed > 0) {
        std::fprintf(stderr, "floor_client: %d of %d requests failed or never ended\n", files - finished + failed, files);
        return 1;
    }
    return 0;
}
