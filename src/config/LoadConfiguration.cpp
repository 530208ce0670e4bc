#include "config/LoadConfiguration.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"

namespace pagoro {
namespace {

constexpr std::array ProxySettings{Setting::Proxies, Setting::HTTPProxy, Setting::HTTPProxyPort, Setting::FTPProxy,
                                   Setting::FTPProxyPort};

// Empty both when the key is missing and when its text does not parse as a number, so callers need
// not tell the two apart.
std::optional<int> storedNumber(const IniFile& file, std::string_view key) {
    const auto text = file.value(ConfigSection, key);
    return text ? parseStoredInteger(*text) : std::nullopt;
}

}  // namespace

bool isUserSetting(Setting setting) {
    return setting == Setting::Browser || setting == Setting::BrowserDebugAddress || setting == Setting::Language;
}

bool writeUserSetting(const ConfigSettings& settings, UserStore& store, Setting setting, std::string* error) {
    if (!isUserSetting(setting)) return false;
    const std::string value =
        setting == Setting::Language ? std::string(1, settings.languageFlag()) : settings.text(setting);
    return store.write(UserStore::ConfigSection, specOf(setting).key, value, error);
}

void loadUserSettings(ConfigSettings& settings, const UserStore& store) {
    for (Setting setting : {Setting::Browser, Setting::BrowserDebugAddress, Setting::Language}) {
        const std::string_view key = specOf(setting).key;
        // Asking contains first keeps a missing value apart from one stored as empty; a missing
        // one is passed on as nullopt.
        settings.setFromStored(setting, store.contains(UserStore::ConfigSection, key)
                                            ? std::optional(store.read(UserStore::ConfigSection, key))
                                            : std::nullopt);
    }
}

void loadConfiguration(ConfigSettings& settings, const IniFile& configuration, const UserStore& store) {
    for (const auto& row : allSettings()) {
        if (row.id == Setting::Browser || row.id == Setting::BrowserDebugAddress || row.id == Setting::Language)
            continue;
        settings.setFromStored(row.id, configuration.value(ConfigSection, row.key));
    }
    // Certificates trusted for every configuration come from the user store; a configuration
    // that names its own (or none, with an empty value) keeps them.
    const std::string_view trustKey = specOf(Setting::CACertificates).key;
    if (!configuration.value(ConfigSection, trustKey) && store.contains(UserStore::ConfigSection, trustKey))
        settings.setFromStored(Setting::CACertificates, store.read(UserStore::ConfigSection, trustKey));
    settings.storedWidth = storedNumber(configuration, "width");
    settings.storedTop = storedNumber(configuration, "top");
    settings.storedLeft = storedNumber(configuration, "left");

    settings.setProxyStore({.saveSpecialChecked = true, .saveSpecialEnabled = false, .loadMainEnabled = true});
    if (!settings.boolean(Setting::Proxies) && settings.text(Setting::HTTPProxy).empty()) {
        loadMainProxySettings(settings, store);
        settings.setProxyStore({.saveSpecialChecked = false, .saveSpecialEnabled = true, .loadMainEnabled = false});
    }
}

std::vector<std::string> unknownConfigurationKeys(const IniFile& configuration) {
    std::vector<std::string> unknown;
    std::unordered_set<std::string> seen;
    for (const std::string& key : configuration.keys(ConfigSection)) {
        const std::string lower = asciiLower(key);
        if (!seen.insert(lower).second) continue;
        // Browser and Language belong to the user store: a configuration's copy is never read.
        const auto setting = settingByKey(key);
        const bool read = setting ? *setting != Setting::Browser && *setting != Setting::BrowserDebugAddress &&
                                        *setting != Setting::Language
                                  : lower == "width" || lower == "top" || lower == "left" || lower == "types";
        if (!read) unknown.push_back(key);
    }
    return unknown;
}

namespace {

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::string> nearestConfigurationKey(std::string_view key) {
    const std::string lower = asciiLower(key);
    if (lower.empty()) return std::nullopt;
    std::optional<std::string> nearest;
    std::size_t best = std::min<std::size_t>(2, (lower.size() - 1) / 2);
    std::vector<std::string_view> known;
    for (const auto& row : allSettings())
        if (!isUserSetting(row.id)) known.push_back(row.key);
    for (std::string_view geometry : {"width", "top", "left"}) known.push_back(geometry);
    for (std::string_view candidate : known) {
        const std::size_t distance = editDistance(lower, asciiLower(candidate));
        if (distance <= best && (!nearest || distance < best)) {
            nearest = std::string(candidate);
            best = distance;
        }
    }
    return nearest;
}

std::vector<ClampedValue> clampedConfigurationValues(const IniFile& configuration) {
    std::vector<ClampedValue> clamped;
    for (const auto& row : allSettings()) {
        if (row.type != SettingType::Integer || isUserSetting(row.id)) continue;
        const auto text = configuration.value(ConfigSection, row.key);
        if (!text) continue;
        const auto number = parseStoredInteger(*text);
        if (!number || (*number >= row.minimum && *number <= row.maximum)) continue;
        clamped.push_back({std::string(row.key), *number, std::clamp(*number, row.minimum, row.maximum),
                           row.minimum, row.maximum});
    }
    return clamped;
}

void loadMainProxySettings(ConfigSettings& settings, const UserStore& store) {
    for (Setting setting : ProxySettings) {
        const std::string_view key = specOf(setting).key;
        settings.setFromStored(setting, store.contains(UserStore::ConfigSection, key)
                                            ? std::optional(store.read(UserStore::ConfigSection, key))
                                            : std::nullopt);
    }
}

// Nothing changes unless the answer is OK. Afterwards saveSpecialChecked is left as it was, so the
// next save still puts the values where the user had chosen.
bool LoadMainProxiesButtonClick(ConfigSettings& settings, const UserStore& store, Dialogs& dialogs,
                                const std::string& ConfigFileName) {
    const char language = settings.languageFlag();
    const std::string question = pick(texts::ReplaceSpecialProxies, language, {fileNamePart(ConfigFileName)});
    if (dialogs.ShowMessageDialog(question, MessageKind::Warning, language, mbOK | mbCancel) != DialogResult::OK)
        return false;
    loadMainProxySettings(settings, store);
    ProxyStoreState state = settings.proxyStore();
    state.saveSpecialEnabled = true;
    state.loadMainEnabled = false;
    settings.setProxyStore(state);
    return true;
}

}  // namespace pagoro
