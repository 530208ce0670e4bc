#pragma once
// Helpers of the platform tests: a scratch directory removed afterwards, and environment variables
// set for one test and put back afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "support/ScopedEnvVar.h"

namespace pagoro::test {

// A fresh directory below /tmp; path() ends with "/".
class ScratchDir {
public:
    ScratchDir() {
        char name[] = "/tmp/pagoro-platform-XXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = std::string(name) + "/";
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + relative; }

    // Writes a file below the directory (creating its directories) and returns its path.
    std::string write(const std::string& relative, const std::string& content) const {
        const std::string full = path_ + relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

    // The names directly in a directory below this one ("" for this one itself).
    std::set<std::string> names(const std::string& relative = "") const {
        std::set<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path_ + relative)) {
            result.insert(entry.path().filename().string());
        }
        return result;
    }

private:
    std::string path_;
};

inline std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pagoro::test
