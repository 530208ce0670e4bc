/*
 * Answers reads from a copy of the file held in memory and sends each change through one private
 * method, which locks, reads the file again, applies the edit and saves. A change therefore also
 * brings in what other runs have written meanwhile.
 */
#include "config/UserStore.h"

#include "platform/FileSystem.h"
#include "platform/Environment.h"
#include "platform/SharedFileLock.h"

namespace pagoro {

UserStore::UserStore() : UserStore(ConfigHome() + "pagoro/") {}

UserStore::UserStore(std::string directory) : m_directory(std::move(directory)) {
    if (!m_directory.empty() && m_directory.back() != '/') m_directory += '/';
    m_file = IniFile(m_directory + "registry.ini");
}

std::string UserStore::read(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    return m_file.readString(section, key, defaultValue);
}

bool UserStore::contains(std::string_view section, std::string_view key) const {
    return m_file.value(section, key).has_value();
}

bool UserStore::write(std::string_view section, std::string_view key, std::string_view value, std::string* error) {
    return change([&](IniFile& file) { file.writeString(section, key, value); }, error);
}

bool UserStore::deleteValue(std::string_view section, std::string_view key, std::string* error) {
    return change([&](IniFile& file) { file.deleteKey(section, key); }, error);
}

bool UserStore::replaceSection(std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& values, std::string* error) {
    // Erasing and refilling form a single edit, so the file is saved once and never holds the
    // emptied section.
    return change(
        [&](IniFile& file) {
            file.eraseSection(section);
            for (const auto& [key, value] : values) file.writeString(section, key, value);
        },
        error);
}

bool UserStore::change(const std::function<void(IniFile&)>& edit, std::string* error) {
    if (!forceDirectories(m_directory)) {
        edit(m_file);  // the value still holds for this run
        if (error) *error = m_file.path() + ": the directory " + m_directory + " could not be created";
        return false;
    }
    // Another run may have written the store since it was read: its values stay.
    const SharedFileLock lock(m_directory);
    // Must follow the lock: if two runs read before locking, the later save would drop the other's
    // value. The lock is held until the method returns, and so covers the save too.
    m_file = IniFile(m_file.path());
    edit(m_file);
    return m_file.save(error);
}

}  // namespace pagoro
