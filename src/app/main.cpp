// Pagoro's entry point: the windows, or the headless mode for scripts ("--no-gui").

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "ui/WindowsRun.h"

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
        // Without a display the windows cannot open: say so rather than let the toolkit abort.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
            std::fprintf(stderr, "Pagoro: there is no display for the windows; run it with --no-gui.\n%s", Usage);
            return 2;
        }
        return pagoro::runWindows(argc, argv, line);
    }
    // Nothing headless needs GLib's main loop; Qt's own one wakes once per turn of the loop, where
    // GLib's wakes for every queued call (a mirror queues several per file).
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("Pagoro");
    return pagoro::runHeadless(line, std::cout, std::cerr);
}
