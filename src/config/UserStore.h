#pragma once
// Settings shared by all configurations of one user (browser, language, main proxy settings,
// the user's own file types): "registry.ini" in Pagoro's directory under the XDG config home.
// Every change is written at once, as a whole new file, to a fresh read of the file taken under
// a lock, so runs at once keep each other's values.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/IniFile.h"

namespace pagoro {

class UserStore {
public:
    static constexpr std::string_view ConfigSection = "config";
    static constexpr std::string_view FileTypesSection = "filetypes";

    // The store of the current user ($XDG_CONFIG_HOME/pagoro/registry.ini).
    UserStore();
    // A store in the given directory (held with a trailing "/").
    explicit UserStore(std::string directory);

    std::string path() const { return m_file.path(); }

    std::string read(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    bool contains(std::string_view section, std::string_view key) const;

    // Each of these writes the file; false (with *error naming the file) when that failed.
    bool write(std::string_view section, std::string_view key, std::string_view value, std::string* error = nullptr);
    bool deleteValue(std::string_view section, std::string_view key, std::string* error = nullptr);
    // Replaces a whole section by the given values in one write.
    bool replaceSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values,
                        std::string* error = nullptr);

private:
    // Applies the edit to a fresh read of the file and writes it, under the user's shared lock.
    bool change(const std::function<void(IniFile&)>& edit, std::string* error);

    std::string m_directory;
    IniFile m_file;
};

}  // namespace pagoro
