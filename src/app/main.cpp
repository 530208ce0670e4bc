// Pagoro's entry point: the windows, or the headless mode for scripts ("--no-gui").

#include <dlfcn.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "platform/Environment.h"

namespace {

const char* const Usage =
    "Usage: Pagoro [FILE.pgr] [/config] [/report]\n"
    "       Pagoro [FILE.pgr] --import URL [--title TEXT] [--later] [--answer yes|no] [--quiet] --no-gui\n"
    "       Pagoro /install | /installger | /uninstall [--no-gui]\n"
    "       Pagoro --version | --help\n"
    "Pagoro copies web pages and the files they link to onto the local disk.\n"
    "\n"
    "  FILE.pgr        the settings of the job; without it, default.pgr of the data directory\n"
    "                  $XDG_DATA_HOME/pagoro/ (~/.local/share/pagoro/); a named FILE.pgr must exist\n"
    "  /config         opens the configuration window under the main window\n"
    "  /report         builds the report pages of the download directory (with --no-gui: prints\n"
    "                  the path of their frameset all.htm)\n"
    "  --import URL    imports the page at URL as a link dropped on the Import button: saves it and\n"
    "                  follows its links with the settings of FILE.pgr (needs --no-gui)\n"
    "  --title TEXT    the title of the import, which names its directory (default: the address)\n"
    "  --later         puts the import on the to-do list (todo.lst) instead of fetching it; the\n"
    "                  next start offers to fetch it\n"
    "  --answer yes|no the answer to every question of the run: yes takes OK or Yes (the default),\n"
    "                  no takes No or Cancel\n"
    "  --no-gui        runs without windows: a line per finished transfer, a summary at the end;\n"
    "                  exit status 0 when everything arrived, 1 when something failed, 2 when\n"
    "                  nothing could start\n"    "                  on standard error a status line (done / known, bytes, rate, running\n"
    "                  transfers, time) is redrawn in place on a terminal, else written every 10 s\n"
    "  --quiet         with --no-gui: no status line and no notes about saved files, only the\n"
    "                  line per transfer, the summary and the messages\n"
    "  /install        adds Pagoro to the applications menu, lets it open .pgr files, and puts two\n"
    "                  ready configurations into $XDG_DATA_HOME/pagoro/configurations/ with a link\n"
    "                  on the desktop; /installger does the same in German\n"
    "  /uninstall      removes all of that, and the program files the installation wrote\n"
    "  --version       prints the version; --help prints this text\n"
    "\n"
    "Every key of FILE.pgr is explained in /usr/share/doc/pagoro/configuration.md when Pagoro is\n"
    "installed from its package (docs/configuration.md of the source tree), with a commented\n"
    "example in example.pgr beside it (docs/example.pgr); the manual page is pagoro(1).\n";

// The windows live in the module pagoro-windows.so beside the program and are loaded only when
// they are shown: the headless mode starts without the GUI libraries.
int runWindowsModule(int& argc, char** argv, const pagoro::CommandLine& line) {
    const std::string module = pagoro::ProgramDir() + "pagoro-windows.so";
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(int*, char**, const pagoro::CommandLine*);
    const auto entry = handle != nullptr ? reinterpret_cast<Entry>(dlsym(handle, "pagoroRunWindows")) : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "Pagoro: the windows could not be loaded (%s); run it with --no-gui.\n", dlerror());
        return 2;
    }
    return entry(&argc, argv, &line);
}

}  // namespace

int main(int argc, char** argv) {
    // Without TZ the C library looks at /etc/localtime again for every local time asked for, and a
    // mirror asks for one per saved file (the cache list's dates): naming the same file once saves
    // a look per file. A zone set by the user stays as it is.
    if (std::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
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
        return runWindowsModule(argc, argv, line);
    }
    // Nothing headless needs GLib's main loop; Qt's own one wakes once per turn of the loop, where
    // GLib's wakes for every queued call (a mirror queues several per file).
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("Pagoro");
    return pagoro::runHeadless(line, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
