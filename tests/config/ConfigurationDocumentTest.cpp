// docs/configuration.md is what a user reads before writing a .pgr file by hand: every key the
// program reads must stand in it with the default and range the program really uses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/Setting.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

std::string sourceFile(const std::string& relative) {
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::ifstream in(root / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cells of the table row whose first cell names the key (alone or among others, in any case, as
// keys are read), trimmed.
std::vector<std::string> rowOf(const std::string& document, std::string_view key) {
    std::istringstream lines(document);
    const std::string named = asciiLower("`" + std::string(key) + "`");
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("| ")) continue;
        std::vector<std::string> cells;
        std::size_t from = 1;
        for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            cells.push_back(trim(line.substr(from, bar - from)));
        if (!cells.empty() && asciiLower(cells[0]).find(named) != std::string::npos) return cells;
    }
    return {};
}

TEST(ConfigurationDocument, ListsEveryKeyWithItsDefaultAndRange) {
    const std::string document = sourceFile("docs/configuration.md");
    ASSERT_FALSE(document.empty());
    for (const auto& setting : allSettings()) {
        // Kept in the user store, never read from a .pgr file.
        if (setting.id == Setting::Browser || setting.id == Setting::Language) continue;
        SCOPED_TRACE(std::string(setting.key));
        const std::vector<std::string> cells = rowOf(document, setting.key);
        ASSERT_GE(cells.size(), 4u) << "no row for the key";
        const std::string& shownDefault = cells[2];
        switch (setting.type) {
            case SettingType::Bool:
            case SettingType::Integer:
                EXPECT_EQ(shownDefault, setting.defaultText);
                break;
            case SettingType::Colour:
                EXPECT_EQ(shownDefault, "`" + std::string(setting.defaultText) + "`");
                break;
            case SettingType::Text:
                EXPECT_EQ(shownDefault, setting.defaultText.empty() ? "empty" : std::string(setting.defaultText));
                break;
        }
        if (setting.type == SettingType::Integer && setting.minimum < setting.maximum) {
            EXPECT_EQ(cells[3], std::to_string(setting.minimum) + " to " + std::to_string(setting.maximum));
        }
    }
}

}  // namespace
}  // namespace pagoro
