#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "import/AddressBook.h"
#include "import/ImportCopies.h"
#include "import/InterruptedImports.h"
#include "import/QueueRecord.h"
#include "import/OwnNames.h"
#include "support/TempDirectory.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

using test::TempDirectory;

const std::string Header = "Pagoro address book;1;\r\n";

BookEntry awkward() {
    BookEntry entry;
    entry.address = "http://h.de/a;b%20c?x=\"1\"";
    entry.state = BookEntry::State::Saved;
    entry.level = 3;
    entry.localName = "index.html-links/a;b c\xC3\xA4.html";
    entry.placeholder = "index.html-links/a.html";
    entry.kind = BookEntry::Kind::Stylesheet;
    entry.entityTag = "W/\"x;y\"";
    entry.lastModified = "Sat, 02 Jan 2027 10:00:00 GMT";
    entry.line = "\"http://h.de/a\";\"http://h.de/\";;\"/dl/T/a\";0;0;0;;2;0;";
    return entry;
}

TEST(AddressBookFile, RecordsComeBackAsWrittenAndTheLastRecordOfAnAddressWins) {
    BookEntry first = awkward();
    BookEntry other;
    other.address = "https://h.de/b.png";
    other.localName = "index.html-img/b.png";
    const std::string record = bookRecord(first);
    // One line, and no field holds the delimiter.
    EXPECT_EQ(record.find_first_of("\r\n"), record.size() - 2);
    EXPECT_EQ(std::count(record.begin(), record.end(), ';'), 9);

    BookEntry later = first;
    later.state = BookEntry::State::Failed;
    later.entityTag.clear();
    const auto entries = readBook(Header + record + bookRecord(other) + bookRecord(later));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0], later);
    EXPECT_EQ((*entries)[1], other);
    for (const bool running : {false, true})
        EXPECT_EQ(readBook(bookContent({&first, &other}, running)), (std::vector<BookEntry>{first, other}));
}

// A book written piece by piece holds exactly the whole content, header and all, for books of
// none, one and many pieces (the escaped fields make each record longer than its text).
TEST(AddressBookFile, ABookWrittenInPiecesIsTheWholeContentByteForByte) {
    TempDirectory temp;
    const std::string path = temp.path() + "Pagoro.book";
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3000}}) {
        std::vector<BookEntry> entries(count, awkward());
        for (std::size_t i = 0; i < count; ++i) entries[i].address += std::to_string(i);
        std::vector<const BookEntry*> all;
        for (const BookEntry& entry : entries) all.push_back(&entry);
        for (const bool running : {false, true}) {
            ASSERT_TRUE(writeBook(path, all, running));
            const std::string written = test::readFile(path);
            EXPECT_EQ(written, bookContent(all, running)) << count;
            EXPECT_EQ(readBook(written), entries) << count;
            EXPECT_EQ(bookLeftRunning(path), running);
        }
    }
    // A book that cannot be written is refused, and nothing is left in its place.
    EXPECT_FALSE(writeBook(temp.path() + "missing/Pagoro.book", {}, false));
    EXPECT_FALSE(std::filesystem::exists(temp.path() + "missing"));
}

TEST(AddressBookFile, ARecordCutByACrashIsLostAndAnyOtherDamageRefusesTheBook) {
    const std::string good = bookRecord(awkward());
    // The append a crash cut short: the record before it stays.
    const auto cut = readBook(Header + good + good.substr(0, 20));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->size(), 1u);

    const std::vector<std::string> damaged{
        "",
        "Pagoro address book;2;\r\n",
        "something else\r\n" + good,
        Header + "http://h/x;s;0;../up;;f;;;;\r\n",
        Header + "http://h/x;s;0;/abs;;f;;;;\r\n",
        Header + "http://h/x;s;0;a/./b;;f;;;;\r\n",
        Header + "http://h/x;s;0;a;..;f;;;;\r\n",
        Header + "http://h/x;s;0;;;f;;;;\r\n",           // saved without a name
        Header + "file:///etc/passwd;s;0;a;;f;;;;\r\n",  // no web address
        Header + "http://h/x;x;0;a;;f;;;;\r\n",
        Header + "http://h/x;s;0;a;;z;;;;\r\n",
        Header + "http://h/x;s;-1;a;;f;;;;\r\n",
        Header + "http://h/x;s;1x;a;;f;;;;\r\n",
        Header + "http://h/x;s;0;a;;f;%0D%0AX: y;;;\r\n",  // a line break for a request
        Header + "http://h/x;s;0;a%2;;f;;;;\r\n",
        Header + "http://h/x;s;0;a;;f;;;\r\n",
        Header + "http://h/x;s;0;a;;f;;;;;\r\n",
        Header + "http://h/x;s;0;a;;f;;;\r\n" + good,  // a damaged record before good ones
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        std::string reason;
        EXPECT_FALSE(readBook(content, &reason).has_value());
        EXPECT_FALSE(reason.empty());
    }
}

