/*
 * Keeps the permanent links in memory as two sequences matched by position, the stored lines and a
 * string with one flag character per line, and carries them to and from the configuration file.
 * Loading, adding, replacing and dropping touch memory only, while removing and switching
 * activation also write the file through writeOrTell. The changed hook runs before that write, so
 * a listener sees the new list even when saving then fails.
 */
#include "links/PermanentLinks.h"

#include <algorithm>

#include "links/PermanentSection.h"

namespace pagoro {

PermanentLinks::PermanentLinks(std::function<std::string()> configFile) : m_configFile(std::move(configFile)) {}

void PermanentLinks::load() {
    const std::string file = configFile();
    PermanentSection section = file.empty() ? PermanentSection{} : readPermanentSection(IniFile(file));
    m_entries = std::move(section.entries);
    m_flags = std::move(section.flags);
    notify();
}

bool PermanentLinks::active(std::size_t index) const { return index >= m_flags.size() || m_flags[index] != 'i'; }

std::vector<std::size_t> PermanentLinks::activeIndices() const {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (active(i) && !m_entries[i].empty()) indices.push_back(i);
    return indices;
}

std::size_t PermanentLinks::addEmpty() {
    m_entries.emplace_back();
    // Flags may run longer than the list, so growing the string is not enough: with two entries
    // and flags "aii" the new third entry would inherit the leftover 'i', hence the explicit 'a'.
    if (m_flags.size() < m_entries.size()) m_flags.resize(m_entries.size(), 'a');
    m_flags[m_entries.size() - 1] = 'a';
    notify();
    return m_entries.size() - 1;
}

void PermanentLinks::set(std::size_t index, std::string entry) {
    if (index >= m_entries.size()) return;
    m_entries[index] = std::move(entry);
    notify();
}

bool PermanentLinks::remove(std::vector<std::size_t> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // Erasing from the highest index down keeps the smaller ones valid: {3, 1, 3} has become {1,
    // 3}, and 3 goes before 1. A duplicate left in would take the entry that had moved up.
    for (auto at = indices.rbegin(); at != indices.rend(); ++at) {
        if (*at >= m_entries.size()) continue;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(*at));
        if (*at < m_flags.size()) m_flags.erase(*at, 1);
    }
    notify();
    return writeOrTell(false);
}

void PermanentLinks::dropUnsaved(std::size_t index) {
    if (index >= m_entries.size()) return;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < m_flags.size()) m_flags.erase(index, 1);
    notify();
}

bool PermanentLinks::setActive(const std::vector<std::size_t>& indices, bool activated) {
    if (m_flags.size() < m_entries.size()) m_flags.resize(m_entries.size(), 'a');
    for (std::size_t index : indices)
        if (index < m_flags.size()) m_flags[index] = activated ? 'a' : 'i';
    notify();
    // Forcing the flag line writes it even when the last inactive entry was just switched on.
    return writeOrTell(true);
}

bool PermanentLinks::write(bool writeInactive, std::string* error) {
    const std::string file = configFile();
    std::string reason;
    bool written = false;
    if (file.empty()) {
        reason = "(no configuration file)";
    } else {
        IniFile configuration(file);
        writePermanentSection(configuration, m_entries, m_flags, writeInactive);
        written = configuration.save(&reason);
    }
    if (!written && error) *error = reason;
    return written;
}

bool PermanentLinks::writeOrTell(bool writeInactive) {
    std::string error;
    if (write(writeInactive, &error)) return true;
    if (writeFailed) writeFailed(error);
    return false;
}

void PermanentLinks::writeTo(IniFile& file) const { writePermanentSection(file, m_entries, m_flags); }

void PermanentLinks::notify() const {
    if (changed) changed();
}

}  // namespace pagoro
