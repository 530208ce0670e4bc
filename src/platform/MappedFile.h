#pragma once
// A file read through a read-only mapping instead of a copy in memory. A large page is scanned
// and rewritten in passes that each move through it; now and then a pass gives the mapped memory
// back (the kernel reads a part from the file again when it is touched once more), so a page of
// tens of megabytes is never resident whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pagoro {

class MappedFile {
public:
    // The file's content, or nothing when it cannot be opened or is not a regular file. An empty
    // file gives an empty view.
    static std::optional<MappedFile> open(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view view() const { return {m_data, m_size}; }
    // Gives the resident memory of the mapping back; view() stays valid and reads the same.
    void release() const;

private:
    MappedFile(const char* data, std::size_t size) : m_data(data), m_size(size) {}
    const char* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace pagoro
