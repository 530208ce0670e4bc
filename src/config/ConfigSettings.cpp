/*
 * Holds one typed value per setting and converts it from and to the text of a settings file. The
 * table entry of a setting decides its type, default and range, and the defaults put in at
 * construction fix which variant alternative each slot holds. The setters and the file reader then
 * pass through assign, which keeps that type, ignores equal values and tells the listeners about
 * real changes. The proxy state is held apart but announced in the same way.
 */
#include "config/ConfigSettings.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>

namespace pagoro {
namespace {

constexpr std::size_t MaxColourLength = 10;
constexpr std::size_t MinColourLength = 6;

std::size_t indexOf(Setting setting) { return static_cast<std::size_t>(setting); }

// The alternative returned here is the one the getters later ask for. An integer row must have a
// default that parses, as the result is dereferenced unchecked.
ConfigSettings::Value defaultValue(const SettingSpec& row) {
    switch (row.type) {
        case SettingType::Bool:
            return row.defaultText == "1";
        case SettingType::Integer:
            return *parseStoredInteger(row.defaultText);
        case SettingType::Text:
        case SettingType::Colour:
            break;
    }
    return std::string(row.defaultText);
}

int clampToRange(const SettingSpec& row, int value) { return std::clamp(value, row.minimum, row.maximum); }

}  // namespace

// Spaces and tabs around the number are dropped, but the rest must be digits to the end: " 42 "
// gives 42, "42px" nothing. The work is done in 64 bits so that values outside the int range are
// noticed rather than wrapped.
std::optional<int> parseStoredInteger(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    int base = 10;
    bool negative = false;
    // The size test leaves a bare "0x" to the decimal branch, where the "x" makes it fail.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The sign is applied after parsing, so -2147483648 is reached although its positive form does
    // not fit an int.
    if (negative) value = -value;
    // Hexadecimal texts wrap into the 32-bit range as the stored numbers did.
    if (base == 16 && value <= 0xFFFFFFFFLL) value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // Decimal 4294967295 is refused here, while 0xFFFFFFFF has already become -1 and passes.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

ConfigSettings::ConfigSettings() { resetToDefaults(); }

void ConfigSettings::resetToDefaults() {
    // Written directly instead of through assign, because fresh variants all hold a bool and
    // assign turns down a change of type.
    for (const auto& row : allSettings()) m_values[indexOf(row.id)] = defaultValue(row);
    storedWidth.reset();
    storedTop.reset();
    storedLeft.reset();
    m_proxyStore = {};
}

bool ConfigSettings::boolean(Setting setting) const { return std::get<bool>(m_values[indexOf(setting)]); }

int ConfigSettings::integer(Setting setting) const { return std::get<int>(m_values[indexOf(setting)]); }

// The reference points into the stored value, so copy it if the setting may change while it is in
// use.
const std::string& ConfigSettings::text(Setting setting) const {
    return std::get<std::string>(m_values[indexOf(setting)]);
}

void ConfigSettings::setBool(Setting setting, bool value) { assign(setting, value); }

void ConfigSettings::setInteger(Setting setting, int value) { assign(setting, clampToRange(specOf(setting), value)); }

void ConfigSettings::setText(Setting setting, std::string value) { assign(setting, std::move(value)); }

void ConfigSettings::setFromStored(Setting setting, const std::optional<std::string>& stored) {
    const SettingSpec& row = specOf(setting);
    switch (row.type) {
        case SettingType::Bool: {
            const auto number = stored ? parseStoredInteger(*stored) : std::nullopt;
            // "0x10" and "-1" read as true, "0" as false, and "yes" gives the default.
            assign(setting, number ? *number != 0 : std::get<bool>(defaultValue(row)));
            break;
        }
        case SettingType::Integer: {
            const auto number = stored ? parseStoredInteger(*stored) : std::nullopt;
            assign(setting, number ? clampToRange(row, *number) : std::get<int>(defaultValue(row)));
            break;
        }
        case SettingType::Colour: {
            // Twelve characters are cut to ten, "#FF8800" stays whole, and "#FFF" is too short and
            // gives the default. Only the length is judged here.
            std::string colour = stored ? stored->substr(0, MaxColourLength) : std::string();
            if (colour.size() < MinColourLength) colour = std::string(row.defaultText);
            assign(setting, std::move(colour));
            break;
        }
        case SettingType::Text:
            assign(setting, stored ? *stored : std::string(row.defaultText));
            break;
    }
}

std::string ConfigSettings::storedText(Setting setting) const {
    const Value& value = m_values[indexOf(setting)];
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

// "German" gives 'g' and an empty setting 'e'; only A to Z are lower-cased, other characters pass
// unchanged.
char ConfigSettings::languageFlag() const {
    const std::string& language = text(Setting::Language);
    if (language.empty()) return 'e';
    const char first = language.front();
    return (first >= 'A' && first <= 'Z') ? char(first - 'A' + 'a') : first;
}

void ConfigSettings::setProxyStore(const ProxyStoreState& state) {
    if (state == m_proxyStore) return;
    m_proxyStore = state;
    // Walks a copy, for the same reason as in assign.
    for (const auto& [id, listener] : std::vector(m_listeners)) listener(Setting::Proxies);
}

int ConfigSettings::subscribe(Listener listener) {
    m_listeners.emplace_back(m_nextListenerId, std::move(listener));
    // Ids count up from 1 and are not reused after unsubscribe, so an old id cannot remove a newer
    // listener.
    return m_nextListenerId++;
}

void ConfigSettings::unsubscribe(int id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void ConfigSettings::assign(Setting setting, Value value) {
    Value& current = m_values[indexOf(setting)];
    assert(current.index() == value.index() && "a setting keeps the type of its table entry");
    // Setting the value already held stays silent, which also ends the round when a listener
    // writes the same value back.
    if (current.index() != value.index() || current == value) return;
    current = std::move(value);
    // A copy, so a listener may subscribe or unsubscribe while being told.
    for (const auto& [id, listener] : std::vector(m_listeners)) listener(setting);
}

}  // namespace pagoro
