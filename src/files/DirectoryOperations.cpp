#include "files/DirectoryOperations.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ContainedPath.h"
#include "text/StringHelpers.h"

namespace fs = std::filesystem;

namespace pagoro {

namespace {

// A dangling link counts as existing, since its name is taken all the same.
bool entryExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

struct Listing {
    std::vector<std::string> directories;  // real directories, not links to them
    std::vector<std::string> files;        // regular files, not links to them
    bool listed = false;
};

// The entries of one directory, each kind in name order.
Listing listDirectory(const std::string& directory) {
    Listing listing;
    std::error_code error;
    fs::directory_iterator it(directory, error);
    if (error) return listing;
    listing.listed = true;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        // A failure while reading ends the walk, and what was found up to then is kept.
        if (error) break;
        const fs::file_status status = it->symlink_status(error);
        if (error) continue;
        const std::string name = it->path().filename().string();
        if (fs::is_directory(status))
            listing.directories.push_back(name);
        else if (fs::is_regular_file(status))
            listing.files.push_back(name);
    }
    std::sort(listing.directories.begin(), listing.directories.end());
    std::sort(listing.files.begin(), listing.files.end());
    return listing;
}

// With files null it only adds up the sizes.
std::int64_t collect(const std::string& directory, std::vector<std::string>* files) {
    const Listing listing = listDirectory(directory);
    std::int64_t total = 0;
    for (const std::string& name : listing.directories) total += collect(directory + "/" + name, files);
    for (const std::string& name : listing.files) {
        const std::string path = directory + "/" + name;
        std::error_code error;
        const auto size = fs::file_size(path, error);
        // A file whose size cannot be read adds nothing to the total but is still listed.
        if (!error) total += static_cast<std::int64_t>(size);
        if (files) files->push_back(path);
    }
    return total;
}

}  // namespace

bool dirExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    return fs::is_directory(path, error);
}

bool createDirViaTemp(const std::string& wanted) {
    if (wanted.empty()) return false;
    if (dirExists(wanted)) return true;
    const std::string path = withoutTrailingSlash(wanted);
    if (entryExists(path)) return false;  // a file (or a dangling link) holds the name
    const std::string parent = directoryPart(path);
    std::error_code error;
    std::string temp;
    for (int n = 0;; ++n) {
        // The first free number is taken, so with temp0 and temp1 present it is temp2. Lying
        // beside the wanted name, the directory is renamed within one parent.
        temp = parent + "temp" + std::to_string(n);
        if (!entryExists(temp)) break;
    }
    if (!fs::create_directory(temp, error) || error) return false;
    fs::rename(temp, path, error);
    if (error) {
        // The rename failed, so the empty temporary directory must not stay behind.
        fs::remove(temp, error);
        return false;
    }
    return true;
}

bool forceDirs(const std::string& wanted) {
    if (wanted.empty()) return false;
    const std::string path = withoutTrailingSlash(wanted);
    // Each round creates the shallowest missing directory; a path that never comes about ends the loop
    // through a failure, since every round either creates one directory or gives up.
    while (!dirExists(path)) {
        // With only "/a" present, "/a/b/c" climbs to "/a/b" and stops there because its parent
        // exists; the next round then creates "/a/b/c".
        std::string missing = path;
        while (true) {
            const std::string parent = withoutTrailingSlash(directoryPart(missing));
            // An empty parent ends the climb of a relative path, a parent equal to its child that
            // of the root.
            if (parent.empty() || parent == missing || dirExists(parent)) break;
            missing = parent;
        }
        std::error_code error;
        // create_directory also returns false when the directory exists already, for instance
        // because another process just made it; the second test accepts that.
        if (!fs::create_directory(missing, error) && !dirExists(missing) && !createDirViaTemp(missing))
            return false;
    }
    return true;
}

bool isDirEmpty(const std::string& path) {
    std::error_code error;
    fs::directory_iterator it(path, error);
    return error || it == fs::directory_iterator();
}

std::int64_t dirSize(const std::string& path, std::vector<std::string>* files) {
    if (path.empty()) return 0;
    std::error_code error;
    // The directory itself may not be a link either: it would lead the walk elsewhere.
    if (!fs::is_directory(fs::symlink_status(withoutTrailingSlash(path), error))) return 0;
    return collect(withoutTrailingSlash(path), files);
}

bool deleteTree(const std::string& wanted) {
    if (wanted.empty()) return false;
    const std::string path = withoutTrailingSlash(wanted);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status)) return false;
    if (!fs::is_directory(status)) return fs::remove(path, error) && !error;  // a link goes as a link
    forgetDirectory(path);
    bool complete = true;
    std::vector<std::string> entries;
    fs::directory_iterator it(path, error);
    if (error) complete = false;
    for (const fs::directory_iterator end; !error && it != end; it.increment(error))
        entries.push_back(it->path().string());
    if (error) complete = false;
    for (const std::string& entry : entries) {
        std::error_code entryError;
        if (fs::is_directory(fs::symlink_status(entry, entryError))) {
            complete = deleteTree(entry) && complete;
        } else if (!fs::remove(entry, entryError) || entryError) {
            complete = false;
        }
    }
    return fs::remove(path, error) && !error && complete;
}

std::string IntToMemorySize(std::int64_t number, char languageFlag) {
    // Every three digits get a separator: a size of gigabytes is read at a glance.
    return groupedDigits(number, languageFlag == 'g' ? '.' : ',');
}

}  // namespace pagoro
