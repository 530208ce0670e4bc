#include "reports/ReportPageFile.h"

#include <system_error>

#include "platform/ContainedPath.h"
#include "platform/AtomicFile.h"
#include "reports/LogLines.h"

namespace pagoro {

bool savePage(const std::string& path, const std::vector<std::string>& lines) {
    return replaceFileAtomically(path, joinLogLines(lines), nullptr);
}

void removeReportFile(const std::string& path) { removeInside(path); }

// The time of a directory reached through a link that leads out is not Pagoro's to set.
DirectoryTimeKeeper::DirectoryTimeKeeper(std::string directory) : m_directory(std::move(directory)) {
    if (!usableInside(m_directory)) return;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(m_directory, error);
    if (!error) m_time = time;
}

DirectoryTimeKeeper::~DirectoryTimeKeeper() {
    if (!m_time) return;
    // The error code overload keeps a failure from throwing out of the destructor.
    std::error_code error;
    std::filesystem::last_write_time(m_directory, *m_time, error);
}

}  // namespace pagoro
