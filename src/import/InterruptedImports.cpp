#include "import/InterruptedImports.h"

#include <filesystem>

#include "import/AddressBook.h"
#include "import/QueueRecord.h"
#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"

namespace pagoro {

namespace {

// Real directories only: a link could lead anywhere.
std::vector<std::string> directoriesIn(const std::string& directory) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const auto status = it->symlink_status(error);
        if (error || !std::filesystem::is_directory(status)) continue;
        const std::string name = it->path().filename().string();
        if (name == "cache" || name.starts_with(".")) continue;
        found.push_back(it->path().string() + "/");
    }
    return found;
}

}  // namespace

InterruptedImports InterruptedImports::find(const std::string& downloadDir) {
    InterruptedImports result;
    std::vector<std::string> candidates;
    for (const std::string& directory : directoriesIn(downloadDir)) {
        if (sizeOfFile(directory + std::string(AddressBookName)) >= 0) {
            candidates.push_back(directory);
            continue;
        }
        // A date directory holds the day's imports.
        for (const std::string& inner : directoriesIn(directory))
            if (sizeOfFile(inner + std::string(AddressBookName)) >= 0) candidates.push_back(inner);
    }
    for (const std::string& directory : candidates) {
        const std::string path = directory + std::string(AddressBookName);
        // A book whose run ended is not read at all.
        if (!bookLeftRunning(path)) continue;
        const auto content = readWholeFile(path);
        // A damaged book is refused when its import is worked on again.
        auto entries = content ? readBook(*content) : std::nullopt;
        if (!entries) continue;
        Book book{path, {}};
        // An import moved since: its lines fetch into where it is now.
        rebaseBookLines(*entries, directory);
        for (BookEntry& entry : *entries) {
            if (entry.state != BookEntry::State::Queued) continue;
            if (!entry.line.empty()) {
                const std::string target = readQueueRecord(entry.line).savePath;
                // Only lines into their own import directory; a file already there arrived.
                if (target.starts_with(directory) && target.back() != '/' && sizeOfFile(target) < 0)
                    result.m_lines.push_back(entry.line);
            }
            entry.state = BookEntry::State::Failed;
        }
        std::vector<const BookEntry*> all;
        for (const BookEntry& entry : *entries) all.push_back(&entry);
        book.content = bookContent(all, false);
        result.m_books.push_back(std::move(book));
    }
    return result;
}

void InterruptedImports::taken() {
    for (const Book& book : m_books) replaceFileAtomically(book.path, book.content, nullptr);
    m_books.clear();
}

}  // namespace pagoro
