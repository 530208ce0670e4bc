// The file manager on a download tree: what a deletion removes, what it refuses, renaming and its
// errors, and when the reports are rebuilt. Nothing outside the download directory may change,
// whatever is dropped.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "FilesFixture.h"
#include "files/FileManager.h"
#include "files/FilesTexts.h"
#include "import/AddressBook.h"
#include "import/InterruptedImports.h"
#include "import/QueueRecord.h"

namespace fs = std::filesystem;

namespace pagoro {
namespace {

namespace tx = texts::files;

// The hooks stand in for the main program: a rebuild is merely counted and each switch of the main
// window is written down. Reports are therefore never really rebuilt here, and day pages that a
// deletion removes stay missing.
class FileManagerTest : public ::testing::Test {
protected:
    FileManagerTest() {
        tree.buildStandard();
        // The hooks are filled in before the manager is created with them.
        hooks.rebuildReports = [this] { ++rebuilds; };
        hooks.managerVisible = [] { return true; };
        hooks.allenabled = [this](bool enabled) { mainStates.push_back(enabled); };
        manager = std::make_unique<FileManager>(tree.dialogs, hooks);
        manager->setDownloadDir(tree.downloadDir);
    }

    std::string path(const std::string& relative) const { return tree.root + relative; }
    // The path starts with a slash, so the address gets three of them after "file:" and has no
    // host.
    std::string fileUrl(const std::string& relative) const { return "file://" + path(relative); }
    std::vector<std::string> outsideNow() const { return tree.entriesBelow("outside"); }

