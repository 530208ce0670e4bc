#include "import/InterruptedImports.h"

#include <filesystem>
#include <unordered_map>

#include "import/AddressBook.h"
#include "import/AddressRewriter.h"
#include "import/ImportCopies.h"
#include "import/QueueRecord.h"
#include "import/SavedFile.h"
#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "text/StringHelpers.h"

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

bool isWebAddress(std::string_view text) {
    return startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://") ||
           startsWithNoCase(text, "ftp://");
}

// The after-crawl pass the killed run never made, from its book: every page and stylesheet of the
// import that is there points at the copies that are there (an address or a placeholder page of
// one leads to it) and at the address of every copy that is not. A file under its real name is
// always whole (its bytes waited in its partial file), so a copy is there when its file is, even
// when the kill came before the book said it was saved.
void pointPagesAtCopies(const std::string& directory, const std::vector<BookEntry>& entries) {
    // By address the entries whose copy is there; by local name (the copy's, or its placeholder
    // page's) every entry, and whether the text names its copy.
    struct Named {
        const BookEntry* entry;
        bool copy;
    };
    std::unordered_map<std::string, const BookEntry*> byAddress;
    std::unordered_map<std::string, Named> byLocal;
    std::unordered_map<const BookEntry*, bool> there;
    std::vector<const BookEntry*> scanned;
    for (const BookEntry& entry : entries) {
        const bool copyThere = !entry.localName.empty() && sizeOfFile(directory + entry.localName) >= 0;
        there.emplace(&entry, copyThere);
        if (copyThere) byAddress.emplace(entry.address, &entry);
        if (!entry.localName.empty()) byLocal.emplace(directory + entry.localName, Named{&entry, true});
        if (!entry.placeholder.empty()) byLocal.emplace(directory + entry.placeholder, Named{&entry, false});
        if (copyThere && entry.kind != BookEntry::Kind::File) scanned.push_back(&entry);
    }
    for (const BookEntry* file : scanned) {
        const std::string path = directory + file->localName;
        const std::string fileDirectory = withTrailingSlash(directoryPart(path));
        const AddressLookup lookup = [&](const std::string& written) -> std::optional<std::string> {
            const std::string text = trim(written);
            if (isWebAddress(text)) {
                const auto hit = byAddress.find(text);
                if (hit == byAddress.end()) return std::nullopt;
                return relativePath(fileDirectory, directory + hit->second->localName);
            }
            if (text.empty() || text.find(':') != std::string::npos || text.front() == '/')
                return std::nullopt;
            const std::string local = std::filesystem::path(fileDirectory + text.substr(0, text.find('?')))
                                          .lexically_normal()
                                          .generic_string();
            const auto hit = byLocal.find(local);
            if (hit == byLocal.end()) return std::nullopt;
            const BookEntry& entry = *hit->second.entry;
            if (there.at(&entry)) {
                if (hit->second.copy) return std::nullopt;
                return relativePath(fileDirectory,
                                    directory + entry.localName);  // a placeholder of a saved address
            }
            // A placeholder page stays while it is there; a copy that never arrived leads to the original.
            if (!hit->second.copy && sizeOfFile(local) >= 0) return std::nullopt;
            return entry.address;
        };
        const auto content = MappedFile::open(path);
        if (!content) continue;
        if (file->kind == BookEntry::Kind::Stylesheet) {
            const std::string rewritten = rewriteStylesheetAddresses(content->view(), lookup);
            if (rewritten != content->view()) writeSavedFile(path, rewritten);
            continue;
        }
        SavedFileWriter writer(path);
        if (rewritePageAddresses(
                content->view(), lookup, [&](std::string_view piece) { writer.append(piece); },
                [&] { content->release(); }))
            writer.commit();
    }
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
        Book book{path, {}, directory, {}};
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
        book.entries = std::move(*entries);
        result.m_books.push_back(std::move(book));
    }
    return result;
}

void InterruptedImports::taken() {
    for (const Book& book : m_books) {
        pointPagesAtCopies(book.directory, book.entries);
        replaceFileAtomically(book.path, book.content, nullptr);
    }
    m_books.clear();
}

}  // namespace pagoro
