#pragma once
// One copy per address within an import. A complete offline copy fetches each address once, however
// many of its pages link it: the first page that queues an address names its copy, and every other
// link to it points at that copy by a relative path. When the imports end, the pages they saved
// are made to point at what really arrived: a link still leading to a placeholder page or to an
// absolute address that the import saved leads to the copy, a link to a copy that never arrived
// leads to its address, and placeholder pages of addresses that were saved after all go.
//
// The shortest path decides how far a page is followed: a line is planned with the link levels
// it has left, and when a later link offers more (a shorter way to the address), the address
// takes those. A line still waiting is followed that far when it arrives; a page already saved is
// read again from its copy and followed further, never fetched again.
//
// An import is known by its directory: the imported page's directory holds every file the import
// saves. Each import keeps its addresses in its address book ("Pagoro.book", see AddressBook), so a
// later run on the same directory (the to-do list, a repeated import, a re-check) knows the copies
// an earlier run made, asks the server only whether they changed, and points the earlier run's
// pages at what arrives now. Pages written by other imports are never touched.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pagoro {

class ImportCopies {
public:
    // How a saved file's link was written: at a copy planned when the file was saved, at the
    // address itself, at a placeholder page, or (Route) at the copy of a page with a route as its
    // fragment ("docs.html#/api"), whose address is the page's address with that route: once the
    // view of that route is saved, the link leads to the view's file.
    enum class LinkKind : std::uint8_t { Copy, Address, Placeholder, Route };

    class Import;

    // The import a page or stylesheet belongs to: the import whose directory holds it, or a new one
    // rooted at its directory (a page asked for directly starts a new import there).
    Import& importOf(const std::string& path, bool direct);

    // The local path of the copy of an address (without its "#" fragment) that the import has saved
    // or queued, or none.
    std::optional<std::string> copyOf(Import& import, const std::string& address) const;
    // The copy of the address is whole on disk (saved by this run, or by an earlier one and still there).
    bool copySaved(Import& import, const std::string& address) const;
    // A line for the address was queued to be saved at path, with the link levels it has left
    // (none for a file that is never followed).
    void planned(Import& import, const std::string& address, const std::string& path,
                 std::optional<int> level = std::nullopt);
    // A link offers the address with level link levels left. When that is more than the address
    // had (an earlier run's level, from the book, counts), it takes them; if its page was saved
    // and scanned already, by this run or an earlier one, its path comes back to be scanned again
    // from the copy.
    std::optional<std::string> deepened(Import& import, const std::string& address, int level);
    // The link levels left that the address has by now; none when it has no level.
    std::optional<int> levelOf(Import& import, const std::string& address) const;
    // The page of the address was scanned with level link levels left (never fewer than it had).
    void scannedAt(Import& import, const std::string& address, int level);
    // What a page written by the import names, as written, with the address each text stands for:
    // the page read back as it was on the net. For a page an earlier run saved, every copy and
    // placeholder page the import knows, by its path relative to the page. None when no page of
    // the import was written there.
    std::optional<std::unordered_map<std::string, std::string>> addressesWritten(Import& import,
                                                                                 const std::string& path) const;
    // The engine saved the line planned for plannedPath under path (numbered when the name was
    // taken); finalAddress is where a redirect ended. Files of no import are ignored.
    void saved(const std::string& plannedPath, const std::string& path, const std::string& finalAddress);
    // A page or stylesheet was written with these links; written again, its new links replace
    // the old.
    struct Link {
        LinkKind kind;
        std::string address;
        std::string text;  // only for placeholders: the name written in the page
    };
    void fileWritten(Import& import, const std::string& path, bool stylesheet, const std::vector<Link>& links);
    // A placeholder page was written for the address; later links to it point at this one.
    void placeholderWritten(Import& import, const std::string& path, const std::string& address);
    std::optional<std::string> placeholderOf(Import& import, const std::string& address) const;
    // The routes that files of the import holding path link on the page of address (Route links),
    // in the order first written: the views to draw with that page.
    std::vector<std::string> routesLinked(const std::string& path, const std::string& address) const;

    // The imports ended: their files are made to point at what arrived, their books are written
    // whole, and they are forgotten.
    void finish();

    // A book that cannot be read is refused: the import goes on as a new one, and its book is
    // written anew.
    void setBookRefusal(std::function<void(const std::string& book, const std::string& reason)> report) {
        m_bookRefusal = std::move(report);
    }
    // The line that fetches the copy planned at path was queued with that link level.
    void lineQueued(const std::string& path, const std::string& line, int level);
    // The validators of the answer that saved the copy at path, or found it unchanged (empty ones
    // keep the earlier validators when keepEmpty is set).
    void validatorsOf(const std::string& path, const std::string& entityTag, const std::string& lastModified,
                      bool keepEmpty);
    // A copy an earlier run saved for the line planned at path, with the validators it came with:
    // the line asks whether it changed. None when the book knows no such copy or its file is gone.
    struct KnownCopy {
        std::string path;
        std::string entityTag;
        std::string lastModified;
        bool scanned = false;  // a page or stylesheet, whose links the import rewrote
    };
    std::optional<KnownCopy> knownCopy(const std::string& plannedPath);
    // The import's own page is asked for again at pagePath: when an earlier run left a book there,
    // the lines of every other address it holds, so a repeated import asks for each of them once
    // (a page found unchanged is not scanned again). Empty for an import already running. Lines
    // that save at one of the waiting paths (queued or running already, such as the to-do list's)
    // and copies this run has saved are left out: the run has them.
    std::vector<std::string> repeatLines(const std::string& pagePath,
                                         const std::unordered_set<std::string>& waiting = {});
    // Writes what changed in the running imports' books since the last batch.
    void flushBooks();
    bool empty() const { return m_imports.empty(); }

    ImportCopies();
    ~ImportCopies();
    ImportCopies(const ImportCopies&) = delete;
    ImportCopies& operator=(const ImportCopies&) = delete;

private:
    Import* importHolding(const std::string& path) const;
    // The import holding the path, the one whose book an earlier run left in a directory above it
    // loaded when none runs.
    Import* importFor(const std::string& path);
    void attachBook(Import& import);
    std::vector<std::unique_ptr<Import>> m_imports;
    std::function<void(const std::string&, const std::string&)> m_bookRefusal;
    std::unordered_set<std::string> m_withoutBook;  // directories known to hold no book
};

// The relative path from a directory (ending in "/") to a file, "/" separated.
std::string relativePath(const std::string& fromDirectory, const std::string& toFile);

}  // namespace pagoro
