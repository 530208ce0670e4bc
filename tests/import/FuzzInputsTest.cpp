// Replays the fuzz target's seeds and every input it once crashed on (kept in fuzz/regressions/)
// through the same entry function, so the test run catches a fault coming back without the fuzzer.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScanFuzzEntry.h"

namespace pagoro {
namespace {

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzInputs, SeedsAndKeptFindingsRunCleanly) {
    const std::filesystem::path fuzz = PAGORO_FUZZ_DIR;
    std::size_t replayed = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        for (const std::filesystem::path& file : filesIn(fuzz / folder)) {
            std::ifstream in(file, std::ios::binary);
            const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(fuzz::scanAndRewrite(input), "") << file;
            ++replayed;
        }
    }
    EXPECT_GE(replayed, filesIn(fuzz / "corpus").size());
    EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace pagoro
