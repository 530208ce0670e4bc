#include "engine/DownloadCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "config/ConfigSettings.h"
#include "engine/EngineTexts.h"
#include "import/LocalNaming.h"
#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/DateTimeText.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/RealDirectory.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view ListFileName = "files.lst";
constexpr std::string_view DefaultName = "document.htm";

std::string fieldOf(std::string_view line, int index) {
    return getField(line, ";", "\"", index);
}

// Names come from addresses and from a file the user can edit; only a plain name inside the cache
// directory is ever joined to it, and the list file itself is never handed out as a copy.
bool isUsableCacheName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name != ListFileName &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// A line of the list cannot hold these in its address field and still read back as the same address.
bool fitsIntoListLine(std::string_view address) {
    return address.find_first_of(std::string_view("\"\r\n\0", 4)) == std::string_view::npos;
}

std::string buildLine(std::string_view date, std::string_view address, std::string_view name) {
    std::string line = "\"";
    line.append(date).append("\";\"").append(address).append("\";\"").append(name).append("\"");
    return line;
}

// Anything of that name, a dangling link included, blocks the name for a new copy.
bool somethingExists(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && status.type() != fs::file_type::not_found;
}

bool writeWholeFile(const std::string& path, std::string_view data) {
    if (!usableInside(path)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    return !out.fail();
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) lines.emplace_back(text.substr(start, stop - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

}  // namespace

DownloadCache::DownloadCache(std::string downloadDir, const ConfigSettings& settings)
    : m_downloadDir(std::move(downloadDir)), m_settings(settings) {
    if (!m_downloadDir.empty() && m_downloadDir.back() != '/') m_downloadDir += '/';
}

std::string DownloadCache::cacheDir() const {
    return m_downloadDir + "cache/";
}

std::string DownloadCache::cachePath(std::string_view name) const {
    return cacheDir().append(name);
}

DownloadCache::Entry::Entry(std::string text, std::string_view address, std::string_view name)
    : line(std::move(text)) {
    // The fields stand in the line as they are unless it was written by other means.
    const std::size_t a = line.find(address);
    const std::size_t n = a == std::string::npos ? std::string::npos : line.find(name, a + address.size());
    if (n == std::string::npos || line.size() > std::numeric_limits<std::uint32_t>::max()) {
        own = std::make_unique<std::string[]>(2);
        own[0] = address;
        own[1] = name;
        return;
    }
    addressAt = static_cast<std::uint32_t>(a);
    addressSize = static_cast<std::uint32_t>(address.size());
    nameAt = static_cast<std::uint32_t>(n);
    nameSize = static_cast<std::uint32_t>(name.size());
}

std::unique_ptr<DownloadCache::WaitingCopy> DownloadCache::waitingCopyOf(const std::string& savedFile,
                                                                         const struct stat& status) const {
    auto waiting = std::make_unique<WaitingCopy>();
    waiting->belowDownloadDir = !m_downloadDir.empty() && savedFile.starts_with(m_downloadDir);
    waiting->source = waiting->belowDownloadDir ? savedFile.substr(m_downloadDir.size()) : savedFile;
    waiting->device = status.st_dev;
    waiting->inode = status.st_ino;
    return waiting;
}

std::vector<std::string> DownloadCache::CacheList() const {
    std::vector<std::string> lines;
    lines.reserve(m_entries.size());
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) lines.push_back(entry->line);
    return lines;
}

void DownloadCache::load() {
    const std::optional<std::string> content = readWholeFile(cachePath(std::string(ListFileName)));
    if (!content) return;
    std::vector<std::string> lines = splitLines(*content);
    m_entries.clear();
    m_entries.reserve(lines.size());
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::string address = fieldOf(*line, 1);
        const std::string name = fieldOf(*line, 2);
        m_entries.emplace_back(std::move(*line), address, name);
    }
    rebuildIndexes();
}

void DownloadCache::addEntry(std::string line, std::string_view address, std::string_view name) {
    // Growing moves the lines, and the views of the short ones with them.
    const bool moves = m_entries.size() == m_entries.capacity();
    m_entries.emplace_back(std::move(line), address, name);
    if (moves) {
        rebuildIndexes();
        return;
    }
    const Entry& entry = m_entries.back();
    m_newestByAddress.insert_or_assign(entry.address(), m_entries.size() - 1);
    ++m_nameCount[entry.name()];
}

void DownloadCache::rebuildIndexes() {
    m_newestByAddress.clear();
    m_nameCount.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_newestByAddress.insert_or_assign(m_entries[i].address(), i);
        ++m_nameCount[m_entries[i].name()];
    }
}

