/*
 * Pins how text from a configuration file turns into typed settings and back, and what happens
 * when the text is missing, malformed or out of range. Values reach a ConfigSettings through
 * loadConfiguration, through setFromStored or through the typed setters, and are read back typed
 * or as the text that would be stored. Other tests cover listeners, the language letter and the
 * colour conversion underneath the colour settings. Each test builds its own settings, so their
 * order does not matter.
 */
#include "config/ConfigSettings.h"

#include <gtest/gtest.h>

#include "config/Colours.h"
#include "config/LoadConfiguration.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::TempDirectory;

// The whole text has to be a number, apart from blanks around it: "5a" and "1.5" give no value
// rather than 5 or 1. Hexadecimal is read as a 32-bit pattern, so 0xFFFFFFFF becomes -1, while the
// decimal 99999999999 does not fit and gives no value.
TEST(StoredInteger, ReadsDecimalAndHexadecimalOnly) {
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"5", 5},      {"-2", -2},          {"+3", 3},         {"0x2", 2},        {"0X1F", 31},
        {" 7 ", 7},    {"0xFFFFFFFF", -1},  {"", std::nullopt}, {"abc", std::nullopt}, {"5a", std::nullopt},
        {"0x", std::nullopt}, {"0xG", std::nullopt}, {"-", std::nullopt}, {"99999999999", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseStoredInteger(c.text), c.expected);
    }
}

TEST(ConfigSettings, AnEmptyConfigurationLoadsEveryDefault) {
    TempDirectory dir;
    ConfigSettings settings;
    // Set away from its default first, so the 5 expected below proves that loading resets values
    // the file does not mention.
    settings.setInteger(Setting::Connections, 20);
    loadConfiguration(settings, IniFile::fromText(""), UserStore(dir.path()));
    EXPECT_EQ(settings.integer(Setting::Connections), 5);
    EXPECT_EQ(settings.integer(Setting::Level), 0);
    EXPECT_EQ(settings.integer(Setting::ReportFontSize), -2);
    EXPECT_EQ(settings.integer(Setting::FTPRestTime), 5);
    EXPECT_EQ(settings.text(Setting::ColBack), "#001099");
    EXPECT_EQ(settings.text(Setting::ColText), "#FFFFFF");
    EXPECT_EQ(settings.text(Setting::ColLink), "#99FF99");
    EXPECT_EQ(settings.text(Setting::ColALink), "#FFCC33");
    EXPECT_EQ(settings.text(Setting::ColVLink), "#CCCCCC");
    EXPECT_TRUE(settings.boolean(Setting::SaveDateDir));
    EXPECT_FALSE(settings.boolean(Setting::AutoClose));
    EXPECT_TRUE(settings.boolean(Setting::AviodCgiBin));
    EXPECT_EQ(settings.text(Setting::Dir), "");
    EXPECT_FALSE(settings.storedWidth.has_value());
}

