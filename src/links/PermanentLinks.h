#pragma once
// The permanent links list of the configuration in use: its entries (lines as stored, passwords
// protected) and their activation flags, loaded from the configuration file's [LoadPermanent]
// section and written back into it whenever the list changes. An entry added for the editor is
// empty and lives in memory only until the editor saves it.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "config/IniFile.h"

namespace pagoro {

class PermanentLinks {
public:
    // configFile: the configuration file in use, asked on every load and write.
    explicit PermanentLinks(std::function<std::string()> configFile);

    // (Re)reads the list from the configuration file (an empty list when it has none).
    void load();

    const std::vector<std::string>& entries() const { return m_entries; }
    const std::string& flags() const { return m_flags; }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // Activated: flag "a" (or none).
    bool active(std::size_t index) const;
    // The indices of the activated entries that are not empty, in list order.
    std::vector<std::size_t> activeIndices() const;

    // Appends an empty entry, activated; its index.
    std::size_t addEmpty();
    // Replaces an entry (in memory; write() stores it).
    void set(std::size_t index, std::string entry);
    // Removes the entries (and their flags) at these indices and writes the list.
    bool remove(std::vector<std::size_t> indices);
    // Removes an entry that was added and never saved, without writing anything.
    void dropUnsaved(std::size_t index);
    // Activates or deactivates the entries and writes the list with "inactive" in any case.
    bool setActive(const std::vector<std::size_t>& indices, bool activated);

    // Rewrites the section in the configuration file; false (with *error) when it cannot be written.
    bool write(bool writeInactive = false, std::string* error = nullptr);
    // Writes the section into a configuration being saved.
    void writeTo(IniFile& file) const;

    std::string configFile() const { return m_configFile ? m_configFile() : std::string(); }
    // Told after every change of entries or flags (the list window shows them again).
    std::function<void()> changed;
    // Told when a deletion or an activation could not be written: the file and the reason.
    std::function<void(const std::string& error)> writeFailed;

private:
    void notify() const;
    bool writeOrTell(bool writeInactive);

    std::function<std::string()> m_configFile;
    std::vector<std::string> m_entries;
    std::string m_flags;
};

}  // namespace pagoro
