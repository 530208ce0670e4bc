/*
 * These tests load a configuration into ConfigSettings together with the user store and check
 * which of the two each value comes from. Proxies are taken as a set from one side, and the
 * certificate file comes from the store when the configuration has no such key. Other tests check
 * what a user is told about the file itself: unknown keys, the nearest known key and numbers
 * outside their range. docs/example.pgr is loaded as well, so changing that file can fail a test
 * here.
 */
#include "config/LoadConfiguration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <tuple>

#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::ScriptedDialogs;
using test::TempDirectory;

// Fills the user store with main proxies whose values differ from those in the configurations, so
// that each check shows which side a value came from. The store is built from the path of dir, so
// dir has to stay declared before it.
class ProxyRule : public ::testing::Test {
protected:
    void SetUp() override {
        store.write("config", "Proxies", "1");
        store.write("config", "HTTPProxy", "main.example");
        store.write("config", "HTTPProxyPort", "3128");
        store.write("config", "FTPProxy", "ftp.main.example");
        store.write("config", "FTPProxyPort", "21");
    }
    TempDirectory dir;
    UserStore store{dir.path()};
    ConfigSettings settings;
};

TEST_F(ProxyRule, ConfigurationWithItsOwnProxyKeepsIt) {
    loadConfiguration(settings, IniFile::fromText("[config]\nProxies=0\nHTTPProxy=own.example\nHTTPProxyPort=8080\n"),
                      store);
    EXPECT_FALSE(settings.boolean(Setting::Proxies));
    EXPECT_EQ(settings.text(Setting::HTTPProxy), "own.example");
    // The configuration names no FTP proxy, and the store's ftp.main.example must not fill the
    // gap: a configuration with its own HTTPProxy takes nothing from the main set.
    EXPECT_EQ(settings.text(Setting::FTPProxy), "");
    EXPECT_EQ(settings.proxyStore(),
              (ProxyStoreState{.saveSpecialChecked = true, .saveSpecialEnabled = false, .loadMainEnabled = true}));
}

TEST_F(ProxyRule, ConfigurationWithoutProxyValuesTakesTheMainOnes) {
    // Neither Proxies=0 nor an FTPProxy makes the proxies the configuration's own. Both give way
    // to the store, so Proxies ends up true and the FTP proxy is the main one.
    loadConfiguration(settings, IniFile::fromText("[config]\nProxies=0\nFTPProxy=ignored\n"), store);
    EXPECT_TRUE(settings.boolean(Setting::Proxies));
    EXPECT_EQ(settings.text(Setting::HTTPProxy), "main.example");
    EXPECT_EQ(settings.text(Setting::HTTPProxyPort), "3128");
    EXPECT_EQ(settings.text(Setting::FTPProxy), "ftp.main.example");
    EXPECT_EQ(settings.proxyStore(),
              (ProxyStoreState{.saveSpecialChecked = false, .saveSpecialEnabled = true, .loadMainEnabled = false}));
}

TEST_F(ProxyRule, LoadMainProxiesAsksFirstAndKeepsTheCheckMark) {
    loadConfiguration(settings, IniFile::fromText("[config]\nProxies=1\nHTTPProxy=own.example\n"), store);
    ScriptedDialogs dialogs;
    // Only the first click has a scripted answer. Cancel must return false and leave the settings
    // as they were, and the second click must go through without a script.
    dialogs.answers = {DialogResult::Cancel};
    EXPECT_FALSE(LoadMainProxiesButtonClick(settings, store, dialogs, "/x/photos.pgr"));
    EXPECT_EQ(settings.text(Setting::HTTPProxy), "own.example");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The question shows the file name without its directory: /x/photos.pgr appears as photos.pgr.
    EXPECT_EQ(dialogs.asked[0].text,
              "Really replace these special proxy-adjustments in\n\r'photos.pgr' by the general values?");
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbOK | mbCancel));

    EXPECT_TRUE(LoadMainProxiesButtonClick(settings, store, dialogs, "/x/photos.pgr"));
    EXPECT_EQ(settings.text(Setting::HTTPProxy), "main.example");
    // The values are now the same as after loading a configuration without proxies, but
    // saveSpecialChecked stays true where that load gives false.
    EXPECT_EQ(settings.proxyStore(),
              (ProxyStoreState{.saveSpecialChecked = true, .saveSpecialEnabled = true, .loadMainEnabled = false}));
}

