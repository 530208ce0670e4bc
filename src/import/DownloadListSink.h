#pragma once
// Where the page saving and the imports put the download-list lines they produce. The download
// engine implements it with its DownloadQueue and TodoList (and counts what arrives); tests
// implement it with plain lists.

#include <cstdint>
#include <string>

namespace pagoro {

class DownloadListSink {
public:
    virtual ~DownloadListSink() = default;
    // Pages go to the front so they are fetched before the files queued for them;
    // later = the to-do list instead of the download list.
    virtual void insertAtTop(std::string line, bool later) = 0;
    // Plain files go to the end.
    virtual void append(std::string line, bool later) = 0;
    // Let queued records start.
    virtual void loadlist() = 0;
    virtual void updatetitle() = 0;
    // A local file that a local page links was copied by the import itself, or could not be (no
    // such regular file); it never enters the list but counts as a finished transfer.
    virtual void localCopyEnded(const std::string& address, const std::string& path, bool copied) {}
    // A page larger than the scan limit (largestScannedPage) was saved at path as it is, without
    // its links being scanned; size in bytes.
    virtual void pageNotScanned(const std::string& path, std::int64_t size) {}
    // A whole-site import saved its first page (at pagePath, from startAddress): the server's
    // sitemaps may name pages of the site that no page links (see addSitemapPages).
    virtual void sitemapsWanted(const std::string& startAddress, const std::string& pagePath) {}
};

}  // namespace pagoro
