#pragma once
// The web archives of a run (setting ArchiveCopy): one ImportArchive per import directory, opened
// by the first transfer of that import and finished when the imports end. An import is found
// from a transfer's target: the nearest directory above it that holds the import's shortcut.

#include <map>
#include <memory>
#include <string>

#include "archive/ImportArchive.h"

namespace pagoro {

class ConfigSettings;

class RunArchives {
public:
    explicit RunArchives(const ConfigSettings& settings);
    ~RunArchives();

    // A recorder for a transfer of url saved at targetPath; none when archiving is off or the
    // target belongs to no import.
    std::unique_ptr<WireSink> recorderFor(const std::string& targetPath, const std::string& url);
    // A file fetched by FTP and saved at path: a resource record of its bytes.
    void storeResource(const std::string& path, const std::string& url, const std::string& ipAddress);
    // A directory listing fetched by FTP and saved at path, before it is made a page: a resource
    // record of the listing as it came.
    void storeListing(const std::string& path, const std::string& url, const std::string& ipAddress);
    // The document a browser drew from the answer of url, saved at path: a conversion record.
    void storeConversion(const std::string& path, const std::string& url, const std::string& document);
    // The imports ended: indexes and packages are written; a later transfer opens new files.
    void finish();

private:
    ImportArchive* archiveOf(const std::string& path);
    // The import directory holding directory (with "/"), empty when none does.
    std::string importOfDirectory(const std::string& directory);

    const ConfigSettings& m_settings;
    std::map<std::string, std::shared_ptr<ImportArchive>> m_archives;
    std::map<std::string, std::string> m_importOfDirectory;  // a target's directory -> its import
};

}  // namespace pagoro
