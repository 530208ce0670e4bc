#include "files/DownloadArea.h"

#include <filesystem>
#include <system_error>

#include "files/DirectoryOperations.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"

namespace fs = std::filesystem;

namespace pagoro {

DownloadArea::DownloadArea(const std::string& downloadDir) {
    if (downloadDir.empty()) return;
    const std::string root = ShortFilename(withTrailingSlash(downloadDir));
    // The root of the file system is never a download area: everything would lie inside it.
    if (root.size() > 1) m_root = root;
}

std::string DownloadArea::resolve(const std::string& path) const {
    if (m_root.empty() || path.empty()) return {};
    const std::string canonical = withoutTrailingSlash(ShortFilename(withoutTrailingSlash(path)));
    // The canonical form has no trailing "/", so the directory itself is shorter than m_root and
    // is refused here.
    if (canonical.size() <= m_root.size() || !canonical.starts_with(m_root)) return {};
    return canonical;
}

bool DownloadArea::holds(const std::string& path) const {
    if (m_root.empty() || path.empty() || path.front() != '/') return false;
    const std::string entry = withoutTrailingSlash(path);
    const std::string name = fileNamePart(entry);
    if (name.empty() || name == "." || name == "..") return false;
    // Only the parent is resolved; the last name stays as written, so a link inside the area can
    // be handled as an entry wherever it points.
    const std::string directory = withTrailingSlash(ShortFilename(withTrailingSlash(directoryPart(entry))));
    return directory.size() >= m_root.size() && directory.starts_with(m_root);
}

bool DownloadArea::removeFile(const std::string& path) const {
    if (!holds(path)) return false;
    std::error_code error;
    // fs::remove would take an empty directory too, so directories are turned away first.
    if (fs::is_directory(fs::symlink_status(path, error))) return false;
    return fs::remove(path, error) && !error;
}

bool DownloadArea::removeEmptyDirectory(const std::string& path) const {
    if (!holds(path)) return false;
    std::error_code error;
    const std::string entry = withoutTrailingSlash(path);
    if (!fs::is_directory(fs::symlink_status(entry, error)) || !isDirEmpty(entry)) return false;
    forgetDirectory(entry);
    return fs::remove(entry, error) && !error;
}

bool DownloadArea::deleteTree(const std::string& path) const {
    // Without the namespace the name would mean this method, which would then call itself.
    return holds(path) && pagoro::deleteTree(path);
}

bool DownloadArea::rename(const std::string& from, const std::string& to) const {
    if (!holds(from) || !holds(to)) return false;
    std::error_code error;
    forgetDirectory(withoutTrailingSlash(from));
    forgetDirectory(withoutTrailingSlash(to));
    fs::rename(withoutTrailingSlash(from), withoutTrailingSlash(to), error);
    return !error;
}

}  // namespace pagoro
