#include "archive/RunArchives.h"

#include "config/ConfigSettings.h"
#include "import/PagoroShortcut.h"

namespace pagoro {

std::string importDirectoryOf(const std::string& path) {
    std::string directory = path.substr(0, path.rfind('/') + 1);
    while (directory.size() > 1) {
        if (!readImportAddress(directory).empty()) return directory;
        directory.pop_back();
        directory.resize(directory.rfind('/') + 1);
    }
    return {};
}

RunArchives::RunArchives(const ConfigSettings& settings) : m_settings(settings) {}

RunArchives::~RunArchives() { finish(); }

std::unique_ptr<WireSink> RunArchives::recorderFor(const std::string& targetPath, const std::string& url) {
    ImportArchive* archive = archiveOf(targetPath);
    return archive ? archive->recorder(url) : nullptr;
}

void RunArchives::storeResource(const std::string& path, const std::string& url, const std::string& ipAddress) {
    if (ImportArchive* archive = archiveOf(path)) archive->storeResource(url, path, ipAddress);
}

void RunArchives::storeConversion(const std::string& path, const std::string& url, const std::string& document) {
    if (ImportArchive* archive = archiveOf(path)) archive->storeConversion(url, document);
}

ImportArchive* RunArchives::archiveOf(const std::string& targetPath) {
    const int mode = m_settings.integer(Setting::ArchiveCopy);
    if (mode <= 0) return nullptr;
    // Many files share a directory: its import is looked up once per run.
    const std::string directory = targetPath.substr(0, targetPath.rfind('/') + 1);
    auto known = m_importOfDirectory.find(directory);
    if (known == m_importOfDirectory.end())
        known = m_importOfDirectory.emplace(directory, importDirectoryOf(targetPath)).first;
    const std::string& importDir = known->second;
    if (importDir.empty()) return nullptr;
    auto& archive = m_archives[importDir];
    if (!archive) {
        ArchiveOptions options;
        options.mode = mode;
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

void RunArchives::finish() {
    for (auto& [directory, archive] : m_archives) archive->finish();
    m_archives.clear();
    m_importOfDirectory.clear();
}

}  // namespace pagoro
