/*
 * Finds the archive a transfer belongs to and hands the transfer's data on to it. Recorders and
 * stores alike go through archiveOf(), which asks importOfDirectory() for the import directory and
 * opens that import's archive on first use. Both maps last until finish(), so a pointer from
 * archiveOf() must not be kept beyond it.
 */
#include "archive/RunArchives.h"

#include <fstream>
#include <iterator>

#include "config/ConfigSettings.h"
#include "import/PagoroShortcut.h"

namespace pagoro {

RunArchives::RunArchives(const ConfigSettings& settings) : m_settings(settings) {}

RunArchives::~RunArchives() { finish(); }

std::unique_ptr<WireSink> RunArchives::recorderFor(const std::string& targetPath, const std::string& url) {
    ImportArchive* archive = archiveOf(targetPath);
    return archive ? archive->recorder(url) : nullptr;
}

void RunArchives::storeResource(const std::string& path, const std::string& url, const std::string& ipAddress) {
    if (ImportArchive* archive = archiveOf(path)) archive->storeResource(url, path, ipAddress);
}

void RunArchives::storeListing(const std::string& path, const std::string& url, const std::string& ipAddress) {
    ImportArchive* archive = archiveOf(path);
    if (!archive) return;
    // Read now: the file becomes the listing's page next.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string listing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.bad()) archive->storeListing(url, std::move(listing), ipAddress);
}

void RunArchives::storeConversion(const std::string& path, const std::string& url, const std::string& document) {
    if (ImportArchive* archive = archiveOf(path)) archive->storeConversion(url, document);
}

ImportArchive* RunArchives::archiveOf(const std::string& targetPath) {
    const int mode = m_settings.integer(Setting::ArchiveCopy);
    if (mode <= 0) return nullptr;
    // "/a/b/c.html" gives "/a/b/"; a target without a slash gives an empty directory and so no
    // import.
    const std::string importDir = importOfDirectory(targetPath.substr(0, targetPath.rfind('/') + 1));
    if (importDir.empty()) return nullptr;
    auto& archive = m_archives[importDir];
    if (!archive) {
        ArchiveOptions options;
        options.mode = mode;
        // Widened before the shift: 4096 << 20 is 4294967296, which no longer fits 32 bits.
        options.maxBytes = static_cast<std::int64_t>(m_settings.integer(Setting::ArchiveMaxSize)) << 20;
        options.software = std::string("Pagoro ") + PAGORO_VERSION;
        for (const Setting setting : {Setting::Level, Setting::SameServer, Setting::CompleteCopy, Setting::ObeyRobots,
                                      Setting::Http10, Setting::MaxFileSize, Setting::ArchiveCopy,
                                      Setting::ArchiveMaxSize})
            options.settings += "pagoro-" + std::string(specOf(setting).key) + ": " + m_settings.storedText(setting) + "\r\n";
        archive = std::make_shared<ImportArchive>(importDir, readImportAddress(importDir), options);
    }
    return archive.get();
}

// Many files share a directory, and many directories their parents: each directory is looked at
// once per run, and a directory without the shortcut takes its parent's answer.
std::string RunArchives::importOfDirectory(const std::string& directory) {
    // The climb ends here, so the root directory itself is not looked at.
    if (directory.size() <= 1) return {};
    if (const auto known = m_importOfDirectory.find(directory); known != m_importOfDirectory.end()) return known->second;
    std::string found;
    if (!readImportAddress(directory).empty()) {
        found = directory;
    } else {
        // "/a/b/" loses its last slash and is then cut after the one before it, which gives "/a/".
        std::string parent = directory.substr(0, directory.size() - 1);
        found = importOfDirectory(parent.substr(0, parent.rfind('/') + 1));
    }
    // Empty answers are kept too, so a shortcut written later goes unnoticed until finish() clears
    // the map.
    m_importOfDirectory.emplace(directory, found);
    return found;
}

// Leaves both maps empty, so the destructor's call does nothing more unless a later transfer
// opened an archive again.
void RunArchives::finish() {
    for (auto& [directory, archive] : m_archives) archive->finish();
    m_archives.clear();
    m_importOfDirectory.clear();
}

}  // namespace pagoro
