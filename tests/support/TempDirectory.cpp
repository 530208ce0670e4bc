/*
 * Creates a uniquely named directory on construction and deletes it on destruction, with helpers
 * to write and read files in between. Creation failure throws; cleanup errors are ignored, because
 * a destructor must not throw.
 */
#include "support/TempDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pagoro::test {

TempDirectory::TempDirectory() {
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "pagoro-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    m_path = pattern + "/";
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // A test may have taken away the directory's own permissions; without them its entries could
    // not be removed.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDirectory::write(std::string_view relativePath, std::string_view content) const {
    const std::filesystem::path full = std::filesystem::path(m_path) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    // Replaces an existing file. The stream closes on return, so the content is flushed before the
    // caller uses the path.
    std::ofstream out(full, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return full.string();
}

std::string TempDirectory::read(std::string_view relativePath) const { return readFile(m_path + std::string(relativePath)); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace pagoro::test
