#include "import/ImportCopies.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <limits>
#include <unordered_set>

#include "import/AddressBook.h"
#include "import/AddressRewriter.h"
#include "import/QueueRecord.h"
#include "import/SavedFile.h"
#include "import/StoredLogin.h"
#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

// What a running import knows of its book: an entry per address number (an empty address: none
// for that number), and which entries changed since the last batch was written.
struct ImportBook {
    std::string file;
    std::vector<BookEntry> entries;
    std::vector<char> dirty;
    std::vector<std::uint32_t> changed;
    std::vector<char> savedBefore;  // saved by an earlier run, its file there when the book was read
    std::unordered_map<std::string, std::uint32_t> bySavedPath;
    bool fromDisk = false;  // an earlier run left it
    bool rewrite = false;   // damaged or cut on disk: the next write replaces it whole
    bool repeated = false;  // its lines were handed out for a repeat
    bool everChanged = false;
    bool markedRunning = false;  // this run has written the book with the running header
    std::chrono::steady_clock::time_point lastWrite = std::chrono::steady_clock::now();
};

// Changed entries wait for a batch of this many, or this long.
constexpr std::size_t BookBatch = 256;
constexpr auto BookBatchTime = std::chrono::seconds(1);
// A copy this large has its saved record written at once: after a kill the next run asks only
// whether it changed, instead of fetching it whole again.
constexpr std::int64_t LargeCopyBytes = 1024 * 1024;

}  // namespace

class ImportCopies::Import {
public:
    std::unique_ptr<ImportBook> book;
    std::string root;  // ends in "/"
    static constexpr int NoLevel = std::numeric_limits<int>::min();
    struct Copy {
        std::string plannedPath;  // set through setPlannedPath
        bool saved = false;
        // Link levels left; NoLevel for a file that is not followed.
        int level = NoLevel;
        // Where it was saved: nearly always the planned path, which is then not held twice.
        const std::string& path() const { return savedAtPlanned ? plannedPath : savedElsewhere; }
        void setPath(const std::string& path) {
            savedAtPlanned = !plannedPath.empty() && path == plannedPath;
            savedElsewhere = savedAtPlanned ? std::string() : path;
        }
        void setPlannedPath(const std::string& path) {
            if (savedAtPlanned) {
                savedElsewhere = plannedPath;
                savedAtPlanned = false;
            }
            plannedPath = path;
        }

    private:
        std::string savedElsewhere;
        bool savedAtPlanned = false;
    };
    // Addresses are kept once (the index holds views of them, which a deque never moves); files
    // name them by number, so a site of many pages with many links each costs a few bytes per link.
    std::deque<std::string> addresses;
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    std::vector<Copy> copies;  // per address number
    // The copies by the hash of their planned path (the path itself is the copy's).
    std::unordered_multimap<std::size_t, std::uint32_t> byPlannedPathHash;
    std::optional<std::uint32_t> plannedAt(const std::string& path) const {
        const auto [from, to] = byPlannedPathHash.equal_range(std::hash<std::string>{}(path));
        for (auto it = from; it != to; ++it)
            if (copies[it->second].plannedPath == path) return it->second;
        return std::nullopt;
    }
    // The first copy planned at a path keeps it.
    void indexPlanned(std::uint32_t n) {
        const std::string& path = copies[n].plannedPath;
        if (!plannedAt(path)) byPlannedPathHash.emplace(std::hash<std::string>{}(path), n);
    }
    struct FileLink {
        std::uint32_t address;
        LinkKind kind;
        std::uint32_t placeholderText;  // index into placeholderTexts
    };
    struct WrittenFile {
        std::string path;
        bool stylesheet;
        std::vector<FileLink> links;
    };
    std::vector<WrittenFile> files;
    // The files by the hash of their path (a site of many pages would hold every path twice).
    std::unordered_multimap<std::size_t, std::uint32_t> filesByPathHash;
    WrittenFile* file(const std::string& path) {
        const auto [from, to] = filesByPathHash.equal_range(std::hash<std::string>{}(path));
        for (auto it = from; it != to; ++it)
            if (files[it->second].path == path) return &files[it->second];
        return nullptr;
    }
    // The names written in pages for placeholders, each kept once: a page links to one address
    // many times with the same name.
    std::deque<std::string> placeholderTexts;
    std::unordered_map<std::string_view, std::uint32_t> placeholderTextNumbers;
    // Every placeholder page written (path, address); the first one per address is the one
    // later links point at.
    std::vector<std::pair<std::string, std::uint32_t>> placeholders;
    std::unordered_map<std::uint32_t, std::uint32_t> firstPlaceholder;
    // Routes that Route links name, by the address of their page.
    std::unordered_map<std::string, std::vector<std::string>> linkedRoutes;