TEST(AddressBookFile, TheBookIsOneOfPagorosOwnNamesInAnImport) {
    EXPECT_TRUE(isOwnName(std::string(AddressBookName), OwnPlace::Import));
    EXPECT_TRUE(isOwnName("pagoro.BOOK", OwnPlace::Import));
    EXPECT_EQ(avoidingAnyOwnName(std::string(AddressBookName)), "Pagoro-00001.book");
}

// A later run on the same import directory: the copies and their validators come from the book,
// and the pages the earlier run saved are pointed at a copy that arrives now.
TEST(AddressBookFile, ALaterRunKnowsTheEarlierCopiesAndRepointsTheEarlierPages) {
    TempDirectory dir;
    const std::string root = dir.path() + "T/";
    {
        ImportCopies copies;
        ImportCopies::Import& import = copies.importOf(root + "index.html", true);
        copies.saved(root + "index.html", root + "index.html", "http://h.de/");
        copies.planned(import, "http://h.de/a.png", root + "index.html-img/a.png");
        copies.lineQueued(
            root + "index.html-img/a.png",
            "\"http://h.de/a.png\";\"http://h.de/\";;\"" + root + "index.html-img/a.png\";0;0;0;", 0);
        copies.planned(import, "http://h.de/b.png", root + "index.html-img/b.png");
        dir.write("T/index.html-img/b.png", "B");
        copies.saved(root + "index.html-img/b.png", root + "index.html-img/b.png", "http://h.de/b.png");
        copies.validatorsOf(root + "index.html-img/b.png", "\"b1\"", "", false);
        dir.write("T/index.html", "<img src=\"index.html-img/a.png\"><img src=\"index.html-img/b.png\">");
        copies.fileWritten(import, root + "index.html", false,
                           {{ImportCopies::LinkKind::Copy, "http://h.de/a.png", {}},
                            {ImportCopies::LinkKind::Copy, "http://h.de/b.png", {}}});
        copies.finish();  // a.png never came: the page leads to its address
    }
    ASSERT_EQ(dir.read("T/index.html"), "<img src=\"http://h.de/a.png\"><img src=\"index.html-img/b.png\">");
    const auto book = readBook(dir.read("T/Pagoro.book"));
    ASSERT_TRUE(book.has_value());
    ASSERT_EQ(book->size(), 3u);
    for (const BookEntry& entry : *book)
        EXPECT_NE(entry.state, BookEntry::State::Queued) << entry.address;  // an ended import queues nothing

    ImportCopies later;
    std::string refused;
    later.setBookRefusal([&](const std::string& path, const std::string&) { refused = path; });
    const auto known = later.knownCopy(root + "index.html-img/b.png");
    ASSERT_TRUE(known.has_value());
    EXPECT_EQ(known->path, root + "index.html-img/b.png");
    EXPECT_EQ(known->entityTag, "\"b1\"");
    EXPECT_FALSE(later.knownCopy(root + "index.html-img/a.png").has_value());  // never saved
    const auto before = std::filesystem::last_write_time(root + "index.html-img/b.png");
    dir.write("T/index.html-img/a.png", "A");
    later.saved(root + "index.html-img/a.png", root + "index.html-img/a.png", "http://h.de/a.png");
    later.finish();
    EXPECT_EQ(dir.read("T/index.html"),
              "<img src=\"index.html-img/a.png\"><img src=\"index.html-img/b.png\">");
    EXPECT_EQ(std::filesystem::last_write_time(root + "index.html-img/b.png"), before);
    EXPECT_TRUE(refused.empty());

    // A damaged book is reported once and replaced by a whole one when the import writes it.
    dir.write("T/Pagoro.book", "garbage");
    ImportCopies damaged;
    damaged.setBookRefusal([&](const std::string& path, const std::string&) { refused = path; });
    EXPECT_FALSE(damaged.knownCopy(root + "index.html-img/b.png").has_value());
    ImportCopies::Import& fresh = damaged.importOf(root + "index.html", true);
    EXPECT_EQ(refused, root + "Pagoro.book");
    damaged.planned(fresh, "http://h.de/c.png", root + "index.html-img/c.png");
    damaged.finish();
    const auto rewritten = readBook(dir.read("T/Pagoro.book"));
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(rewritten->size(), 1u);
}

