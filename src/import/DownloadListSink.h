#pragma once
// Where the page saving and the imports put the download-list lines they produce. The download
// engine implements it with its DownloadQueue and TodoList (and counts what arrives); tests
// implement it with plain lists.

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
};

}  // namespace pagoro