    // Each new address also gets an empty entry in copies, so one number indexes both. That can
    // move the elements of copies: a Copy reference taken before a call must not be used after it.
    std::uint32_t number(const std::string& address) {
        if (const auto found = numbers.find(address); found != numbers.end()) return found->second;
        const auto n = static_cast<std::uint32_t>(addresses.size());
        addresses.push_back(address);
        copies.emplace_back();
        // The key must view the stored string, as the parameter may be gone after the call.
        numbers.emplace(addresses.back(), n);
        return n;
    }
    std::uint32_t placeholderText(const std::string& text) {
        if (const auto found = placeholderTextNumbers.find(text); found != placeholderTextNumbers.end())
            return found->second;
        const auto n = static_cast<std::uint32_t>(placeholderTexts.size());
        placeholderTexts.push_back(text);
        placeholderTextNumbers.emplace(placeholderTexts.back(), n);
        return n;
    }
    // An address may have a number just because a page links to it. The empty planned path tells
    // that no copy was queued or saved, and counts as none.
    const Copy* copy(const std::string& address) const {
        const auto found = numbers.find(address);
        if (found == numbers.end() || copies[found->second].plannedPath.empty()) return nullptr;
        return &copies[found->second];
    }
};

namespace {

// The page part and the route of a view's address ("http://h/docs.html#/api").
std::pair<std::string, std::string> pageAndRoute(const std::string& address) {
    const std::size_t hash = address.find('#');
    if (hash == std::string::npos) return {address, {}};
    return {address.substr(0, hash), address.substr(hash + 1)};
}

// The text a Route link was written as (the page's planned copy with the route as fragment), or
// nothing when the page has no copy.
std::optional<std::string> routeLinkText(const ImportCopies::Import& import, const std::string& directory,
                                         const std::string& address) {
    const auto [page, route] = pageAndRoute(address);
    const ImportCopies::Import::Copy* copy = import.copy(page);
    if (!copy || route.empty()) return std::nullopt;
    return relativePath(directory, copy->plannedPath) + "#" + route;
}

std::string inImport(const ImportCopies::Import& import, const std::string& path) {
    if (!path.starts_with(import.root) || path.size() == import.root.size()) return {};
    const std::string relative = path.substr(import.root.size());
    const std::string normal = std::filesystem::path(relative).lexically_normal().generic_string();
    if (normal != relative || normal.starts_with("../") || normal == "..") return {};
    return relative;
}

BookEntry& bookEntry(ImportCopies::Import& import, std::uint32_t n) {
    ImportBook& book = *import.book;
    if (book.entries.size() <= n) {
        book.entries.resize(import.addresses.size());
        book.dirty.resize(import.addresses.size(), 0);
        book.savedBefore.resize(import.addresses.size(), 0);
    }
    return book.entries[n];
}

void writeBookChanges(ImportCopies::Import& import) {
    ImportBook& book = *import.book;
    if (book.changed.empty()) return;
    bool written = false;
    // The run's first write marks the book as worked on, so the next start after a kill finds it.
    if (book.rewrite || (book.fromDisk && !book.markedRunning)) {
        std::vector<const BookEntry*> entries;
        for (const BookEntry& entry : book.entries)
            if (!entry.address.empty()) entries.push_back(&entry);
        written = writeBook(book.file, entries, true);
    } else {
        std::string records;
        for (const std::uint32_t n : book.changed) records += bookRecord(book.entries[n]);
        written = appendBookRecords(book.file, records);
        // A write that failed half way may have left a record cut: the next write replaces it all.
        if (!written) book.rewrite = true;
    }
    book.lastWrite = std::chrono::steady_clock::now();
    if (!written) return;
    book.rewrite = false;
    book.markedRunning = true;
    for (const std::uint32_t n : book.changed) book.dirty[n] = 0;
    book.changed.clear();
}

void bookChanged(ImportCopies::Import& import, std::uint32_t n) {
    ImportBook& book = *import.book;
    book.everChanged = true;
    if (!book.dirty[n]) {
        book.dirty[n] = 1;
        book.changed.push_back(n);
    }
    if (book.changed.size() >= BookBatch ||
        std::chrono::steady_clock::now() - book.lastWrite >= BookBatchTime)
        writeBookChanges(import);
}

// The book's entry of address n took a new state at path (its copy or its placeholder page).
void noteInBook(ImportCopies::Import& import, std::uint32_t n, BookEntry::State state,
                const std::string& path) {
    if (!import.book) return;
    const std::string local = inImport(import, path);
    if (local.empty()) return;
    BookEntry& entry = bookEntry(import, n);
    BookEntry before = entry;
    entry.address = import.addresses[n];
    if (state == BookEntry::State::Placeholder) {
        if (entry.placeholder.empty()) entry.placeholder = local;
        if (entry.state == BookEntry::State::Queued && entry.localName.empty()) entry.state = state;
    } else {
        entry.state = state;
        entry.localName = local;
        if (state == BookEntry::State::Saved) import.book->bySavedPath[path] = n;
    }
    if (!(entry == before)) bookChanged(import, n);
}

// The book keeps the level ImportCopies follows the address with, so the next run starts from it.
void levelInBook(ImportCopies::Import& import, std::uint32_t n) {
    const int level = import.copies[n].level;
    if (!import.book || level == ImportCopies::Import::NoLevel || level < 0) return;
    if (import.book->entries.size() <= n) return;
    BookEntry& entry = import.book->entries[n];
    if (entry.address.empty() || entry.level == level) return;
    entry.level = level;
    bookChanged(import, n);
}

// The entry whose copy is at path: saved there, else planned there.
std::optional<std::uint32_t> entryAt(const ImportCopies::Import& import, const std::string& path) {
    if (import.book)
        if (const auto found = import.book->bySavedPath.find(path); found != import.book->bySavedPath.end())
            return found->second;
    return import.plannedAt(path);
}

void noteWrittenInBook(ImportCopies::Import& import, const std::string& path, bool stylesheet) {
    if (!import.book) return;
    const auto n = entryAt(import, path);
    if (!n) return;
    BookEntry& entry = bookEntry(import, *n);
    if (entry.address.empty()) return;
    const BookEntry::Kind kind = stylesheet ? BookEntry::Kind::Stylesheet : BookEntry::Kind::Page;
    if (entry.kind == kind) return;
    entry.kind = kind;
    bookChanged(import, *n);
}

// What a page an earlier run saved may name: every copy and placeholder page of the import, by
// its path relative to the page (the book does not keep which links the page holds). None when
// the book knows no such page.
std::optional<std::unordered_map<std::string, std::string>> earlierPageAddresses(const ImportCopies::Import& import,
                                                                                 const std::string& path) {
    const ImportBook* book = import.book.get();
    if (!book) return std::nullopt;
    const auto found = book->bySavedPath.find(path);
    if (found == book->bySavedPath.end() || found->second >= book->savedBefore.size() ||
        !book->savedBefore[found->second] || book->entries[found->second].kind != BookEntry::Kind::Page)
        return std::nullopt;
    const std::string directory = withTrailingSlash(directoryPart(path));
    std::unordered_map<std::string, std::string> named;
    for (std::uint32_t n = 0; n < import.copies.size(); ++n) {
        const auto& copy = import.copies[n];
        if (!copy.plannedPath.empty()) named.emplace(relativePath(directory, copy.plannedPath), import.addresses[n]);
        if (copy.saved) named.emplace(relativePath(directory, copy.path()), import.addresses[n]);
    }
    for (const auto& [placeholder, n] : import.placeholders)
        named.emplace(relativePath(directory, placeholder), import.addresses[n]);
    return named;
}

bool isWebAddress(std::string_view text) {
    return startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://") ||
           startsWithNoCase(text, "ftp://");
}

// Pages and stylesheets an earlier run saved are not among the files this run wrote: what arrived
// now for addresses they link (an absolute address, a placeholder page, a copy planned under
// another name) is what they must point at.
void repointEarlierFiles(ImportCopies::Import& import) {
    if (!import.book || !import.book->fromDisk) return;
    ImportBook& book = *import.book;
    std::unordered_map<std::string, std::uint32_t> byAddress, byLocal;
    for (std::uint32_t n = 0; n < import.copies.size(); ++n) {
        const auto& copy = import.copies[n];
        if (!copy.saved || (n < book.savedBefore.size() && book.savedBefore[n])) continue;
        byAddress.emplace(import.addresses[n], n);
        if (!copy.plannedPath.empty() && copy.plannedPath != copy.path()) byLocal.emplace(copy.plannedPath, n);
        if (n < book.entries.size() && !book.entries[n].placeholder.empty())
            byLocal.emplace(import.root + book.entries[n].placeholder, n);
    }
    if (byAddress.empty()) return;
    for (const auto& [path, n] : import.placeholders)
        if (import.copies[n].saved) byLocal.emplace(path, n);
    std::unordered_set<std::string> written;
    for (const auto& file : import.files) written.insert(file.path);
    for (std::uint32_t n = 0; n < book.entries.size() && n < book.savedBefore.size(); ++n) {
        const BookEntry& entry = book.entries[n];
        if (!book.savedBefore[n] || entry.kind == BookEntry::Kind::File) continue;
        const std::string path = import.copies[n].path();
        if (written.contains(path)) continue;
        const std::string directory = withTrailingSlash(directoryPart(path));
        const AddressLookup lookup = [&](const std::string& address) -> std::optional<std::string> {
            const std::string text = trim(address);
            std::optional<std::uint32_t> found;
            if (isWebAddress(text)) {
                if (const auto hit = byAddress.find(text); hit != byAddress.end()) found = hit->second;
            } else if (!text.empty() && text.find(':') == std::string::npos && text.front() != '/') {
                const std::string local = std::filesystem::path(directory + text.substr(0, text.find('?')))
                                              .lexically_normal()
                                              .generic_string();
                if (const auto hit = byLocal.find(local); hit != byLocal.end()) found = hit->second;
            }
            if (!found) return std::nullopt;
            return relativePath(directory, import.copies[*found].path());
        };
        const auto content = MappedFile::open(path);
        if (!content) continue;
        if (entry.kind == BookEntry::Kind::Stylesheet) {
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

// The import ended: what never arrived is no longer queued, and the book is written whole, one
// record per address. A book nothing changed in stays as it is.
void finishBook(ImportCopies::Import& import) {
    if (!import.book) return;
    ImportBook& book = *import.book;
    for (std::uint32_t n = 0; n < book.entries.size(); ++n) {
        BookEntry& entry = book.entries[n];
        if (entry.address.empty() || entry.state != BookEntry::State::Queued) continue;
        entry.state = BookEntry::State::Failed;
        bookChanged(import, n);
    }
    if (!book.everChanged && !book.rewrite) return;
    std::vector<const BookEntry*> entries;
    for (const BookEntry& entry : book.entries)
        if (!entry.address.empty()) entries.push_back(&entry);
    if (writeBook(book.file, entries, false)) {
        book.changed.clear();
        return;
    }
    writeBookChanges(import);
}

}  // namespace

ImportCopies::ImportCopies() = default;
ImportCopies::~ImportCopies() = default;

namespace {

// An absolute path without "." or ".." names and without empty ones: the text alone tells how two
// such paths relate.
bool plainAbsolute(std::string_view path) {
    if (path.empty() || path.front() != '/' || path.find("//") != std::string_view::npos) return false;
    for (std::size_t at = 0; (at = path.find("/.", at)) != std::string_view::npos; ++at) {
        const std::size_t end = at + 2;
        if (end == path.size() || path[end] == '/') return false;
        if (path[end] == '.' && (end + 1 == path.size() || path[end + 1] == '/')) return false;
    }
    return true;
}

}  // namespace

// Asked for every link a page is pointed at: plain paths are related by their text, without the
// path objects that took a good part of an import's end.
std::string relativePath(const std::string& fromDirectory, const std::string& toFile) {
    if (fromDirectory.ends_with('/') && !toFile.ends_with('/') && plainAbsolute(fromDirectory) &&
        plainAbsolute(toFile)) {
        std::size_t common = 0;  // just after the last "/" both share
        std::size_t i = 0;
        for (; i < fromDirectory.size() && i < toFile.size() && fromDirectory[i] == toFile[i]; ++i)
            if (fromDirectory[i] == '/') common = i + 1;
        if (i == toFile.size()) return std::filesystem::path(toFile).lexically_relative(fromDirectory).generic_string();
        std::string relative;
        for (std::size_t i = common; i < fromDirectory.size(); ++i)
            if (fromDirectory[i] == '/') relative += "../";
        return relative.append(toFile, common, std::string::npos);
    }
    return std::filesystem::path(toFile).lexically_relative(std::filesystem::path(fromDirectory)).generic_string();
}

// The longest matching root wins: with roots "/d/" and "/d/site/", "/d/site/a.htm" belongs to the
// second. The closing "/" keeps "/d/site2/a.htm" out of it.
ImportCopies::Import* ImportCopies::importHolding(const std::string& path) const {
    Import* best = nullptr;
    for (const auto& import : m_imports) {
        if (path.starts_with(import->root) && (!best || import->root.size() > best->root.size()))
            best = import.get();
    }
    return best;
}

ImportCopies::Import& ImportCopies::importOf(const std::string& path, bool direct) {
    const std::string directory = withTrailingSlash(directoryPart(path));
    if (Import* holding = importHolding(path); holding && (!direct || holding->root == directory)) return *holding;
    auto import = std::make_unique<Import>();
    import->root = directory;
    m_imports.push_back(std::move(import));
    attachBook(*m_imports.back());
    return *m_imports.back();
}

std::optional<std::string> ImportCopies::copyOf(Import& import, const std::string& address) const {
    const Import::Copy* copy = import.copy(address);
    if (!copy) return std::nullopt;
    return copy->saved ? copy->path() : copy->plannedPath;
}

bool ImportCopies::copySaved(Import& import, const std::string& address) const {
    const Import::Copy* copy = import.copy(address);
    return copy && copy->saved;
}

void ImportCopies::planned(Import& import, const std::string& address, const std::string& path,
                           std::optional<int> level) {
    const std::uint32_t n = import.number(address);
    Import::Copy& copy = import.copies[n];
    if (!copy.plannedPath.empty()) return;
    copy.setPlannedPath(path);
    // An earlier run's level stays when this way offers less.
    if (level) copy.level = std::max(copy.level, *level);
    import.indexPlanned(n);
    if (import.book && import.book->entries.size() > n &&
        import.book->entries[n].state == BookEntry::State::Saved) {
        levelInBook(import, n);
        return;
    }
    noteInBook(import, n, BookEntry::State::Queued, path);
    levelInBook(import, n);
}

std::optional<std::string> ImportCopies::deepened(Import& import, const std::string& address, int level) {
    const auto found = import.numbers.find(address);
    if (found == import.numbers.end()) return std::nullopt;
    Import::Copy& copy = import.copies[found->second];
    if (copy.plannedPath.empty() || level <= copy.level) return std::nullopt;
    const bool wasFollowed = copy.level != Import::NoLevel;
    copy.level = level;
    levelInBook(import, found->second);
    // A copy without a level yet was never scanned: it takes the level when it arrives.
    if (!wasFollowed || !copy.saved) return std::nullopt;
    // A page this run wrote, or one an earlier run saved (the book knows its kind).
    if (const Import::WrittenFile* file = import.file(copy.path())) {
        if (file->stylesheet) return std::nullopt;
        return copy.path();
    }
    const ImportBook* book = import.book.get();
    const std::uint32_t n = found->second;
    if (!book || n >= book->savedBefore.size() || !book->savedBefore[n] ||
        book->entries[n].kind != BookEntry::Kind::Page)
        return std::nullopt;
    return copy.path();
}

std::optional<int> ImportCopies::levelOf(Import& import, const std::string& address) const {
    const auto found = import.numbers.find(address);
    if (found == import.numbers.end()) return std::nullopt;
    const int level = import.copies[found->second].level;
    if (level == Import::NoLevel) return std::nullopt;
    return level;
}

void ImportCopies::scannedAt(Import& import, const std::string& address, int level) {
    const std::uint32_t n = import.number(address);
    // The levels an earlier run followed the page with are not taken back.
    import.copies[n].level = std::max(import.copies[n].level, level);
    levelInBook(import, n);
}

std::optional<std::unordered_map<std::string, std::string>> ImportCopies::addressesWritten(
    Import& import, const std::string& path) const {
    const Import::WrittenFile* file = import.file(path);
    if (!file) return earlierPageAddresses(import, path);
    const std::string directory = withTrailingSlash(directoryPart(path));
    std::unordered_map<std::string, std::string> written;
    for (const Import::FileLink& link : file->links) {
        const Import::Copy& copy = import.copies[link.address];
        const std::string& address = import.addresses[link.address];
        switch (link.kind) {
            case LinkKind::Copy:
                // Planned when the page was written, or saved (under another name) when it was
                // written again.
                if (!copy.plannedPath.empty()) written.emplace(relativePath(directory, copy.plannedPath), address);
                if (copy.saved) written.emplace(relativePath(directory, copy.path()), address);
                break;
            case LinkKind::Placeholder: written.emplace(import.placeholderTexts[link.placeholderText], address); break;
            case LinkKind::Address: break;  // written as the address itself
            case LinkKind::Route:
                if (const auto text = routeLinkText(import, directory, address))
                    written.emplace(*text, address);
                break;
        }
    }
    return written;
}

void ImportCopies::saved(const std::string& plannedPath, const std::string& path, const std::string& finalAddress) {
    Import* import = importHolding(plannedPath);
    if (!import) return;
    std::uint32_t n = 0;
    if (const auto found = import->plannedAt(plannedPath)) {
        n = *found;
    } else if (!finalAddress.empty()) {
        // A page saved without a line of this import (the imported page itself).
        n = import->number(finalAddress);
        if (import->copies[n].plannedPath.empty()) {
            import->copies[n].setPlannedPath(plannedPath);
            import->indexPlanned(n);
        }
    } else {
        return;
    }
    import->copies[n].setPath(path);
    import->copies[n].saved = true;
    noteInBook(*import, n, BookEntry::State::Saved, path);
    // A redirect's target is the same file.
    if (!finalAddress.empty() && finalAddress != import->addresses[n]) {
        const std::uint32_t target = import->number(finalAddress);
        Import::Copy& copy = import->copies[target];
        if (copy.plannedPath.empty() || !copy.saved) {
            copy = import->copies[n];
            noteInBook(*import, target, BookEntry::State::Saved, path);
        }
    }
}

void ImportCopies::fileWritten(Import& import, const std::string& path, bool stylesheet,
                               const std::vector<Link>& links) {
    Import::WrittenFile file{path, stylesheet, {}};
    file.links.reserve(links.size());
    for (const Link& link : links) {
        const std::uint32_t text = link.kind == LinkKind::Placeholder ? import.placeholderText(link.text) : 0;
        file.links.push_back({import.number(link.address), link.kind, text});
    }
    for (const Link& link : links) {
        if (link.kind != LinkKind::Route) continue;
        auto [page, route] = pageAndRoute(link.address);
        std::vector<std::string>& routes = import.linkedRoutes[page];
        if (std::find(routes.begin(), routes.end(), route) == routes.end())
            routes.push_back(std::move(route));
    }
    if (Import::WrittenFile* earlier = import.file(path)) {
        *earlier = std::move(file);
        return;
    }
    import.filesByPathHash.emplace(std::hash<std::string>{}(path), static_cast<std::uint32_t>(import.files.size()));
    import.files.push_back(std::move(file));
    noteWrittenInBook(import, path, stylesheet);
}

void ImportCopies::placeholderWritten(Import& import, const std::string& path, const std::string& address) {
    const std::uint32_t n = import.number(address);
    import.firstPlaceholder.try_emplace(n, static_cast<std::uint32_t>(import.placeholders.size()));
    import.placeholders.emplace_back(path, n);
    noteInBook(import, n, BookEntry::State::Placeholder, path);
}

std::optional<std::string> ImportCopies::placeholderOf(Import& import, const std::string& address) const {
    // Looked up without number(), so that asking adds no address.
    const auto number = import.numbers.find(address);
    if (number == import.numbers.end()) return std::nullopt;
    const auto found = import.firstPlaceholder.find(number->second);
    if (found == import.firstPlaceholder.end()) return std::nullopt;
    return import.placeholders[found->second].first;
}

std::vector<std::string> ImportCopies::routesLinked(const std::string& path,
                                                    const std::string& address) const {
    const Import* import = importHolding(path);
    if (!import) return {};
    const auto found = import->linkedRoutes.find(address);
    return found == import->linkedRoutes.end() ? std::vector<std::string>() : found->second;
}

void ImportCopies::finish() {
    for (const auto& import : m_imports) {
        repointEarlierFiles(*import);
        for (const Import::WrittenFile& file : import->files) {
            const std::string directory = withTrailingSlash(directoryPart(file.path));
            std::unordered_map<std::string, std::string> changes;
            for (const Import::FileLink& link : file.links) {
                const Import::Copy& copy = import->copies[link.address];
                const std::string& address = import->addresses[link.address];
                std::string written;
                if (link.kind == LinkKind::Route) {
                    // Left at the page when the view never arrived.
                    // Written at the page's copy, or at the page's address while the page was
                    // not whole yet.
                    if (copy.saved) {
                        const std::string view = relativePath(directory, copy.path());
                        if (const auto text = routeLinkText(*import, directory, address)) changes.emplace(*text, view);
                        changes.emplace(address, view);
                    }
                    continue;
                }
                switch (link.kind) {
                    case LinkKind::Route:
                        continue;
                    case LinkKind::Copy:
                        if (copy.plannedPath.empty()) continue;
                        written = relativePath(directory, copy.plannedPath);
                        break;
                    case LinkKind::Address: written = address; break;
                    case LinkKind::Placeholder: written = import->placeholderTexts[link.placeholderText]; break;
                }
                std::string wanted = written;
                if (copy.saved) {
                    wanted = relativePath(directory, copy.path());
                } else if (link.kind == LinkKind::Copy) {
                    wanted = address;  // the copy never arrived: the link leads to the original
                }
                if (wanted != written) changes.emplace(written, wanted);
            }
            if (changes.empty()) continue;
            const auto content = MappedFile::open(file.path);
            if (!content) continue;
            const AddressLookup lookup = [&](const std::string& address) -> std::optional<std::string> {
                const auto found = changes.find(address);
                if (found == changes.end()) return std::nullopt;
                return found->second;
            };
            if (file.stylesheet) {
                const std::string rewritten = rewriteStylesheetAddresses(content->view(), lookup);
                if (rewritten != content->view()) writeSavedFile(file.path, rewritten);
                continue;
            }
            // A page is rewritten piece by piece into its new file, which replaces it only when
            // anything changed.
            SavedFileWriter writer(file.path);
            if (rewritePageAddresses(
                    content->view(), lookup, [&](std::string_view piece) { writer.append(piece); },
                    [&] { content->release(); }))
                writer.commit();
        }
        // A placeholder whose address was saved goes, unless the copy took its very name.
        std::unordered_set<std::string> savedPaths;
        for (const Import::Copy& copy : import->copies)
            if (copy.saved) savedPaths.insert(copy.path());
        for (const auto& [path, address] : import->placeholders) {
            if (!import->copies[address].saved || savedPaths.contains(path)) continue;
            removeInside(path);
        }
        finishBook(*import);
    }
    m_imports.clear();
    m_withoutBook.clear();
}

}  // namespace pagoro

namespace pagoro {

void ImportCopies::attachBook(Import& import) {
    import.book = std::make_unique<ImportBook>();
    ImportBook& book = *import.book;
    book.file = import.root + std::string(AddressBookName);
    if (sizeOfFile(book.file) < 0) return;
    std::string reason = "it cannot be read";
    const std::optional<std::string> content = readWholeFile(book.file);
    std::optional<std::vector<BookEntry>> entries;
    if (content) entries = readBook(*content, &reason);
    if (!entries) {
        book.rewrite = true;
        if (m_bookRefusal) m_bookRefusal(book.file, reason);
        return;
    }
    book.fromDisk = true;
    // A last record cut short: appending after it would make it a damaged one.
    if (!content->empty() && content->back() != '\n') book.rewrite = true;
    // An import moved or renamed by hand: its lines save into where it is now, as the book will
    // say when it is written.
    if (rebaseBookLines(*entries, import.root)) book.rewrite = true;
    for (BookEntry& entry : *entries) {
        const std::uint32_t n = import.number(entry.address);
        BookEntry& stored = bookEntry(import, n);
        const std::string copyPath = entry.localName.empty() ? std::string() : import.root + entry.localName;
        std::string planned = copyPath;
        if (!entry.line.empty()) {
            const std::string target = readQueueRecord(entry.line).savePath;
            // A line of a directory since moved or renamed is no use.
            if (!inImport(import, target).empty())
                planned = target;
            else
                entry.line.clear();
        }
        if (entry.state == BookEntry::State::Saved && sizeOfFile(copyPath) >= 0) {
            Import::Copy& copy = import.copies[n];
            copy.setPlannedPath(planned);
            copy.setPath(copyPath);
            copy.saved = true;
            import.indexPlanned(n);
            book.bySavedPath.emplace(copyPath, n);
            book.savedBefore[n] = 1;
        } else if (entry.state == BookEntry::State::Saved) {
            entry.state = BookEntry::State::Failed;  // its file went
        }
        if (!entry.placeholder.empty()) {
            import.firstPlaceholder.try_emplace(n, static_cast<std::uint32_t>(import.placeholders.size()));
            import.placeholders.emplace_back(import.root + entry.placeholder, n);
        }
        // The levels an earlier run followed its pages with: a shorter way found now follows a
        // page further, a longer one never follows it less far.
        if (entry.kind == BookEntry::Kind::Page || entry.state != BookEntry::State::Saved)
            import.copies[n].level = entry.level;
        stored = std::move(entry);
    }
}

ImportCopies::Import* ImportCopies::importFor(const std::string& path) {
    if (Import* holding = importHolding(path)) return holding;
    std::vector<std::string> looked;
    std::string directory = withTrailingSlash(directoryPart(path));
    while (!directory.empty() && directory != "/" && !m_withoutBook.contains(directory)) {
        if (sizeOfFile(directory + std::string(AddressBookName)) >= 0) {
            auto import = std::make_unique<Import>();
            import->root = directory;
            m_imports.push_back(std::move(import));
            attachBook(*m_imports.back());
            return m_imports.back().get();
        }
        looked.push_back(directory);
        const std::string parent =
            withTrailingSlash(directoryPart(directory.substr(0, directory.size() - 1)));
        if (parent.size() >= directory.size()) break;
        directory = parent;
    }
    for (std::string& dir : looked) m_withoutBook.insert(std::move(dir));
    return nullptr;
}

void ImportCopies::lineQueued(const std::string& path, const std::string& line, int level) {
    Import* import = importHolding(path);
    if (!import || !import->book) return;
    const auto found = import->plannedAt(path);
    if (!found) return;
    BookEntry& entry = bookEntry(*import, *found);
    if (entry.address.empty()) return;
    entry.line = withProtectedLogin(line);
    // One level per address: the most any way to it offered.
    const int kept = import->copies[*found].level;
    entry.level = kept == Import::NoLevel ? level : std::max(kept, level);
    bookChanged(*import, *found);
}

void ImportCopies::validatorsOf(const std::string& path, const std::string& entityTag,
                                const std::string& lastModified, bool keepEmpty) {
    Import* import = importHolding(path);
    if (!import || !import->book) return;
    const auto n = entryAt(*import, path);
    if (!n) return;
    BookEntry& entry = bookEntry(*import, *n);
    if (entry.address.empty()) return;
    // Only one line each goes into a request.
    const auto clean = [](const std::string& value) {
        return value.find_first_of("\r\n") == std::string::npos;
    };
    const std::string tag = clean(entityTag) ? entityTag : std::string();
    const std::string date = clean(lastModified) ? lastModified : std::string();
    if (keepEmpty && tag.empty() && date.empty()) return;
    if (entry.entityTag == tag && entry.lastModified == date) return;
    entry.entityTag = tag;
    entry.lastModified = date;
    bookChanged(*import, *n);
    if (entry.state == BookEntry::State::Saved && sizeOfFile(path) >= LargeCopyBytes) writeBookChanges(*import);
}

std::optional<ImportCopies::KnownCopy> ImportCopies::knownCopy(const std::string& plannedPath) {
    Import* import = importFor(plannedPath);
    if (!import || !import->book) return std::nullopt;
    const auto found = import->plannedAt(plannedPath);
    if (!found) return std::nullopt;
    const std::uint32_t n = *found;
    const ImportBook& book = *import->book;
    if (n >= book.savedBefore.size() || !book.savedBefore[n] || !import->copies[n].saved) return std::nullopt;
    const std::string& path = import->copies[n].path();
    if (sizeOfFile(path) < 0) return std::nullopt;
    return KnownCopy{path, book.entries[n].entityTag, book.entries[n].lastModified,
                     book.entries[n].kind != BookEntry::Kind::File};
}

std::vector<std::string> ImportCopies::repeatLines(const std::string& pagePath,
                                                   const std::unordered_set<std::string>& waiting) {
    Import& import = importOf(pagePath, true);
    if (!import.book || !import.book->fromDisk || import.book->repeated) return {};
    import.book->repeated = true;
    std::vector<std::string> lines;
    for (std::uint32_t n = 0; n < import.book->entries.size(); ++n) {
        const BookEntry& entry = import.book->entries[n];
        if (entry.address.empty() || entry.line.empty() || entry.state == BookEntry::State::Placeholder)
            continue;
        const std::string target = readQueueRecord(entry.line).savePath;
        if (target == pagePath) continue;
        Import::Copy& copy = import.copies[n];
        const bool savedBefore = n < import.book->savedBefore.size() && import.book->savedBefore[n];
        if (copy.saved && !savedBefore) continue;
        if (copy.plannedPath.empty()) {
            copy.setPlannedPath(target);
            import.indexPlanned(n);
        }
        // A line the run has already is planned all the same, so pages and stylesheets saved
        // from now on point at its copy instead of queueing it again.
        if (!waiting.contains(target)) lines.push_back(withPlainLogin(entry.line));
    }
    return lines;
}

void ImportCopies::flushBooks() {
    for (const auto& import : m_imports)
        if (import->book) writeBookChanges(*import);
}

}  // namespace pagoro