    test::FilesTree tree;
    FileManagerHooks hooks;
    // Declared after the tree and the hooks it is built with, so that it is destroyed before them.
    std::unique_ptr<FileManager> manager;
    int rebuilds = 0;
    std::vector<bool> mainStates;
    const std::vector<std::string> outsideBefore{"dir", "dir/inner.htm", "keep.htm"};
};

TEST_F(FileManagerTest, DeletingTheImportsPageRemovesTheImportAndTheEmptiedDay) {
    // Resolved while the file still exists, as canonical fails on a missing one. The question
    // shows the path with its links resolved, which can differ from the tree's own path where the
    // temporary directory is reached through a link.
    const std::string page = fs::canonical(path("dl/D1/News/index.htm")).string();
    // The browser's link, as dragged from the report's index frame.
    ASSERT_TRUE(manager->deletelink("", fileUrl("dl/D1/News/index.htm"), "News"));
    ASSERT_EQ(tree.dialogs.asked.size(), 1u);
    EXPECT_EQ(tree.dialogs.asked[0].text,
              pick(tx::ReallyDelete, 'e', {page}));
    EXPECT_EQ(tree.dialogs.asked[0].buttons, unsigned(mbOK | mbCancel));
    // News was the only import of D1, so the day directory goes with it, while D2 and the report's
    // frameset stay.
    EXPECT_FALSE(tree.exists("dl/D1"));
    EXPECT_TRUE(tree.exists("dl/D2/Shop/offers.htm"));
    EXPECT_TRUE(tree.exists("dl/all.htm"));
    EXPECT_EQ(rebuilds, 1);  // "auto" is on
    // A single deletion switches the main window on and then off again; the order of the two
    // values is part of the check.
    EXPECT_EQ(mainStates, (std::vector<bool>{true, false}));
}

TEST_F(FileManagerTest, DeletingAPageInsideLinksRemovesOnlyItAndItsOwnDirectories) {
    ASSERT_TRUE(manager->deletelink(path("dl/D1/News/index.htm-links/more.htm"), "", ""));
    // index.htm-links is missing from the list too: more.htm and its directories were all it held,
    // and a directory left empty is removed. The import's own page, shortcut and images stay.
    EXPECT_EQ(tree.entriesBelow("dl/D1"),
              (std::vector<std::string>{"News", "News/Pagoro.url", "News/index.htm", "News/index.htm-img",
                                        "News/index.htm-img/logo.gif"}));
    // The day page, the day log and the nearest slide show are written again by the rebuild.
}

TEST_F(FileManagerTest, RefusesWhatItMayNotDeleteAndChangesNothing) {
    fs::create_directory_symlink(tree.outside, path("dl/D2/escape"));
    fs::create_symlink(tree.outside + "keep.htm", path("dl/D2/Shop/keep.htm"));
    // Taken after the two links were made, so that the comparison at the end covers them as well.
    const std::vector<std::string> before = tree.entriesBelow("dl");
    const std::string dropped[] = {
        path("dl/D1/report.htm"),                      // a day page
        path("dl/all.htm"),                            // the report's frameset
        path("outside/keep.htm"),                      // outside the download directory
        path("dl/D1/News/../../../outside/keep.htm"),  // climbing out
        path("dl/D2/escape/keep.htm"),                 // through a link to a directory outside
        path("dl/D2/Shop/keep.htm"),                   // a link to a file outside
        path("dl/D1/News/missing.htm"),                // gone already
        path("dl/D1/News"),                            // a directory
        path("dl"),
    };
    for (const std::string& entry : dropped) {
        tree.dialogs.asked.clear();
        EXPECT_FALSE(manager->deletelink(entry, "", "")) << entry;
        // The warning is the only text, so the refusal comes before the question whether to
        // delete.
        ASSERT_EQ(tree.dialogs.texts(), std::vector<std::string>{pick(tx::DeletingNotPossible, 'e')}) << entry;
        EXPECT_EQ(tree.dialogs.asked[0].kind, MessageKind::Warning);
    }
    // The same paths as dropped "file:" links.
    EXPECT_FALSE(manager->deletelink("", "file://" + path("dl/D1/News/../../../outside/keep.htm"), ""));
    // An address with no relation to the tree at all. It must be refused as a dropped link just as
    // a path would be.
    EXPECT_FALSE(manager->deletelink("", "file:///etc/passwd", ""));
    EXPECT_EQ(tree.entriesBelow("dl"), before);
    EXPECT_EQ(outsideNow(), outsideBefore);
    // A refused deletion changes nothing, so no rebuild may follow, although "auto" is on.
    EXPECT_EQ(rebuilds, 0);
}

// Links inside the tree that point outside are removed as links; what they point at stays, and the
// download directory itself is never taken for an import directory.
TEST_F(FileManagerTest, DeletionsNeverReachBeyondTheDownloadDirectory) {
    // This link lies two levels below the page that is deleted, the next one directly in place of
    // an image directory. Both are reached while directories are removed recursively, which must
    // take the link and not enter it.
    fs::create_directory_symlink(tree.outside, path("dl/D1/News/index.htm-links/more.htm-links/out"));
    fs::create_directory_symlink(tree.outside + "dir", path("dl/D2/Shop/offers.htm-img"));
    ASSERT_TRUE(manager->deletelink(path("dl/D1/News/index.htm"), "", ""));
    ASSERT_TRUE(manager->deletelink(path("dl/D2/Shop/offers.htm"), "", ""));
    EXPECT_FALSE(tree.exists("dl/D2/Shop"));
    EXPECT_EQ(outsideNow(), outsideBefore);

    // A shortcut lying directly in the download directory names the directory itself.
    tree.write("dl/Pagoro.url", "[InternetShortcut]\r\nURL=http://x.example/Pagoro.url\r\n");
    // The address in the shortcut ends in Pagoro.url, so the shortcut names itself as the import's
    // page. Were the directory beside it removed as an import, the whole download tree would go;
    // the two checks below rule that out.
    ASSERT_TRUE(manager->deletelink(path("dl/Pagoro.url"), "", ""));
    EXPECT_TRUE(tree.exists("dl/D2/Blog/start.htm"));
    EXPECT_TRUE(tree.exists("dl/all.htm"));
}

TEST_F(FileManagerTest, CancelKeepsEverythingAndUntickingStopsTheQuestions) {
    tree.dialogs.answers = {DialogResult::Cancel};
    manager->autoReport = false;
    EXPECT_FALSE(manager->deletelink(path("dl/D2/Shop/offers.htm"), "", ""));
    EXPECT_TRUE(tree.exists("dl/D2/Shop/offers.htm"));
    // With "auto" off a deletion would leave a rebuild pending. A cancelled one has changed
    // nothing and must not.
    EXPECT_FALSE(manager->reportsPending());

    // Acts as if the user clears the box in the question. The deletion still goes ahead, but later
    // ones are no longer asked about.
    tree.dialogs.untickAskAgain = true;
    ASSERT_TRUE(manager->deletelink(path("dl/D2/Shop/offers.htm"), "", ""));
    EXPECT_FALSE(manager->askBeforeDelete());
    tree.dialogs.asked.clear();
    ASSERT_TRUE(manager->deletelink(path("dl/D2/Blog/start.htm"), "", ""));
    EXPECT_TRUE(tree.dialogs.asked.empty());
    // Shop went before and Blog goes now, so the day is empty and is removed.
    EXPECT_FALSE(tree.exists("dl/D2"));
    // Clearing the box holds only until the window is shown again, which turns the question back
    // on.
    manager->shown();
    EXPECT_TRUE(manager->askBeforeDelete());
}

TEST_F(FileManagerTest, AutoOffGivesOneRebuildWhenTheWindowCloses) {
    manager->autoReport = false;
    ASSERT_TRUE(manager->deletelink(path("dl/D2/Shop/offers.htm"), "", ""));
    // Renaming takes two steps: renamelink checks the entry and returns a request, and renameClick
    // carries it out with the new name.
    const auto request = manager->renamelink(path("dl/D1/News/index.htm"), "", "");
    ASSERT_TRUE(request);
    ASSERT_TRUE(manager->renameClick(*request, "Old news"));
    // The deletion and the rename are both done, yet the rebuild waits. Closing the window then
    // makes one for the two of them.
    EXPECT_EQ(rebuilds, 0);
    EXPECT_TRUE(manager->reportsPending());
    manager->closing();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(manager->reportsPending());
    EXPECT_EQ(mainStates.back(), true);

    // The report button rebuilds at once and clears what was pending.
    ASSERT_TRUE(manager->deletelink(path("dl/D2/Blog/start.htm"), "", ""));
    manager->ReportButtonClick();
    EXPECT_EQ(rebuilds, 2);
    EXPECT_FALSE(manager->reportsPending());
    manager->closing();
    // The button had already cleared what was pending, so closing finds nothing to do and the
    // count stays at 2.
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(FileManagerTest, RenamesTheImportDirectory) {
    const auto request = manager->renamelink("", fileUrl("dl/D1/News/index.htm-links/more.htm"), "");
    EXPECT_FALSE(request) << "a page in -links has no Pagoro.url beside it";
    // Removes the refusal of the first attempt, so that the check below can show that the second
    // one asks nothing.
    tree.dialogs.asked.clear();

    const auto renamed = manager->renamelink("", fileUrl("dl/D1/News/index.htm"), "News");
    ASSERT_TRUE(renamed);
    // The request carries the present name of the import directory.
    EXPECT_EQ(renamed->name, "News");
    EXPECT_TRUE(tree.dialogs.asked.empty());
    ASSERT_TRUE(manager->renameClick(*renamed, "Old news"));
    // The whole directory moves with everything below it, while the day's page and log are
    // removed. They would come back with the rebuild, which is merely counted here.
    EXPECT_TRUE(tree.exists("dl/D1/Old news/index.htm-links/more.htm-links/deep.htm"));
    EXPECT_FALSE(tree.exists("dl/D1/News"));
    EXPECT_FALSE(tree.exists("dl/D1/report.htm"));
    EXPECT_FALSE(tree.exists("dl/D1/report.log"));
    EXPECT_EQ(rebuilds, 1);
}

// The import's address book stays true whatever the file manager does to the import: a rename
// takes its lines along (so the next start after a killed run still offers what it had queued,
// into the renamed import), a deleted file's record no longer says saved, and deleting the
// import's page leaves no book behind.
TEST_F(FileManagerTest, TheImportsBookFollowsRenamesAndDeletions) {
    // With links resolved and a slash at the end, so that a local name can simply be appended to
    // form a save path.
    const std::string news = fs::canonical(path("dl/D1/News")).string() + "/";
    // A queue line holds the full save path, so it goes stale when the import directory is
    // renamed. The local name in a book entry is relative to that directory and stays as it is.
    const auto line = [](const std::string& address, const std::string& target) {
        QueueRecord record;
        record.address = address;
        record.referer = "http://news.example/index.htm";
        record.savePath = target;
        record.modifiedMode = "0";
        return writeQueueRecord(record);
    };
    const auto entry = [&](const std::string& address, BookEntry::State state, const std::string& local,
                           BookEntry::Kind kind) {
        BookEntry book{"http://news.example/" + address, state, 1, local, "", kind, "\"t\"", "", ""};
        // The import's own page gets no queue line, which also tests that an entry without a line
        // is left without one by the rename.
        if (address != "index.htm") book.line = line(book.address, news + local);
        return book;
    };
    using State = BookEntry::State;
    using Kind = BookEntry::Kind;
    const std::vector<BookEntry> written{
        entry("index.htm", State::Saved, "index.htm", Kind::Page),
        entry("more.htm", State::Saved, "index.htm-links/more.htm", Kind::Page),
        entry("deep.htm", State::Saved, "index.htm-links/more.htm-links/deep.htm", Kind::Page),
        entry("p.gif", State::Saved, "index.htm-links/more.htm-img/p.gif", Kind::File),
        entry("logo.gif", State::Saved, "index.htm-img/logo.gif", Kind::File),
        entry("late.gif", State::Queued, "index.htm-img/late.gif", Kind::File),
    };
    // The entries are passed as pointers, so written must stay unchanged and alive until the
    // content is made.
    std::vector<const BookEntry*> all;
    for (const BookEntry& e : written) all.push_back(&e);
    // As a killed run left it: still marked running.
    tree.write("dl/D1/News/Pagoro.book", bookContent(all, true));

    const auto request = manager->renamelink(path("dl/D1/News/index.htm"), "", "");
    ASSERT_TRUE(request);
    ASSERT_TRUE(manager->renameClick(*request, "Old news"));
    const std::string renamed = fs::canonical(path("dl/D1/Old news")).string() + "/";
    const std::string book = renamed + std::string(AddressBookName);
    EXPECT_TRUE(bookLeftRunning(book));
    auto entries = readBook(test::readFile(book));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), written.size());
    // Compared entry by entry at the same index, so the order has to survive too. Only the line
    // may differ, and it is made anew with the renamed directory: News/index.htm-img/late.gif
    // becomes Old news/index.htm-img/late.gif.
    for (std::size_t i = 0; i < written.size(); ++i) {
        BookEntry expected = written[i];
        if (!expected.line.empty()) expected.line = line(expected.address, renamed + expected.localName);
        EXPECT_EQ((*entries)[i], expected) << expected.address;
    }
    InterruptedImports interrupted = InterruptedImports::find(tree.downloadDir);
    // late.gif is the single entry still queued. The saved ones are not offered again, although
    // they have lines of their own.
    ASSERT_EQ(interrupted.lines().size(), 1u);
    EXPECT_EQ(readQueueRecord(interrupted.lines()[0]).savePath, renamed + "index.htm-img/late.gif");

