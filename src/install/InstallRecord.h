#pragma once
// The record of an installation: every file and link it wrote, every directory it had to create,
// and the program directory it installed. The uninstallation removes exactly these; a second
// installation adds to the record of the first, so nothing either wrote is forgotten.
//
// The file holds one entry per line, "file PATH", "directory PATH" or "program PATH"; paths are
// absolute and hold no line break.

#include <string>
#include <vector>

namespace pagoro {

class InstallRecord {
public:
    // The record kept in the file; a missing or unreadable file gives an empty record. Lines that
    // name no absolute path are left out.
    static InstallRecord read(const std::string& path);

    const std::vector<std::string>& files() const { return m_files; }
    // In the order of their creation: parents before what lies in them.
    const std::vector<std::string>& directories() const { return m_directories; }
    const std::string& programDir() const { return m_programDir; }

    // Each path is kept once.
    void addFile(const std::string& path);
    void addDirectory(const std::string& path);
    void setProgramDir(const std::string& directory) { m_programDir = directory; }

    // Creates the directory with its missing parents and records each one created. True when it
    // exists as a directory afterwards.
    bool createDirectories(const std::string& directory);

    // Replaces the file atomically (its directory must exist); false with *error on failure.
    bool save(const std::string& path, std::string* error = nullptr) const;

private:
    std::vector<std::string> m_files;
    std::vector<std::string> m_directories;
    std::string m_programDir;
};

}  // namespace pagoro
