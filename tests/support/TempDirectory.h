#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <string>
#include <string_view>

namespace pagoro::test {

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // The directory with a trailing "/".
    const std::string& path() const { return m_path; }
    // Writes a file below the directory (creating its directories) and returns its full path.
    std::string write(std::string_view relativePath, std::string_view content) const;
    // The content of a file below the directory, empty when missing.
    std::string read(std::string_view relativePath) const;

private:
    std::string m_path;
};

// Reads a whole file; empty when it is missing.
std::string readFile(const std::string& path);

}  // namespace pagoro::test