// docs/example.pgr, found from this file's place in the source tree.
std::string examplePath() {
    // The three parent_path calls strip the file name, config and tests, which leaves the root of
    // the source tree. Moving this file to another depth breaks the path.
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs" / "example.pgr")
        .string();
}

// Certificates trusted for all configurations live in the user store; a configuration naming its
// own, or none with an empty value, keeps that.
TEST(TrustedCertificates, TheUserStoresFileCountsUnlessTheConfigurationNamesItsOwn) {
    TempDirectory dir;
    UserStore store(dir.path());
    ConfigSettings settings;
    loadConfiguration(settings, IniFile::fromText("[config]\n"), store);
    EXPECT_EQ(settings.text(Setting::CACertificates), "");
    store.write("config", "CACertificates", "/etc/pagoro/lan-ca.pem");
    const struct {
        const char* configuration;
        const char* trusted;
    } cases[] = {
        {"[config]\n", "/etc/pagoro/lan-ca.pem"},
        {"[config]\nCACertificates=/home/me/test-ca.pem\n", "/home/me/test-ca.pem"},
        {"[config]\nCACertificates=\n", ""},
    };
    // One settings object serves all three loads, so each load also has to replace the result of
    // the one before. The last case would show a stale test-ca.pem or the store's file if an empty
    // value were taken for a missing one.
    for (const auto& c : cases) {
        loadConfiguration(settings, IniFile::fromText(c.configuration), store);
        EXPECT_EQ(settings.text(Setting::CACertificates), c.trusted) << c.configuration;
    }
}

TEST(ExampleConfiguration, LoadsWithTheValuesItsCommentsPromise) {
    const IniFile example(examplePath());
    // A missing file reads as an empty IniFile, and the check for unknown keys would then pass
    // without having looked at anything.
    ASSERT_TRUE(example.hasSection("config")) << examplePath();
    EXPECT_TRUE(unknownConfigurationKeys(example).empty());
    TempDirectory dir;
    UserStore store{dir.path()};
    ConfigSettings settings;
    loadConfiguration(settings, example, store);
    EXPECT_EQ(settings.text(Setting::Dir), "/home/me/mirrors/example/");
    EXPECT_FALSE(settings.boolean(Setting::SaveDateDir));
    EXPECT_EQ(settings.integer(Setting::Level), 2);
    EXPECT_TRUE(settings.boolean(Setting::SameServer));
    EXPECT_TRUE(settings.boolean(Setting::ObeyRobots));
    EXPECT_TRUE(settings.boolean(Setting::CompleteCopy));
    EXPECT_TRUE(settings.boolean(Setting::RequisitesAnyServer));
    // types is read from the file itself, not through a Setting. The empty text shows that the key
    // is there, as a missing one would give nullopt.
    EXPECT_EQ(example.value("config", "types"), "");
    EXPECT_EQ(settings.integer(Setting::Connections), 20);
    EXPECT_EQ(settings.integer(Setting::TryAgain), 1);
    EXPECT_EQ(settings.integer(Setting::StallLimit), 120);
    EXPECT_TRUE(settings.boolean(Setting::Overwrite));
    EXPECT_TRUE(settings.boolean(Setting::ZeroLevelHTMLs));
    EXPECT_TRUE(settings.boolean(Setting::ShowReport));
    EXPECT_FALSE(settings.boolean(Setting::ShowDir));
    EXPECT_FALSE(settings.boolean(Setting::FinishedBeep));
    // Every line is a comment, a section or a key the file means to set.
    EXPECT_EQ(example.keys("config").size(), 16u);
}

