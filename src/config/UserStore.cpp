/*
 * Reads are answered from one IniFile member, while each change is made in that member first and
 * then passes through flush, whose result the caller gets.
 */
#include "config/UserStore.h"

#include "platform/FileSystem.h"
#include "platform/Environment.h"

namespace pagoro {

UserStore::UserStore() : UserStore(ConfigHome() + "pagoro/") {}

UserStore::UserStore(std::string directory) : m_directory(std::move(directory)) {
    // The file name is appended directly, so "/tmp/x" must become "/tmp/x/"; an empty directory
    // stays empty and gives the relative path "registry.ini".
    if (!m_directory.empty() && m_directory.back() != '/') m_directory += '/';
    m_file = IniFile(m_directory + "registry.ini");
}

std::string UserStore::read(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    return m_file.readString(section, key, defaultValue);
}

// Tells a missing key from one whose value equals the default, which read cannot.
bool UserStore::contains(std::string_view section, std::string_view key) const {
    return m_file.value(section, key).has_value();
}

bool UserStore::write(std::string_view section, std::string_view key, std::string_view value, std::string* error) {
    m_file.writeString(section, key, value);
    return flush(error);
}

bool UserStore::deleteValue(std::string_view section, std::string_view key, std::string* error) {
    m_file.deleteKey(section, key);
    return flush(error);
}

bool UserStore::replaceSection(std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& values, std::string* error) {
    // Erasing first drops old keys that are absent from values.
    m_file.eraseSection(section);
    for (const auto& [key, value] : values) m_file.writeString(section, key, value);
    return flush(error);
}

bool UserStore::flush(std::string* error) {
    // The directory is created here, not in the constructor, so a store that is only read creates
    // none.
    if (!forceDirectories(m_directory)) {
        if (error) *error = m_file.path() + ": the directory " + m_directory + " could not be created";
        return false;
    }
    return m_file.save(error);
}

}  // namespace pagoro
