#pragma once
// The cache: a second copy of every file the engine saves itself (pictures and other non-page
// files), kept in DownloadDir + "cache/" and indexed by address in CacheList, so that a later
// request for the same address can ask the server with If-Modified-Since and be answered from the
// copy when nothing changed. Only the user-interface thread uses it.
//
// CacheList holds one line per copy, newest first, in the form of "files.lst":
//     "date-time";"address";"file name"
// The date-time is the moment the copy was stored, in the user's short date and long time form
// (formatShortDateTime), which is also the form of the modified mode a lookup hands back.
//
// A file name always stays inside the cache directory: a name that is empty, "." or "..", holds "/"
// or a NUL byte, or is "files.lst" itself is never used, whether it came from an address or from a
// files.lst that was edited by hand; such an entry is treated as having no usable copy.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QtGlobal>

#include <sys/stat.h>
#include <sys/types.h>

namespace pagoro {

class ConfigSettings;
class Dialogs;
class RealDirectory;

class DownloadCache {
public:
    // The download directory ends with "/". The Cache setting is read from the settings at every call.
    DownloadCache(std::string downloadDir, const ConfigSettings& settings);

    const std::string& downloadDir() const { return m_downloadDir; }
    // DownloadDir + "cache/".
    std::string cacheDir() const;
    // The entries, newest first.
    std::vector<std::string> CacheList() const;

    // Replaces the entries by the lines of "files.lst" when that file exists (LF, CR LF or CR;
    // empty lines are skipped).
    void load();

    // Keeps a copy of the data for the address. False when the cache is off or the data is empty;
    // true otherwise, also when the copy could not be written (the address then has no entry).
    // A failure to create the cache directory is shown through the dialogs when given.
    bool storeInCache(std::string_view address, std::string_view data, Dialogs* dialogs, char languageFlag);
    // The same for data held in a file (a saved file or a large body): the copy shares the file's
    // blocks or the file itself where the file system allows (placeSecondCopy), so it costs next
    // to nothing; the file must be replaced by renaming, never written in place, afterwards.
    bool storeFileInCache(std::string_view address, const std::string& sourceFile, Dialogs* dialogs,
                          char languageFlag);
    // As storeFileInCache, but the copy itself is left to the caller: the copy is named and listed
    // now, and the path it must be written to (with placeSecondCopy, on any thread) is returned;
    // none when the cache is off or the address is not stored. A copy not written is missing from
    // the cache as one deleted by hand is.
    std::optional<std::string> reserveFileCopy(std::string_view address, Dialogs* dialogs, char languageFlag);
    // The copy reserved last for the address is made from the saved file only when it is needed:
    // when the address is looked up or answered from the cache, and at the close for the copies
    // kept. Only the newest MaxEntriesAtClose copies outlive the run, so a mirror of thousands of
    // files writes (and deletes) a copy of each no more. The file must still be the one saved
    // (the same file, not one renamed over it since); otherwise the entry has no copy, as one
    // deleted by hand.
    void copyWhenNeeded(std::string_view address, const std::string& savedFile);
    // As storeFileInCache, with the copy made when needed.
    bool storeFileInCacheWhenNeeded(std::string_view address, const std::string& savedFile, Dialogs* dialogs,
                                    char languageFlag);

    // With the cache off both values stay as they are. Otherwise the mode becomes the entry's date
    // text and the file its name when the address has a copy on disk, else "0" and empty.
    void lookupCache(std::string_view address, std::string& modifiedMode, std::string& cacheFile) const;

    // The cache answer: copies the cached file to the target (placeSecondCopy), creating the
    // target's directory and replacing an existing target. False when the name is not usable or
    // copying failed.
    bool copyCacheAnswer(std::string_view cacheFile, const std::string& target) const;

    // The housekeeping at program close, done only when there are entries: keeps the 100 newest
    // (the files of the others are deleted, with a progress box when dialogs are given), drops
    // entries whose file is missing, and replaces "files.lst" atomically. Only regular files that
    // the list named are deleted, and only in the cache directory itself: a file no entry names
    // stays, and a "cache" that is a symbolic link is never cleaned. False, with the reason in *error
    // when given, when "files.lst" could not be written; the old file then stays whole.
    bool cleanUpAtClose(Dialogs* dialogs, char languageFlag, std::string* error = nullptr);

    static constexpr std::size_t MaxEntriesAtClose = 100;

private:
    // The common part of storing: names the copy and lists it when writeCopy(path) succeeded.
    // True when the address was listed.
    bool store(std::string_view address, Dialogs* dialogs, char languageFlag,
               const std::function<bool(const std::string& path)>& writeCopy);
    // Position (in m_entries) of the newest entry for the address, or -1.
    std::ptrdiff_t findEntry(std::string_view address) const;
    bool isNamedByOtherEntry(std::string_view name, std::string_view address) const;
    void addEntry(std::string line, std::string_view address, std::string_view name);
    void rebuildIndexes();
    std::string cachePath(std::string_view name) const;
    bool hasUsableCopy(std::string_view name) const;
    // Writes the copy of an entry whose copy waits for its use; false when it cannot be made.
    bool makeWaitingCopy(std::size_t index) const;
    void deleteDroppedCopies(const RealDirectory& dir, const std::vector<std::string>& names, Dialogs* dialogs,
                             char languageFlag) const;

    std::string m_downloadDir;
    const ConfigSettings& m_settings;
    // The lines oldest first, so a new copy is added at the end; with the address and file name of
    // each read once and indexed: a run stores and looks up thousands, a mirror tens of thousands.
    // The address and the name are views of the line's own text (the indexes view them too), so a
    // mirror holds each once; a line that writes them otherwise (a hand-edited list) keeps them
    // beside it. The indexes are built again whenever the lines move (the vector grows, or lines
    // are removed).
    // A copy made when needed waits with the saved file it comes from (relative to the download
    // directory when it lies below it) and that file's identity.
    struct WaitingCopy {
        std::string source;
        bool belowDownloadDir = false;
        dev_t device = 0;
        ino_t inode = 0;
    };
    struct Entry {
        std::string line;
        std::uint32_t addressAt = 0, addressSize = 0, nameAt = 0, nameSize = 0;
        std::unique_ptr<std::string[]> own;  // address and name, when the line does not hold them as they are
        mutable std::unique_ptr<WaitingCopy> waiting;  // none once the copy is written (or was)

        Entry(std::string line, std::string_view address, std::string_view name);
        std::string_view address() const {
            return own ? std::string_view(own[0]) : std::string_view(line).substr(addressAt, addressSize);
        }
        std::string_view name() const {
            return own ? std::string_view(own[1]) : std::string_view(line).substr(nameAt, nameSize);
        }
    };
    std::unique_ptr<WaitingCopy> waitingCopyOf(const std::string& savedFile, const struct stat& status) const;
    std::vector<Entry> m_entries;
    std::unordered_map<std::string_view, std::size_t> m_newestByAddress;
    std::unordered_map<std::string_view, std::size_t> m_nameCount;
    // The date text of the last copy stored and its local second: copies come many per second.
    qint64 m_dateSecond = -1;
    bool m_cacheDirSeen = false;  // the cache directory was there for an earlier copy
    std::string m_dateText;
};

}  // namespace pagoro
