#pragma once
// Imports a crash or a kill cut short. An import that ends (on its own, or at the close) marks in
// its address book what never arrived as no longer queued: its lines went to the to-do list or
// failed. A run that was killed, crashed or lost its power left them queued; the next start takes
// those lines from the books of the download directory's imports and offers them with the to-do
// list.

#include <string>
#include <vector>

#include "import/AddressBook.h"

namespace pagoro {

class InterruptedImports {
public:
    // Looks through the import directories of the download directory (and of its date
    // directories) for books holding queued lines whose file is not there.
    static InterruptedImports find(const std::string& downloadDir);

    // The lines, as the to-do list stores them (logins protected).
    const std::vector<std::string>& lines() const { return m_lines; }
    // The lines are in the to-do list now: the books no longer hold them as queued, and the
    // pages and stylesheets of those imports point at the copies that are there and at the
    // address of every copy that is not (the pass the killed run never made).
    void taken();

private:
    struct Book {
        std::string path;
        std::string content;    // the book again, its queued entries marked as taken, its run ended
        std::string directory;  // the import's, ending in "/"
        std::vector<BookEntry> entries;
    };
    std::vector<std::string> m_lines;
    std::vector<Book> m_books;
};

}  // namespace pagoro
