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

void loadMainProxySettings(ConfigSettings& settings, const UserStore& store) {
    for (Setting setting : ProxySettings) {
        const std::string_view key = specOf(setting).key;
        settings.setFromStored(setting, store.contains(UserStore::ConfigSection, key)
                                            ? std::optional(store.read(UserStore::ConfigSection, key))
                                            : std::nullopt);
    }
}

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