std::ptrdiff_t DownloadCache::findEntry(std::string_view address) const {
    const auto found = m_newestByAddress.find(address);
    return found == m_newestByAddress.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

// A copy whose file was deleted by hand still holds its name in the list until the close; a new
// copy taking that name would later be handed out for the old address.
bool DownloadCache::isNamedByOtherEntry(std::string_view name, std::string_view address) const {
    const auto named = m_nameCount.find(name);
    if (named == m_nameCount.end()) return false;
    const std::ptrdiff_t own = findEntry(address);
    const bool ownHasIt = own >= 0 && m_entries[static_cast<std::size_t>(own)].name() == name;
    return named->second > (ownHasIt ? 1u : 0u);
}

bool DownloadCache::hasUsableCopy(std::string_view name) const {
    return isUsableCacheName(name) && sizeOfFile(cachePath(name)) >= 0;
}

bool DownloadCache::makeWaitingCopy(std::size_t index) const {
    const Entry& entry = m_entries[index];
    if (!entry.waiting) return true;
    const std::unique_ptr<WaitingCopy> waiting = std::move(entry.waiting);
    const std::string source = waiting->belowDownloadDir ? m_downloadDir + waiting->source : waiting->source;
    struct stat status {};
    // A file renamed over the saved one since is another file: its copy would not be the one listed.
    if (::stat(source.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_dev != waiting->device ||
        status.st_ino != waiting->inode)
        return false;
    return isUsableCacheName(entry.name()) && placeSecondCopy(source, cachePath(entry.name()));
}

void DownloadCache::copyWhenNeeded(std::string_view address, const std::string& savedFile) {
    const std::ptrdiff_t index = findEntry(address);
    struct stat status {};
    if (index < 0 || ::stat(savedFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    m_entries[static_cast<std::size_t>(index)].waiting = waitingCopyOf(savedFile, status);
}

bool DownloadCache::storeFileInCacheWhenNeeded(std::string_view address, const std::string& savedFile,
                                               Dialogs* dialogs, char languageFlag) {
    if (!m_settings.boolean(Setting::Cache)) return false;
    struct stat status {};
    if (::stat(savedFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return false;
    if (store(address, dialogs, languageFlag, [](const std::string&) { return true; }))
        m_entries.back().waiting = waitingCopyOf(savedFile, status);
    return true;
}

bool DownloadCache::storeInCache(std::string_view address, std::string_view data, Dialogs* dialogs,
                                 char languageFlag) {
    if (!m_settings.boolean(Setting::Cache) || data.empty()) return false;
    store(address, dialogs, languageFlag, [data](const std::string& path) { return writeWholeFile(path, data); });
    return true;
}

bool DownloadCache::storeFileInCache(std::string_view address, const std::string& sourceFile, Dialogs* dialogs,
                                     char languageFlag) {
    if (!m_settings.boolean(Setting::Cache)) return false;
    // The file was just saved by this run: one look at its size will do (sizeOfFile also opens it
    // to see that it is readable, which cost a tenth of a mirror's time with a thousand files).
    struct stat status {};
    if (::stat(sourceFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return false;
    store(address, dialogs, languageFlag,
          [&sourceFile](const std::string& path) { return placeSecondCopy(sourceFile, path); });
    return true;
}

std::optional<std::string> DownloadCache::reserveFileCopy(std::string_view address, Dialogs* dialogs,
                                                          char languageFlag) {
    if (!m_settings.boolean(Setting::Cache)) return std::nullopt;
    std::optional<std::string> reserved;
    store(address, dialogs, languageFlag, [&reserved](const std::string& path) {
        reserved = path;
        return true;
    });
    return reserved;
}

bool DownloadCache::store(std::string_view address, Dialogs* dialogs, char languageFlag,
                          const std::function<bool(const std::string& path)>& writeCopy) {
    if (!fitsIntoListLine(address)) return false;

    std::string name = safeLocalName(getURLFilename(address, ""), DefaultName);
    while (somethingExists(cachePath(name)) || isNamedByOtherEntry(name, address) || name == ListFileName) {
        name = nextNumberedName(name);
    }

    const std::ptrdiff_t old = findEntry(address);
    bool replacing = false;
    if (old >= 0) {
        const std::string oldName(m_entries[static_cast<std::size_t>(old)].name());
        if (isUsableCacheName(oldName)) {
            name = oldName;  // the old copy is replaced
            replacing = true;
        }
        m_entries.erase(m_entries.begin() + old);
        rebuildIndexes();
    }

    // The directory is looked at before the first copy and again only when a copy fails (it may
    // have been removed meanwhile). An old copy goes first: it may be a link to a saved file, which
    // writing through it would change. (Any other name was chosen free.)
    const std::string path = cachePath(name);
    if (replacing) removeInside(path);
    if (!m_cacheDirSeen || !writeCopy(path)) {
        const std::string dir = cacheDir();
        std::error_code error;
        if (!fs::is_directory(dir, error)) {
            const bool created = dialogs != nullptr ? forcedirectoriesPLUS(m_downloadDir + "cache", *dialogs,
                                                                           languageFlag, nullptr)
                                                    : forceDirectories(dir);
            if (!created) return false;
        }
        m_cacheDirSeen = true;
        if (!writeCopy(path)) return false;
    }
    // The text shows the local time: its fields tell the second apart without another time zone
    // look-up (each costs a look at the system's zone file).
    const QDateTime now = currentDateTime();
    const qint64 localSecond = now.date().toJulianDay() * 86400 + now.time().msecsSinceStartOfDay() / 1000;
    if (localSecond != m_dateSecond) {
        m_dateSecond = localSecond;
        m_dateText = formatShortDateTime(now);
    }
    addEntry(buildLine(m_dateText, address, name), address, name);
    return true;
}

void DownloadCache::lookupCache(std::string_view address, std::string& modifiedMode,
                                std::string& cacheFile) const {
    if (!m_settings.boolean(Setting::Cache)) return;
    cacheFile.clear();
    modifiedMode.assign(1, '0');  // not = "0": g++ 12 warns falsely (-Wrestrict) on that form
    const std::ptrdiff_t index = findEntry(address);
    if (index < 0) return;
    const std::string& line = m_entries[static_cast<std::size_t>(index)].line;
    const std::string_view name = m_entries[static_cast<std::size_t>(index)].name();
    makeWaitingCopy(static_cast<std::size_t>(index));
    if (!hasUsableCopy(name)) return;  // stays in the list until the close
    modifiedMode = fieldOf(line, 0);
    cacheFile = name;
}

bool DownloadCache::copyCacheAnswer(std::string_view cacheFile, const std::string& target) const {
    const std::string name(cacheFile);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].waiting && m_entries[i].name() == name) makeWaitingCopy(i);
    if (!hasUsableCopy(name) || target.empty()) return false;
    const std::string targetDir = directoryPart(target);
    if (!targetDir.empty() && !forceDirectories(targetDir)) return false;
    return placeSecondCopy(cachePath(name), target);
}

// Only what the list named goes, and only as a regular file of the real cache directory: a
// directory, a link or a file no entry names is not known to be one of the cache's copies.
void DownloadCache::deleteDroppedCopies(const RealDirectory& dir, const std::vector<std::string>& names,
                                        Dialogs* dialogs, char languageFlag) const {
    if (names.empty()) return;
    if (dialogs != nullptr) dialogs->ShowProgress(pick(texts::engine::CleaningCache, languageFlag), 2, languageFlag);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (isUsableCacheName(names[i]) && !m_nameCount.count(names[i])) dir.removeRegularFile(names[i]);
        if (dialogs != nullptr) dialogs->SetProgress(static_cast<int>((i + 1) * 100 / names.size()));
    }
    if (dialogs != nullptr) dialogs->HideProgress();
}

bool DownloadCache::cleanUpAtClose(Dialogs* dialogs, char languageFlag, std::string* error) {
    if (m_entries.empty()) return true;
    forceDirectories(cacheDir());

    // Deleting happens only in the cache directory itself, never where a link in its place leads
    // (even elsewhere in the download directory, where it would find the user's saved files).
    const std::optional<RealDirectory> dir = RealDirectory::open(cacheDir());
    const std::string cacheLink = m_downloadDir + "cache";
    std::error_code linkError;
    if (!dir && fs::is_symlink(cacheLink, linkError) && linkLeadingOut(cacheLink).empty() && dialogs != nullptr)
        dialogs->ShowMessageDialog(pick(texts::engine::CacheDirectoryIsLink, languageFlag, {cacheLink}),
                                   MessageKind::Warning, languageFlag, mbOK);

    // The oldest go first, down to the newest MaxEntriesAtClose.
    const std::size_t dropped = m_entries.size() > MaxEntriesAtClose ? m_entries.size() - MaxEntriesAtClose : 0;
    // A copy still waiting for its use was never written: there is nothing of it to delete.
    std::vector<std::string> droppedNames;
    for (std::size_t i = 0; i < dropped; ++i)
        if (!m_entries[i].waiting) droppedNames.emplace_back(m_entries[i].name());
    m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(dropped));
    for (std::size_t i = 0; i < m_entries.size(); ++i) makeWaitingCopy(i);
    std::erase_if(m_entries, [this](const Entry& entry) { return !hasUsableCopy(entry.name()); });
    rebuildIndexes();
    if (dir) deleteDroppedCopies(*dir, droppedNames, dialogs, languageFlag);

    std::string content;
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) content.append(entry->line).append("\r\n");
    return replaceFileAtomically(cachePath(std::string(ListFileName)), content, error);
}

}  // namespace pagoro