    // more.htm goes with its own directories: it and what they held are no longer saved.
    ASSERT_TRUE(manager->deletelink(renamed + "index.htm-links/more.htm", "", ""));
    entries = readBook(test::readFile(book));
    ASSERT_TRUE(entries);
    std::map<std::string, State> states;
    for (const BookEntry& e : *entries) states[e.address.substr(std::string("http://news.example/").size())] = e.state;
    // deep.htm and p.gif lie in the -links and -img directories of more.htm and fail along with
    // it. logo.gif belongs to index.htm and stays saved, and late.gif stays queued.
    EXPECT_EQ(states, (std::map<std::string, State>{{"index.htm", State::Saved},
                                                    {"more.htm", State::Failed},
                                                    {"deep.htm", State::Failed},
                                                    {"p.gif", State::Failed},
                                                    {"logo.gif", State::Saved},
                                                    {"late.gif", State::Queued}}));
    // Changing the states must not end the run's mark, or the next start would no longer offer
    // late.gif.
    EXPECT_TRUE(bookLeftRunning(book));

    ASSERT_TRUE(manager->deletelink(renamed + "index.htm", "", ""));
    EXPECT_FALSE(fs::exists(book));
    EXPECT_FALSE(tree.exists("dl/D1/Old news"));
}

TEST_F(FileManagerTest, RefusesRenamesAndTellsWhatIsWrongWithTheName) {
    fs::create_directory_symlink(tree.outside, path("dl/D2/escape"));
    // With this shortcut inner.htm would pass as the page of an import, so its place outside is
    // what has to get it refused, also when it is reached through the link or by climbing.
    tree.write("outside/dir/Pagoro.url", "[InternetShortcut]\r\nURL=http://x.example/inner.htm\r\n");
    tree.write("dl/D2/loose.htm", "x");
    // top.htm has a matching shortcut beside it as well, but its directory is the download
    // directory itself, which must not be renamed.
    tree.write("dl/Pagoro.url", "[InternetShortcut]\r\nURL=http://x.example/top.htm\r\n");
    tree.write("dl/top.htm", "x");
    for (const std::string& entry : {path("dl/D2/loose.htm"), path("dl/D1/report.htm"), path("dl/top.htm"),
                                     path("outside/dir/inner.htm"), path("dl/D2/escape/dir/inner.htm"),
                                     path("dl/D2/Shop/../../../outside/dir/inner.htm")}) {
        tree.dialogs.asked.clear();
        EXPECT_FALSE(manager->renamelink(entry, "", "")) << entry;
        EXPECT_EQ(tree.dialogs.texts(), std::vector<std::string>{pick(tx::RenamingNotPossible, 'e')}) << entry;
    }

    const auto request = manager->renamelink(path("dl/D2/Shop/offers.htm"), "", "");
    ASSERT_TRUE(request);
    // The import's present name counts as taken, and so do "..", which exists in each directory,
    // and "escape", the link made above. Names with a colon or a slash are invalid instead, even
    // where the path they form would lead to a free place.
    const std::pair<std::string, std::string> names[] = {
        {"", pick(tx::NameMissing, 'e')},
        {"Shop", pick(tx::NameExists, 'e', {"Shop"})},
        {"Blog", pick(tx::NameExists, 'e', {"Blog"})},
        {"..", pick(tx::NameExists, 'e', {".."})},
        {"a:b", pick(tx::NameInvalid, 'e')},
        {"../../outside/x", pick(tx::NameInvalid, 'e')},
        {"escape", pick(tx::NameExists, 'e', {"escape"})},
    };
    for (const auto& [name, message] : names) {
        tree.dialogs.asked.clear();
        // The same request serves for all the names: a refused name leaves it usable, so the user
        // can try another.
        EXPECT_FALSE(manager->renameClick(*request, name)) << name;
        EXPECT_EQ(tree.dialogs.texts(), std::vector<std::string>{message}) << name;
        // A bad name is reported as an error, whereas a refused deletion is a warning.
        EXPECT_EQ(tree.dialogs.asked[0].kind, MessageKind::Error);
    }
    EXPECT_TRUE(tree.exists("dl/D2/Shop/offers.htm"));
    // The additional shortcut is the one this test wrote; the rest is as the tree was built.
    EXPECT_EQ(outsideNow(), (std::vector<std::string>{"dir", "dir/Pagoro.url", "dir/inner.htm", "keep.htm"}));
    EXPECT_EQ(rebuilds, 0);
}

TEST(FileManagerDropTest, ReadsBrowserLinksShortcutsAndPlainFiles) {
    test::FilesTree tree;
    tree.buildStandard();
    DropOffer browser;
    // This format holds the address and the title on two lines. Only the first may end up in the
    // address.
    browser.formats["text/x-moz-url"] = "file://" + tree.root + "dl/D1/News/index.htm\nNews";
    auto link = fileManagerDrop(browser);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->address, "file://" + tree.root + "dl/D1/News/index.htm");
    EXPECT_EQ(link->shortcutPath, "");

    DropOffer file;  // a page dragged from a file browser counts by its own path
    file.formats["text/uri-list"] = "file://" + tree.root + "dl/D1/News/index.htm-links/more.htm\r\n";
    link = fileManagerDrop(file);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->shortcutPath, tree.root + "dl/D1/News/index.htm-links/more.htm");

    DropOffer directory;  // an import directory counts by its shortcut
    // A directory has no page of its own to name, so the drop leads to the Pagoro.url inside it.
    directory.files = {tree.root + "dl/D2/Shop"};
    link = fileManagerDrop(directory);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->shortcutPath, tree.root + "dl/D2/Shop/Pagoro.url");
    // An offer with neither formats nor files gives no link, not an empty one.
    EXPECT_FALSE(fileManagerDrop(DropOffer{}));
}

}  // namespace
}  // namespace pagoro