// A number outside the range is moved to the nearest limit (Level 7 becomes 3, -4 becomes 0),
// while text that is no number gives the default. For switches every non-zero number counts as on,
// so -1 is stored back as 1. A colour that is too short falls back to the default, but an overlong
// one is cut to 10 characters. Dir keeps its leading blank.
TEST(ConfigSettings, StoredValuesFollowTheReadingRules) {
    const struct {
        Setting setting;
        const char* stored;
        const char* expected;  // as written back
    } cases[] = {
        {Setting::Level, "7", "3"},           {Setting::Level, "-4", "0"},       {Setting::Level, "0x2", "2"},
        {Setting::Level, "two", "0"},         {Setting::Connections, "0", "1"},  {Setting::Connections, "51", "50"},
        {Setting::FTPRestTime, "1", "5"},     {Setting::SlideShowInterval, "99", "60"},
        {Setting::ReportFontSize, "-9", "-3"}, {Setting::LoadFromNet, "4", "1"}, {Setting::ReportFrame, "2", "1"},
        {Setting::AutoClose, "2", "1"},       {Setting::AutoClose, "-1", "1"},   {Setting::SaveDateDir, "0", "0"},
        {Setting::SaveDateDir, "yes", "1"},   {Setting::AutoClose, "0x0", "0"},  {Setting::LittleGIFs, "", "1"},
        {Setting::ColBack, "#FFF", "#001099"}, {Setting::ColBack, "", "#001099"}, {Setting::ColText, "#123456", "#123456"},
        {Setting::ColLink, "#1234567890ABCDEF", "#123456789"}, {Setting::Dir, " /data/x/", " /data/x/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(specOf(c.setting).key) + "=" + c.stored);
        ConfigSettings settings;
        settings.setFromStored(c.setting, std::string(c.stored));
        EXPECT_EQ(settings.storedText(c.setting), c.expected);
    }
}

TEST(ConfigSettings, ListenersHearEachRealChangeOnce) {
    ConfigSettings settings;
    std::vector<Setting> heard;
    const int id = settings.subscribe([&](Setting s) { heard.push_back(s); });
    settings.setInteger(Setting::Connections, 8);
    settings.setInteger(Setting::Connections, 8);
    // Listeners are told after the limit is applied: 8 becomes 50, which differs from the old
    // value, so Connections is heard a second time.
    settings.setInteger(Setting::Connections, 80);  // held at 50: still a change
    settings.setBool(Setting::SameServer, false);   // the default already
    settings.setText(Setting::Dir, "/x/");
    // The proxy store state has no Setting of its own; a change to it is announced as Proxies.
    settings.setProxyStore({.saveSpecialChecked = false, .saveSpecialEnabled = true, .loadMainEnabled = false});
    EXPECT_EQ(heard, (std::vector{Setting::Connections, Setting::Connections, Setting::Dir, Setting::Proxies}));
    EXPECT_EQ(settings.integer(Setting::Connections), 50);
    settings.unsubscribe(id);
    settings.setInteger(Setting::Connections, 9);
    EXPECT_EQ(heard.size(), 4u);
}

TEST(ConfigSettings, LanguageFlagIsTheFirstLetterLowerCased) {
    ConfigSettings settings;
    EXPECT_EQ(settings.languageFlag(), 'e');
    settings.setText(Setting::Language, "German");
    EXPECT_EQ(settings.languageFlag(), 'g');
    // An empty name has no first letter, so the flag falls back to 'e'.
    settings.setText(Setting::Language, "");
    EXPECT_EQ(settings.languageFlag(), 'e');
}

TEST(Colours, HexTextAndColourConvertBothWays) {
    EXPECT_EQ(colourFromHex("#001099"), (RgbColour{0x00, 0x10, 0x99}));
    EXPECT_EQ(colourFromHex("#ffcc33"), (RgbColour{0xFF, 0xCC, 0x33}));
    EXPECT_EQ(colourToHex({0x99, 0xFF, 0x99}), "#99FF99");
    // Digits are read in either case but written in upper case, so mixed input does not come back
    // letter for letter.
    EXPECT_EQ(colourToHex(*colourFromHex("#0a0B0c")), "#0A0B0C");
    for (const char* bad : {"", "001099", "#", "#GGGGGG", "#12 456"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(colourFromHex(bad), std::nullopt);
    }
}

TEST(ConfigSettings, WindowGeometryIsReadOnlyWhereStored) {
    TempDirectory dir;
    ConfigSettings settings;
    // Geometry follows the same number rules: 0x10 is 16, and the unreadable "x" leaves the value
    // absent instead of turning it into 0.
    loadConfiguration(settings, IniFile::fromText("[config]\nwidth=200\ntop=0x10\nleft=x\n"), UserStore(dir.path()));
    EXPECT_EQ(settings.storedWidth, 200);
    EXPECT_EQ(settings.storedTop, 16);
    EXPECT_EQ(settings.storedLeft, std::nullopt);
}

}  // namespace
}  // namespace pagoro
