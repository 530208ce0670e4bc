#pragma once
// Writing and removing the generated report files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pagoro {

// Writes the lines, each ended with CR LF, as the whole file: it is replaced atomically, so a
// failed write leaves the old page as it was. False when it could not be written.
bool savePage(const std::string& path, const std::vector<std::string>& lines);

// Deletes the file when it exists; a file that cannot be deleted is left.
void removeReportFile(const std::string& path);

// Keeps the modification time of a directory while generated files are written into it. The lists
// of day and import directories are ordered by these times, and on Linux every file created or
// renamed in a directory moves its time to now: regenerating the oldest day's page would
// otherwise make it the newest.
class DirectoryTimeKeeper {
public:
    explicit DirectoryTimeKeeper(std::string directory);
    ~DirectoryTimeKeeper();
    DirectoryTimeKeeper(const DirectoryTimeKeeper&) = delete;
    DirectoryTimeKeeper& operator=(const DirectoryTimeKeeper&) = delete;

private:
    std::string m_directory;
    std::optional<std::filesystem::file_time_type> m_time;
};

}  // namespace pagoro