// A run killed while its import had lines queued: the book says so in its first line, and the next
// start takes the lines whose files are missing, once.
TEST(AddressBookFile, TheLinesAKilledRunHadQueuedAreTakenOnce) {
    TempDirectory dir;
    const std::string root = dir.path() + "dl/T/";
    const auto line = [&](const std::string& name) {
        return "\"http://h.de/" + name + "\";\"http://h.de/\";;\"" + root + "index.html-img/" + name + "\";0;0;0;";
    };
    dir.write("dl/T/index.html", "<img src=\"index.html-img/a.png\"><img src=\"index.html-img/b.png\">");
    {
        ImportCopies copies;
        ImportCopies::Import& import = copies.importOf(root + "index.html", true);
        for (const std::string name : {"a.png", "b.png"}) {
            copies.planned(import, "http://h.de/" + name, root + "index.html-img/" + name);
            copies.lineQueued(root + "index.html-img/" + name, line(name), 0);
        }
        copies.flushBooks();
        EXPECT_TRUE(bookLeftRunning(root + "Pagoro.book"));
        dir.write("dl/T/index.html-img/b.png", "arrived");  // its record was not written yet
        // Killed here: no finish.
    }
    InterruptedImports interrupted = InterruptedImports::find(dir.path() + "dl/");
    EXPECT_EQ(interrupted.lines(), std::vector<std::string>{line("a.png")});
    interrupted.taken();
    EXPECT_FALSE(bookLeftRunning(root + "Pagoro.book"));
    EXPECT_TRUE(InterruptedImports::find(dir.path() + "dl/").lines().empty());
    const auto book = readBook(dir.read("dl/T/Pagoro.book"));
    ASSERT_TRUE(book.has_value());
    for (const BookEntry& entry : *book) EXPECT_EQ(entry.state, BookEntry::State::Failed) << entry.address;
}

// The after-crawl pass a killed run never made is made from its book at the next start: a page
// and a stylesheet of the import lead to every copy that is there (also one whose record the kill
// kept from the book) and to the address of every copy that is not.
TEST(AddressBookFile, AKilledRunsPagesLeadToTheCopiesThereAndToTheAddressesOfTheOthers) {
    TempDirectory dir;
    const std::string root = dir.path() + "dl/T/";
    const auto line = [&](const std::string& local) {
        return "\"http://h.de/" + fileNamePart(local) + "\";\"http://h.de/\";;\"" + root + local + "\";0;0;0;";
    };
    // The page as an earlier version wrote it (at a copy planned), and with an address.
    const std::string page = "<link rel=\"stylesheet\" href=\"index.html-img/s.css\"><img src=\"index.html-img/a.png\">"
                             "<img src=\"http://h.de/b.png#x\"><a href=\"http://h.de/other.html\">o</a>"
                             "<a href=\"index.html-links/far.html\">f</a><a href=\"index.html-links/c.png.html\">c</a>";
    const std::string sheet = "body { background: url(http://h.de/c.png) } p { background: url(gone.png) }";
    dir.write("dl/T/index.html", page);
    dir.write("dl/T/index.html-img/s.css", sheet);
    dir.write("dl/T/index.html-links/far.html", "placeholder");
    dir.write("dl/T/index.html-links/c.png.html", "placeholder");
    {
        ImportCopies copies;
        ImportCopies::Import& import = copies.importOf(root + "index.html", true);
        copies.saved(root + "index.html", root + "index.html", "http://h.de/");
        for (const std::string local : {"index.html-img/s.css", "index.html-img/a.png", "index.html-img/b.png",
                                        "index.html-img/c.png", "index.html-img/gone.png"}) {
            copies.planned(import, "http://h.de/" + fileNamePart(local), root + local);
            copies.lineQueued(root + local, line(local), 0);
        }
        copies.saved(root + "index.html-img/s.css", root + "index.html-img/s.css", "http://h.de/s.css");
        // Placeholder pages: of an address never fetched, and of one fetched after all.
        copies.placeholderWritten(import, root + "index.html-links/far.html", "http://h.de/far.html");
        copies.placeholderWritten(import, root + "index.html-links/c.png.html", "http://h.de/c.png");
        copies.fileWritten(import, root + "index.html", false, {});
        copies.fileWritten(import, root + "index.html-img/s.css", true, {});
        copies.flushBooks();
        // Arrived, but the kill came before their records were written.
        dir.write("dl/T/index.html-img/b.png", "b");
        dir.write("dl/T/index.html-img/c.png", "c");
        // Killed here: no finish.
    }
    InterruptedImports interrupted = InterruptedImports::find(dir.path() + "dl/");
    interrupted.taken();
    EXPECT_EQ(dir.read("dl/T/index.html"),
              "<link rel=\"stylesheet\" href=\"index.html-img/s.css\"><img src=\"http://h.de/a.png\">"
              "<img src=\"index.html-img/b.png#x\"><a href=\"http://h.de/other.html\">o</a>"
              "<a href=\"index.html-links/far.html\">f</a><a href=\"index.html-img/c.png\">c</a>");
    EXPECT_EQ(dir.read("dl/T/index.html-img/s.css"),
              "body { background: url(c.png) } p { background: url(http://h.de/gone.png) }");
}

