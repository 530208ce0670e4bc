// Appends the payload to the installer program: pagoro-pack OUTPUT IMAGE IMAGENAME ENTRY...
// ENTRY is "NAME=FILE" (stored as it is), "z:NAME=FILE" (stored in SZDD form) or "d:NAME" (a
// directory); a NAME starting with "?" is optional and left out when its FILE is missing.

#include <cstdio>
#include <string>
#include <vector>

#include "setup/PayloadWriter.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "Usage: pagoro-pack OUTPUT IMAGE IMAGENAME [NAME=FILE | z:NAME=FILE | d:NAME]...\n");
        return 2;
    }
    std::vector<pagoro::PayloadSource> sources;
    for (int i = 4; i < argc; ++i) {
        std::string entry = argv[i];
        pagoro::PayloadSource source;
        const bool directory = entry.rfind("d:", 0) == 0;
        if (directory || entry.rfind("z:", 0) == 0) {
            source.compress = !directory;
            entry.erase(0, 2);
        }
        if (!directory) {
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos) {
                std::fprintf(stderr, "pagoro-pack: %s: NAME=FILE expected\n", argv[i]);
                return 2;
            }
            source.source = entry.substr(equals + 1);
            entry.erase(equals);
        }
        if (!entry.empty() && entry.front() == '?') {
            source.optional = true;
            entry.erase(0, 1);
        }
        source.name = entry;
        sources.push_back(source);
    }
    if (const auto failure = pagoro::writeInstaller(argv[2], argv[3], sources, argv[1])) {
        std::fprintf(stderr, "pagoro-pack: %s\n", failure->c_str());
        return 1;
    }
    return 0;
}
