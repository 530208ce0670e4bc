/*
 * Keeps the list of what an installation created, in memory and as a text file. read and save use
 * the same line format, and createDirectories records its own work through addDirectory. Changes
 * reach the disk only through save, so a caller has to save after adding paths.
 */
#include "install/InstallRecord.h"

#include <algorithm>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "text/TextLines.h"

namespace pagoro {
namespace {

void addOnce(std::vector<std::string>& list, const std::string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

}  // namespace

InstallRecord InstallRecord::read(const std::string& path) {
    InstallRecord record;
    for (const std::string& line : nonEmptyLines(readWholeFile(path).value_or(std::string()))) {
        // Only the first blank separates, so a path may hold blanks itself: "file /opt/a b" gives
        // "file" and "/opt/a b".
        const auto blank = line.find(' ');
        if (blank == std::string::npos || blank + 1 >= line.size() || line[blank + 1] != '/') continue;
        const std::string kind = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        if (kind == "file")
            record.addFile(value);
        else if (kind == "directory")
            record.addDirectory(value);
        else if (kind == "program")
            record.m_programDir = value;
    }
    return record;
}

void InstallRecord::addFile(const std::string& path) { addOnce(m_files, path); }

void InstallRecord::addDirectory(const std::string& path) { addOnce(m_directories, path); }

bool InstallRecord::createDirectories(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> missing;
    fs::path path = fs::path(directory).lexically_normal();
    // "/a/b/" has no file name after its last slash; it is cut to "/a/b", or the loop below would
    // list the same directory twice.
    if (!path.has_filename()) path = path.parent_path();
    // Climbs to the nearest ancestor that exists; the root, being its own parent, ends the loop as
    // well.
    while (!path.empty() && !fs::exists(path, error) && path != path.parent_path()) {
        missing.push_back(path);
        path = path.parent_path();
    }
    // The list was collected deepest first, so it is walked backwards to create parents before
    // children.
    for (auto created = missing.rbegin(); created != missing.rend(); ++created) {
        // False without an error means the directory already exists by now; it is not recorded,
        // since this call did not create it.
        if (!fs::create_directory(*created, error) || error) return fs::is_directory(directory, error);
        addDirectory(created->string() + "/");
    }
    return fs::is_directory(directory, error);
}

bool InstallRecord::save(const std::string& path, std::string* error) const {
    std::string content;
    if (!m_programDir.empty()) content += "program " + m_programDir + "\r\n";
    for (const std::string& directory : m_directories) content += "directory " + directory + "\r\n";
    for (const std::string& file : m_files) content += "file " + file + "\r\n";
    return replaceFileAtomically(path, content, error);
}

}  // namespace pagoro
