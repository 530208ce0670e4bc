#pragma once
// Reading a configuration into the settings model, with the rule that decides whether the
// proxy values are the configuration's own or the user's main proxy settings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigSettings.h"
#include "config/IniFile.h"
#include "config/UserStore.h"
#include "platform/Dialogs.h"

namespace pagoro {

inline constexpr std::string_view ConfigSection = "config";

// Browser and Language from the user store (Language "e" when missing).
void loadUserSettings(ConfigSettings& settings, const UserStore& store);

// Browser, BrowserDebugAddress and Language: kept in the user store, not in a configuration.
bool isUserSetting(Setting setting);
// Writes one of them into the user store; false (with *error) when the store could not be written.
bool writeUserSetting(const ConfigSettings& settings, UserStore& store, Setting setting, std::string* error = nullptr);

// Every setting of the [config] section, with its default where the file has none or an
// unreadable one, the window geometry, and the proxy rule: a configuration without proxy values
// of its own ("Proxies" off and no HTTP proxy) takes the main proxy settings of the user store.
void loadConfiguration(ConfigSettings& settings, const IniFile& configuration, const UserStore& store);

// The keys of the [config] section that no setting reads (a misspelt name, say), each once in the
// order of the file. They stay in the file when it is saved again.
std::vector<std::string> unknownConfigurationKeys(const IniFile& configuration);

// The key a misspelt one most likely meant: the known [config] key with the fewest letters
// inserted, removed or changed (case ignored), when that is at most two and less than half the
// key; none otherwise.
std::optional<std::string> nearestConfigurationKey(std::string_view key);

// An integer setting of the file whose number lies outside its range: the number is replaced by
// the nearest end of the range.
struct ClampedValue {
    std::string key;  // as written in the file
    int stored;
    int used, minimum, maximum;
};
std::vector<ClampedValue> clampedConfigurationValues(const IniFile& configuration);

// The five main proxy settings of the user store into the model.
void loadMainProxySettings(ConfigSettings& settings, const UserStore& store);

// "load main proxy configuration": after the question, the main proxy settings replace the
// configuration's own; nothing is written until the next save. True when they were loaded.
bool LoadMainProxiesButtonClick(ConfigSettings& settings, const UserStore& store, Dialogs& dialogs,
                                const std::string& ConfigFileName);

}  // namespace pagoro
