/*
 * Makes the configured directory absolute, then tests whether files can be put there.
 * absoluteDownloadDir has to come first, because prepareDownloadDir takes the string as it is and
 * a relative one would follow the working directory. The first fault found is returned, and
 * faultReason turns it into a text.
 */
#include "app/DownloadDirCheck.h"

#include <unistd.h>

#include <filesystem>

#include "app/SessionTexts.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"

namespace pagoro {

// An empty directory stays empty. "files" with the configuration "/home/u/a.ini" becomes
// "/home/u/files/".
std::string absoluteDownloadDir(const std::string& directory, const std::string& configFileName) {
    namespace fs = std::filesystem;
    std::string result = directory;
    if (!result.empty() && result.front() != '/') {
        std::error_code error;
        const fs::path configuration = fs::absolute(configFileName, error);
        result = withTrailingSlash(configuration.parent_path().string()) + result;
    }
    if (!result.empty() && result.back() != '/') result += '/';
    return result;
}

DownloadDirFault prepareDownloadDir(const std::string& directory, bool cutWhenRead) {
    namespace fs = std::filesystem;
    // Tested before the disk is touched, so nothing is created for a cut name. 1023 bytes pass,
    // 1024 do not.
    if (cutWhenRead || directory.size() > MaxDownloadDirLength) return DownloadDirFault::TooLong;
    std::error_code error;
    const fs::file_status status = fs::status(directory, error);
    if (fs::exists(status) && !fs::is_directory(status)) return DownloadDirFault::NotADirectory;
    if (!fs::exists(status) && !forceDirectories(directory)) {
        // A file on the way ("file/sub/") makes the directory as unusable as a file in its place.
        for (fs::path part = fs::path(directory).parent_path(); !part.empty() && part != part.parent_path();
             part = part.parent_path()) {
            // The nearest existing ancestor decides. For "/a/f/sub/" with a file "f", "/a/f/sub"
            // is missing, then "/a/f" is found to be no directory.
            const fs::file_status above = fs::status(part, error);
            if (fs::exists(above)) {
                if (!fs::is_directory(above)) return DownloadDirFault::NotADirectory;
                break;
            }
        }
        return DownloadDirFault::NotCreatable;
    }
    // Creating entries in a directory needs search permission as well as write permission.
    if (::access(directory.c_str(), W_OK | X_OK) != 0) return DownloadDirFault::NotWritable;
    return DownloadDirFault::None;
}

const BilingualText& faultReason(DownloadDirFault fault) {
    switch (fault) {
        case DownloadDirFault::TooLong:
            return texts::session::DirTooLong;
        case DownloadDirFault::NotADirectory:
            return texts::session::DirIsAFile;
        case DownloadDirFault::NotWritable:
            return texts::session::DirNotWritable;
        default:
            break;
    }
    // NotCreatable ends here, but so does None: ask for a reason only after a fault.
    return texts::session::DirNotCreatable;
}

}  // namespace pagoro
