// Pagoro's entry point. Until the windows and the headless import exist, the command line
// answers what it can and says clearly what it cannot do yet.

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Pagoro %s\n", PAGORO_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "Usage: Pagoro [FILE.pgr] [/config] [/report]\n"
                "       Pagoro --version | --help\n"
                "Pagoro copies web pages and the files they link to onto the local disk.\n");
            return 0;
        }
    }
    std::fprintf(stderr,
                 "Pagoro: this build has no main window and no headless import yet; "
                 "only --version and --help work.\n");
    return 2;
}