// A large copy's saved record, with its validators, is written at once, not with the next batch:
// after a kill the next run asks whether it changed instead of fetching it whole.
TEST(AddressBookFile, ALargeCopysSavedRecordIsWrittenAtOnce) {
    TempDirectory dir;
    const std::string root = dir.path() + "dl/T/";
    const std::string target = root + "index.html-img/big.bin";
    ImportCopies copies;
    ImportCopies::Import& import = copies.importOf(root + "index.html", true);
    copies.saved(root + "index.html", root + "index.html", "http://h.de/");
    copies.planned(import, "http://h.de/big.bin", target);
    copies.lineQueued(target, "\"http://h.de/big.bin\";\"http://h.de/\";;\"" + target + "\";0;0;0;", 0);
    copies.flushBooks();
    dir.write("dl/T/index.html-img/big.bin", std::string(2 * 1024 * 1024, 'b'));
    copies.saved(target, target, "http://h.de/big.bin");
    copies.validatorsOf(target, "\"big1\"", "", false);
    // Killed here: what is on disk counts.
    const auto book = readBook(dir.read("dl/T/Pagoro.book"));
    ASSERT_TRUE(book.has_value());
    const auto big = std::find_if(book->begin(), book->end(),
                                  [](const BookEntry& entry) { return entry.address == "http://h.de/big.bin"; });
    ASSERT_NE(big, book->end());
    EXPECT_EQ(big->state, BookEntry::State::Saved);
    EXPECT_EQ(big->entityTag, "\"big1\"");
}

// An import moved by hand (not through the file manager) keeps its lines: they fetch into where
// it is now, for the next start after a killed run and for a repeat alike.
TEST(AddressBookFile, AnImportMovedByHandFetchesIntoWhereItIsNow) {
    TempDirectory dir;
    const std::string root = dir.path() + "dl/T/";
    const std::string moved = dir.path() + "dl/U/";
    dir.write("dl/T/index.html", "<img src=\"index.html-img/a.png\"><a href=\"index.html-links/b.html\">b</a>");
    dir.write("dl/T/index.html-links/b.html", "b");
    const auto line = [&](const std::string& name, const std::string& local) {
        return "\"http://h.de/" + name + "\";\"http://h.de/\";;\"" + root + local + "\";0;0;0;";
    };
    {
        ImportCopies copies;
        ImportCopies::Import& import = copies.importOf(root + "index.html", true);
        copies.saved(root + "index.html", root + "index.html", "http://h.de/");
        copies.planned(import, "http://h.de/a.png", root + "index.html-img/a.png");
        copies.lineQueued(root + "index.html-img/a.png", line("a.png", "index.html-img/a.png"), 0);
        copies.planned(import, "http://h.de/b.html", root + "index.html-links/b.html", 1);
        copies.lineQueued(root + "index.html-links/b.html", line("b.html", "index.html-links/b.html"), 1);
        copies.saved(root + "index.html-links/b.html", root + "index.html-links/b.html", "http://h.de/b.html");
        copies.flushBooks();
        // Killed here: no finish.
    }
    std::filesystem::rename(dir.path() + "dl/T", dir.path() + "dl/U");

    const auto targets = [](const std::vector<std::string>& lines) {
        std::vector<std::string> found;
        for (const std::string& queued : lines) found.push_back(readQueueRecord(queued).savePath);
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(targets(InterruptedImports::find(dir.path() + "dl/").lines()),
              std::vector<std::string>{moved + "index.html-img/a.png"});
    ImportCopies later;
    EXPECT_EQ(targets(later.repeatLines(moved + "index.html")),
              (std::vector<std::string>{moved + "index.html-img/a.png", moved + "index.html-links/b.html"}));
    EXPECT_TRUE(later.knownCopy(moved + "index.html-links/b.html").has_value());
}

}  // namespace
}  // namespace pagoro
