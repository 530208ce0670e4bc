#include "InstallFixture.h"

#include <chrono>
#include <thread>

namespace pagoro::test {

namespace fs = std::filesystem;

std::set<std::string> treeBelow(const std::string& directory, bool generated) {
    std::set<std::string> tree;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string relative = fs::path(entry->path()).lexically_relative(directory).string();
        const bool isDirectory = entry->is_directory() && !entry->is_symlink();
        if (!generated) {
            const auto mime = relative.find(".local/share/mime/");
            if (entry->path().filename() == "mimeinfo.cache") continue;
            if (mime != std::string::npos && relative.find("/mime/packages") == std::string::npos &&
                relative.size() > mime + std::string(".local/share/mime/").size())
                continue;
        }
        tree.insert(isDirectory ? relative + "/" : relative);
    }
    return tree;
}

InstallFixture::InstallFixture() {
    ensureCoreApplication();
    environmentForTest.root = dir.path();
    fs::create_directories(program());
    fs::create_directories(dir.path() + "tmp");
    fs::copy_file(PAGORO_REMOVE_BINARY, program() + "pagoro-remove");
    dir.write("opt/Pagoro/Pagoro", "the program");
}

bool InstallFixture::vanishes(const std::string& path, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::error_code error;
    while (fs::exists(fs::symlink_status(path, error))) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace pagoro::test
