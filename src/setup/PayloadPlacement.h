#pragma once
// Placing payload entries below the installation directory. Every step goes through directory
// handles opened without following symbolic links, so no entry can put a file outside the
// directory, whatever links lie (or appear) below it. Files are written under a new name and
// renamed over the target: a running program keeps its old copy, and nothing is written through
// a link that has the target's name.

#include <cstdint>
#include <string>

namespace pagoro {

class PayloadPlacement {
public:
    // The installation directory, which must exist (it may itself be reached through a link).
    explicit PayloadPlacement(const std::string& directory);
    ~PayloadPlacement();
    PayloadPlacement(const PayloadPlacement&) = delete;
    PayloadPlacement& operator=(const PayloadPlacement&) = delete;

    bool isOpen() const { return m_root >= 0; }

    // The sub-directory of the entry name with its missing parents. False, with the reason in
    // error(), when it cannot be made or a link or file lies on the way.
    bool createDirectory(const std::string& name);
    // Whether the entry exists (as anything, a link included).
    bool exists(const std::string& name) const;
    // Copies size bytes from the offset of the source file into a new file of the entry name
    // (an old file of that name goes first). False with error() when the file cannot be created or
    // the source ends early.
    bool copyFrom(const std::string& sourceFile, std::uint64_t offset, std::uint64_t size, const std::string& name);
    // Expands the entry "from" (SZDD, or passed through) into the entry "to", which is created or
    // replaced; a program (an ELF file) becomes executable. False with error() when the data is
    // damaged or the target cannot be created.
    bool expand(const std::string& from, const std::string& to);
    // Deletes the entry when it is a file or link.
    void remove(const std::string& name);
    // Whether the last failure came from damaged data rather than from the disk.
    bool damagedData() const { return m_damagedData; }

    const std::string& error() const { return m_error; }

private:
    // A handle of the directory holding the entry, its directories made when create is set; -1
    // with error() on failure. leaf receives the entry's last component.
    int parentOf(const std::string& name, bool create, std::string& leaf) const;
    int openBelow(const std::string& relativeDirectory, bool create) const;

    int m_root = -1;
    mutable std::string m_error;
    bool m_damagedData = false;
};

}  // namespace pagoro
