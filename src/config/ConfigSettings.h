#pragma once
// The settings of the configuration in use. The configuration window binds its controls to this
// model and the engine reads it whenever it needs a value, so a change applies at once; every
// change is announced to the listeners.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/Setting.h"

namespace pagoro {

// Where the proxy values of a configuration are kept: the state of the box
// "save only in this configuration" and of the button "load main proxy configuration".
struct ProxyStoreState {
    bool saveSpecialChecked = true;
    bool saveSpecialEnabled = false;
    bool loadMainEnabled = true;
    bool operator==(const ProxyStoreState&) const = default;
};

// A number as stored in a settings file: decimal with an optional sign, or hexadecimal after
// "0x"/"0X"; nothing when the text is no number.
std::optional<int> parseStoredInteger(std::string_view text);

class ConfigSettings {
public:
    using Value = std::variant<bool, int, std::string>;
    using Listener = std::function<void(Setting)>;

    ConfigSettings();  // every setting at its default

    bool boolean(Setting setting) const;
    int integer(Setting setting) const;
    const std::string& text(Setting setting) const;  // text and colour settings

    void setBool(Setting setting, bool value);
    void setInteger(Setting setting, int value);  // held within the setting's range
    void setText(Setting setting, std::string value);

    // Takes a value as read from a file, with the reading rules: a missing value or a number that
    // does not read gives the default, booleans are true for any number but 0, numbers are held in
    // their range, colours keep at most 10 characters and fall back to the default below 6.
    void setFromStored(Setting setting, const std::optional<std::string>& stored);
    // The value as written to a file: "1"/"0", decimal numbers, texts as they are.
    std::string storedText(Setting setting) const;

    void resetToDefaults();

    // 'g' for German, else English: the first character of the Language setting, lower-cased.
    char languageFlag() const;

    // Geometry of the main window as read from the configuration (present only with SavePos).
    std::optional<int> storedWidth, storedTop, storedLeft;

    const ProxyStoreState& proxyStore() const { return m_proxyStore; }
    // Announced to the listeners as a change of Setting::Proxies.
    void setProxyStore(const ProxyStoreState& state);

    int subscribe(Listener listener);
    void unsubscribe(int id);

private:
    void assign(Setting setting, Value value);

    std::array<Value, SettingCount> m_values;
    ProxyStoreState m_proxyStore;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListenerId = 1;
};

}  // namespace pagoro
