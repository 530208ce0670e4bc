// pagoro-remove: deletes Pagoro's program directory once Pagoro has ended (started by "/uninstall").

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "install/RemovalProgram.h"

int main(int argc, char** argv) {
    // Started detached, it may outlive whoever reads its standard error: a note written there must
    // not end it before its work (and the removal of its own copy) is done.
    signal(SIGPIPE, SIG_IGN);
    char own[4096];
    const ssize_t length = readlink("/proc/self/exe", own, sizeof own);
    const std::string ownExecutable =
        length > 0 && static_cast<std::size_t>(length) < sizeof own ? std::string(own, static_cast<std::size_t>(length))
                                                                     : std::string();
    return pagoro::runRemovalProgram(std::vector<std::string>(argv + 1, argv + argc), ownExecutable);
}
