// Pagoro's entry point: the headless mode for scripts ("--no-gui"); the windows come with the
// desktop build.

#include <QCoreApplication>
#include <cstdio>
#include <iostream>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"

namespace {

const char* const Usage =
    "Usage: Pagoro [FILE.pgr] [/config] [/report]\n"
    "       Pagoro [FILE.pgr] --import URL [--title TEXT] [--later] [--answer yes|no] --no-gui\n"
    "       Pagoro --version | --help\n"
    "Pagoro copies web pages and the files they link to onto the local disk.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == "--version") {
            std::printf("Pagoro %s\n", PAGORO_VERSION);
            return 0;
        }
        if (argument == "--help") {
            std::printf("%s", Usage);
            return 0;
        }
    }
    const pagoro::CommandLine line = pagoro::parseCommandLine(arguments);
    if (!line.usageError.empty()) {
        std::fprintf(stderr, "Pagoro: %s\n%s", line.usageError.c_str(), Usage);
        return 2;
    }
    if (!line.noGui) {
        std::fprintf(stderr, "Pagoro: this build has no main window yet; run it with --no-gui.\n%s", Usage);
        return 2;
    }
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("Pagoro");
    return pagoro::runHeadless(line, std::cout, std::cerr);
}