TEST(UnknownConfigurationKeys, NamesEachKeyNoSettingReadsOnce) {
    const IniFile file = IniFile::fromText(
        "[config]\nlevel=1\nColVlink=#000000\nAviodCgiBin=0\nWIDTH=3\ntypes=0;\nConections=9\nconections=8\n"
        "Browser=/usr/bin/x\n[LoadPermanent]\nentry0=x\n");
    // Conections is named once, in the spelling met first, although it occurs twice in different
    // case. Browser is reported because it belongs to the user store, and entry0 is not because it
    // stands outside [config].
    EXPECT_EQ(unknownConfigurationKeys(file), (std::vector<std::string>{"Conections", "Browser"}));

    // A configuration of 100,000 keys: each unknown one named once, in the order of the file.
    std::string many = "[config]\nLevel=1\n";
    // Each round adds one name in two cases, so the 100,000 lines hold 50,000 different unknown
    // keys.
    for (int i = 0; i < 50'000; ++i) many += "x" + std::to_string(i) + "=1\nX" + std::to_string(i) + "=2\n";
    const std::vector<std::string> unknown = unknownConfigurationKeys(IniFile::fromText(many));
    ASSERT_EQ(unknown.size(), 50'000u);
    EXPECT_EQ(unknown.front(), "x0");
    EXPECT_EQ(unknown.back(), "x49999");
}

TEST(UnknownConfigurationKeys, NearestKnownKeyIsNamedOnlyWhenClose) {
    // The answer has the known key's own spelling, whatever the case asked for. One swapped pair
    // or one missing letter is close enough, but Lvl lacks two of the five letters of Level.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"Levle", "Level"},             // two letters swapped
        {"level", "Level"},             // case alone
        {"CONECTIONS", "Connections"},  // one letter missing, case ignored
        {"Widht", "width"},             // the window geometry is known too
        {"Browser", std::nullopt},      // a user-store key is not a key of the file
        {"Lvl", std::nullopt},          // too far for a short key
        {"xyz123", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(nearestConfigurationKey(key), expected) << key;
}

TEST(ClampedConfigurationValues, NumbersOutsideTheirRangeNameTheValueUsed) {
    TempDirectory dir;
    UserStore store{dir.path()};
    ConfigSettings settings;
    // Only three of the seven lines may be reported. TryAgain=10 and ReportFontSize=-3 raise no
    // entry, x is not a number, and ShowDir is read as a boolean.
    const IniFile file = IniFile::fromText("[config]\nLevel = 9\nConnections=80\nTryAgain=10\nReportFontSize=-3\n"
                                           "SlideShowInterval=1\nMaxScanSize=x\nShowDir=7\n");
    loadConfiguration(settings, file, store);
    // This call gets the file and not the settings, so the last three checks are needed to tie the
    // values it names to the ones really loaded.
    const std::vector<ClampedValue> clamped = clampedConfigurationValues(file);
    ASSERT_EQ(clamped.size(), 3u);
    EXPECT_EQ(clamped[0].key, "Level");
    EXPECT_EQ(std::tie(clamped[0].stored, clamped[0].minimum, clamped[0].maximum, clamped[0].used),
              std::make_tuple(9, 0, 3, 3));
    EXPECT_EQ(clamped[1].key, "Connections");
    EXPECT_EQ(std::tie(clamped[1].stored, clamped[1].used), std::make_tuple(80, 50));
    EXPECT_EQ(clamped[2].key, "SlideShowInterval");
    // Clamping works at the lower end too: an interval of 1 is raised to 2, while Level 9 is
    // lowered to 3 and Connections 80 to 50.
    EXPECT_EQ(std::tie(clamped[2].stored, clamped[2].used), std::make_tuple(1, 2));
    // The value named as used is the one the settings hold.
    EXPECT_EQ(settings.integer(Setting::Level), clamped[0].used);
    EXPECT_EQ(settings.integer(Setting::Connections), clamped[1].used);
    EXPECT_EQ(settings.integer(Setting::SlideShowInterval), clamped[2].used);
}

}  // namespace
}  // namespace pagoro
