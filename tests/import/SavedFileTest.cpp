#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "import/SavedFile.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SavedFile, ReplacesTheCopyWholeAndLeavesNoTemporaryFile) {
    test::TempDirectory dir;
    dir.write("site/page.htm", "an older and longer copy of the page");
    dir.write("site/outside.htm", "not to be touched");
    fs::create_symlink(dir.path() + "site/outside.htm", dir.path() + "site/link.htm");
    std::string error;
    ASSERT_TRUE(writeSavedFile(dir.path() + "site/page.htm", "new", &error)) << error;
    ASSERT_TRUE(writeSavedFile(dir.path() + "site/empty.htm", "", &error)) << error;
    // A link at the path is replaced by the file; what it pointed at stays as it was.
    ASSERT_TRUE(writeSavedFile(dir.path() + "site/link.htm", "saved", &error)) << error;
    EXPECT_EQ(dir.read("site/page.htm"), "new");
    EXPECT_TRUE(fs::is_regular_file(dir.path() + "site/empty.htm"));
    EXPECT_FALSE(fs::is_symlink(dir.path() + "site/link.htm"));
    EXPECT_EQ(dir.read("site/link.htm"), "saved");
    EXPECT_EQ(dir.read("site/outside.htm"), "not to be touched");
    EXPECT_EQ(namesIn(dir.path() + "site"),
              (std::vector<std::string>{"empty.htm", "link.htm", "outside.htm", "page.htm"}));
}

TEST(SavedFile, AFailureKeepsTheOldCopyAndSaysWhy) {
    test::TempDirectory dir;
    std::string error;
    EXPECT_FALSE(writeSavedFile(dir.path() + "missing/page.htm", "x", &error));
    EXPECT_NE(error.find(dir.path() + "missing/page.htm"), std::string::npos) << error;
    // A directory in the file's place cannot be replaced; nothing is left beside it.
    fs::create_directories(dir.path() + "site/page.htm");
    dir.write("site/page.htm/inner.htm", "inside");
    error.clear();
    EXPECT_FALSE(writeSavedFile(dir.path() + "site/page.htm", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.read("site/page.htm/inner.htm"), "inside");
    EXPECT_EQ(namesIn(dir.path() + "site"), std::vector<std::string>{"page.htm"});
}

}  // namespace
}  // namespace pagoro
