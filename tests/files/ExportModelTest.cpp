// The export on a download tree: the trees and their sizes, copy, move and delete with their
// questions, the internal destination, cancel, the destination checks, and that nothing outside
// the download directory is ever deleted or moved.

#include <gtest/gtest.h>

#include <QDateTime>
#include <filesystem>

#include "FilesFixture.h"
#include "files/DirectoryOperations.h"
#include "files/ExportModel.h"
#include "files/FilesTexts.h"
#include "reports/ReportCreator.h"

namespace fs = std::filesystem;

namespace pagoro {
namespace {

namespace tx = texts::files;

// The system's answers the export depends on: US dates, and a disk that may be full.
struct ExportEnvironment : Environment {
    QLocale locale() const override { return QLocale(QLocale::English, QLocale::UnitedStates); }
    // With full set, each path reports 0 free bytes, so the refusal of a full disk can be tested
    // without filling one. Otherwise the base class gives the real answer.
    std::int64_t availableBytes(const std::string& path) const override {
        return full ? 0 : Environment::availableBytes(path);
    }
    std::string tempDir() const override { return temp; }
    bool full = false;
    // Empty until a test sets it. The slide show test points it below the tree's root, so that the
    // page written there can be read back through the tree.
    std::string temp;
};

// Sets the modification time to noon, local time, on the given day of January 1999. The file clock
// may count from another epoch than Qt's seconds, so the time is first turned into an age: a
// target 1000 seconds ago becomes the file clock's now minus 1000 seconds. The two clocks are read
// a moment apart, which does not matter for stamps that lie whole days apart. Call it after the
// last write directly into a directory, because creating or removing an entry there renews the
// directory's time.
void stamp(const std::string& path, int day) {
    const auto time = QDateTime(QDate(1999, 1, day), QTime(12, 0)).toSecsSinceEpoch();
    fs::last_write_time(path, fs::file_time_type::clock::now() -
                                  std::chrono::seconds(QDateTime::currentSecsSinceEpoch() - time));
}

// Each test gets its own standard tree with D2 dated after D1. Tests that need nothing special
// call open(); the two that change the list of permanent entries build a model on their own
// context instead.
class ExportModelTest : public ::testing::Test {
protected:
    ExportModelTest() {
        tree.buildStandard();
        // Stamped only after the tree is built, as later writes would renew the times. The days
        // are listed by these dates, and tests that name a node by its number rely on D2 coming
        // before D1.
        stamp(tree.downloadDir + "D1", 1);
        stamp(tree.downloadDir + "D2", 2);
    }

    // The model opened on the tree as it is now.
    ExportModel& open() {
        // The context has to exist before the model built on it. Files that should show up in the
        // left tree must be written before open() is called, because fill() runs here.
        pages = std::make_unique<ReportPageContext>(tree.context());
        model = std::make_unique<ExportModel>(*pages);
        model->fill();
        // Forgets what was asked while opening, so that the texts a test compares begin with its
        // own actions.
        tree.dialogs.asked.clear();
        return *model;
    }
    // The position of a top-level node of the left tree by its text.
    TreeSpot day(const std::string& text) const { return {findTopNode(model->left(), text), -1}; }
    // The position of an import entry of the left tree.
    TreeSpot entry(const std::string& dayText, const std::string& text) const {
        const int top = findTopNode(model->left(), dayText);
        // A missing day gives -1 for both numbers. The test for top < 0 keeps -1 from being cast
        // to a huge index into the left tree.
        return {top, top < 0 ? -1 : findChildNode(model->left()[static_cast<std::size_t>(top)], text)};
    }

    // The order of these members matters: the scope refers to the environment and is in force
    // before the tree is built, and destruction runs the other way round.
    ExportEnvironment environment;
    ScopedEnvironment useEnvironment{environment};
    test::FilesTree tree;
    // Declared before the model, so that the model built on this context is destroyed first.
    std::unique_ptr<ReportPageContext> pages;
    std::unique_ptr<ExportModel> model;
    const std::vector<std::string> outsideBefore{"dir", "dir/inner.htm", "keep.htm"};
};

TEST_F(ExportModelTest, TreesListTheDaysAndMoveEntriesWithTheirSizes) {
    // The permanent entry is 5 bytes for the picture and 10 for the file in its -links directory.
    // These 15 bytes are what the size checks further down expect.
    tree.write("dl/perm/a/daily.jpg", "12345");
    tree.write("dl/perm/a/daily.jpg-links/big.jpg", "1234567890");
    tree.logs.processEvents = [] {};
    auto context = tree.context();
    context.PermanentList.push_back("\"http://pics.example/daily.jpg\";\"\";\"Daily picture\";\"" +
                                    tree.downloadDir + "perm/\";0;1;0;;0;0;");
    ExportModel model(context);
    model.fill();
    ASSERT_EQ(model.left().size(), 3u);
    EXPECT_EQ(model.left()[0].text, "\\Permanent");
    ASSERT_EQ(model.left()[0].children.size(), 1u);
    EXPECT_EQ(model.left()[1].text, "D2");  // the newest day first
    EXPECT_EQ(model.left()[1].children, (std::vector<std::string>{"Blog/start.htm", "Shop/offers.htm"}));
    EXPECT_EQ(model.left()[2].text, "D1");
    EXPECT_EQ(model.left()[2].children, std::vector<std::string>{"News/index.htm"});

    // With an internal destination, permanent entries cannot be chosen.
    ASSERT_TRUE(model.setInternal(true));
    // Both the single entry and the whole \Permanent node are refused, and the check of the right
    // tree below shows that neither attempt left anything behind.
    EXPECT_FALSE(model.select({0, 0}));
    EXPECT_FALSE(model.select({0, -1}));
    ASSERT_TRUE(model.setInternal(false));
    EXPECT_TRUE(model.right().empty());

    // Worked out from the disk, independently of the model, as the sum of D2's two imports.
    const std::int64_t d2 = dirSize(tree.downloadDir + "D2/Blog") + dirSize(tree.downloadDir + "D2/Shop");
    ASSERT_TRUE(model.select({1, 1}));  // Shop
    ASSERT_TRUE(model.select({1, -1}));  // the whole day adds only what was missing
    // Shop was already selected when the whole day was added. Counting it again would make this
    // sum too large by the size of Shop.
    EXPECT_EQ(model.selectionSize(), d2);
    EXPECT_EQ(model.left().size(), 3u) << "copy keeps the left tree";
    ASSERT_TRUE(model.select({0, 0}));
    EXPECT_EQ(model.selectionSize(), d2 + 15);
    EXPECT_EQ(model.right()[0].text, "\\Permanent");
    EXPECT_EQ(model.GetPermanentItemSize(model.left()[0].children[0]), 15);

    // The position is one in the right tree: node 0 there is \Permanent and node 1 is D2. Without
    // D2, the 15 bytes of the permanent entry remain.
    ASSERT_TRUE(model.deselect({1, -1}));
    EXPECT_EQ(model.selectionSize(), 15);
    EXPECT_EQ(model.selectionSizeText(), "15 bytes");
    model.setAction(ExportAction::Delete);
    // D1 has this one entry, so taking it empties the day and the day's node has to disappear with
    // it.
    ASSERT_TRUE(model.select({2, 0}));
    EXPECT_EQ(findTopNode(model.left(), "D1"), -1) << "move and delete take the node from the left tree";

    // The search gives entries back by their text, only below the chosen day when asked to.
    ASSERT_TRUE(model.select({1, -1}));
    // "SHOP" finds "Shop/offers.htm", so case does not count. The entry found leaves the
    // selection, and D2 keeps Blog there.
    EXPECT_EQ(model.search(false, "SHOP", {}), 1);
    EXPECT_EQ(model.right()[findTopNode(model.right(), "D2")].children, std::vector<std::string>{"Blog/start.htm"});
    EXPECT_EQ(model.search(false, "blog", {0, -1}), 0) << "only the children of \\Permanent";
}

// "show": a page with a slide show opens in a frameset beside it, written to the temporary directory.
TEST_F(ExportModelTest, ShowOpensAnEntryWithItsSlideShow) {
    environment.temp = tree.root + "tmp";
    ExportModel& model = open();
    // This page has no slide show and is returned as its own path. A day has no page to show and
    // gives an empty string.
    EXPECT_EQ(model.showPage(model.left(), entry("D2", "Shop/offers.htm")), tree.downloadDir + "D2/Shop/offers.htm");
    EXPECT_EQ(model.showPage(model.left(), day("D2")), "");
    const std::string page = model.showPage(model.left(), entry("D1", "News/index.htm"));
    ASSERT_EQ(page, tree.root + "tmp/tmp.htm");
    const std::string frames = tree.m_temp.read("tmp/tmp.htm");
    const std::size_t list = frames.find("<FRAME SRC=\"file:///" + tree.downloadDir.substr(1) + "D1/News/PagoroSL.htm\" NAME=\"links\">");
    const std::size_t content = frames.find("<FRAME SRC=\"file:///" + tree.downloadDir.substr(1) + "D1/News/index.htm\" NAME=\"rechts\">");
    EXPECT_NE(list, std::string::npos) << frames;
    EXPECT_NE(content, std::string::npos) << frames;
    EXPECT_LT(list, content) << "the list frame on the left";
}

TEST_F(ExportModelTest, SearchInAnEmptyTreeSaysSo) {
    ExportModel& model = open();
    EXPECT_EQ(model.search(false, "news", {}), 0);
    EXPECT_EQ(tree.dialogs.texts(), std::vector<std::string>{pick(tx::NothingFound, 'e')});
}

TEST_F(ExportModelTest, CopyingADayGivesTheDestinationItsOwnReport) {
    const std::string destination = tree.root + "export/";
    // The directory the faked dialog hands out. It has to be set before setAction, which is what
    // asks for it.
    tree.dialogs.files = {destination};
    ExportModel& model = open();
    // Listed before the copy, so that the comparison afterwards shows any file added to or lost
    // from the source.
    const std::vector<std::string> before = tree.entriesBelow("dl");
    model.setAction(ExportAction::Copy);  // asks for the destination
    ASSERT_EQ(model.destDir(), destination);
    ASSERT_TRUE(model.select(day("D1")));
    ASSERT_TRUE(model.WeiterButtonClick());

    EXPECT_EQ(tree.entriesBelow("dl"), before);
    for (const char* file : {"D1/News/index.htm", "D1/News/Pagoro.url", "D1/News/index.htm-links/more.htm-links/deep.htm",
                             "D1/News/index.htm-img/logo.gif", "D1/report.htm", "D1/report.log", "index.htm",
                             "empty.htm", "pagoro.gif", "report.htm"})
        EXPECT_TRUE(tree.exists("export/" + std::string(file))) << file;
    // D2 was not selected, so it must not appear in the destination, although its files lie beside
    // those of D1.
    EXPECT_FALSE(tree.exists("export/D2"));
    EXPECT_EQ(tree.dialogs.texts().back(), pick(tx::ProcessedInto, 'e', {"7", destination}));
    // The progress box counts the files as they go: "1 / 7" ... "7 / 7".
    ASSERT_EQ(tree.dialogs.progressLines.size(), 7u);
    // done counts from 1 and the lines from 0, so the third line, at index 2, must read "3 / 7"
    // after its 14 spaces.
    for (std::size_t done = 1; done <= 7; ++done)
        EXPECT_EQ(tree.dialogs.progressLines[done - 1], std::string(14, ' ') + std::to_string(done) + " / 7");
    // A finished run empties the selection, and its size goes back to 0 with it.
    EXPECT_TRUE(model.right().empty());
    EXPECT_EQ(model.selectionSize(), 0);
}

TEST_F(ExportModelTest, MovingRemovesTheSourcesAndTheDirectoriesLeftEmpty) {
    const std::string destination = tree.root + "export/";
    tree.dialogs.files = {destination};
    ExportModel& model = open();
    model.setAction(ExportAction::Move);
    ASSERT_TRUE(model.select(day("D1")));
    ASSERT_TRUE(model.select(entry("D2", "Shop/offers.htm")));
    ASSERT_TRUE(model.WeiterButtonClick());
    const auto texts = tree.dialogs.texts();
    ASSERT_GE(texts.size(), 2u);
    // The question comes before any file is touched and names the number of files: the 7 that the
    // copy test counts for D1 and 2 more for the Shop entry make 9.
    EXPECT_EQ(texts[0], pick(tx::ReallyMoveOrDelete, 'e', {"move", "9"}));

    // All of D1 was selected, so the day itself goes. D2 loses Shop and its day page but stays,
    // because Blog was not selected.
    EXPECT_FALSE(tree.exists("dl/D1"));
    EXPECT_FALSE(tree.exists("dl/D2/Shop"));
    EXPECT_FALSE(tree.exists("dl/D2/report.htm"));
    EXPECT_TRUE(tree.exists("dl/D2/Blog/start.htm"));
    EXPECT_TRUE(tree.exists("export/D2/Shop/offers.htm"));
    EXPECT_TRUE(tree.exists("export/D1/News/index.htm-links/more.htm"));
    EXPECT_TRUE(tree.exists("export/index.htm"));
}

TEST_F(ExportModelTest, AnInternalDestinationIsMarkedAndListedAfterTheFiveNewestDays) {
    // Together with D1 and D2 this makes seven days, enough for some to fall behind the five
    // newest. Each day is stamped after its import is added, since adding it renews the
    // directory's time.
    for (int n = 3; n <= 7; ++n) {
        tree.addImport("D" + std::to_string(n), "Page", "http://p.example/p.htm", "p.htm");
        stamp(tree.downloadDir + "D" + std::to_string(n), n);
    }
    ExportModel& model = open();
    model.setAction(ExportAction::Move);
    tree.dialogs.asked.clear();
    ASSERT_TRUE(model.setInternal(true));
    // Switching to an internal destination does not choose one yet: the choice stays pending until
    // a name is typed, which then becomes a directory below the download directory.
    EXPECT_TRUE(model.internalChoicePending());
    ASSERT_TRUE(model.destinationTyped("news2"));
    EXPECT_EQ(model.destDir(), tree.downloadDir + "news2/");
    ASSERT_TRUE(model.select(day("D1")));
    ASSERT_TRUE(model.WeiterButtonClick());
    EXPECT_TRUE(tree.exists("dl/news2/PagoroED"));
    // The day's level drops out of the path: D1/News/... becomes news2/News/...
    EXPECT_TRUE(tree.exists("dl/news2/News/index.htm-links/more.htm"));
    EXPECT_FALSE(tree.exists("dl/news2/index.htm")) << "no report of its own";
    EXPECT_FALSE(tree.exists("dl/D1"));

    ASSERT_TRUE(reportcreator(false, tree.downloadDir, false, *pages));
    const std::string list = tree.m_temp.read("dl/report.htm");
    std::vector<std::size_t> places;
    // D7 to D3 are the five newest days, then comes the internal destination, then the older D2.
    // D1 is not expected, as it was moved away above.
    for (const char* name : {"D7", "D6", "D5", "D4", "D3", "news2", "D2"}) {
        places.push_back(list.find("HREF=\"" + std::string(name) + "/report.htm\""));
        // Needed beside the check of the order: npos is the largest value, so a missing last link
        // would still count as sorted.
        EXPECT_NE(places.back(), std::string::npos) << name << "\n" << list;
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << list;

    // Names that would lead elsewhere are no internal destination.
    for (const char* typed : {"..", "../outside", "a/b", "\\Permanent", ""}) {
        // Cleared in each turn, so that the comparison below proves exactly one message for each
        // name.
        tree.dialogs.asked.clear();
        EXPECT_FALSE(model.destinationTyped(typed)) << typed;
        EXPECT_EQ(tree.dialogs.texts(), std::vector<std::string>{pick(tx::InternalInvalid, 'e')});
    }
}

TEST_F(ExportModelTest, CancelDuringAMoveLeavesTheRestInPlace) {
    // Twelve more files make sure that the move is still under way when cancel is pressed.
    for (int n = 0; n < 12; ++n) tree.write("dl/D1/News/index.htm-links/f" + std::to_string(n) + ".htm");
    int turns = 0;
    tree.logs.processEvents = [this, &turns] {
        // The second look at the events (before the sixth file) finds cancel pressed.
        if (++turns == 2 && tree.dialogs.progressCancel) tree.dialogs.progressCancel();
    };
    const std::string destination = tree.root + "export/";
    tree.dialogs.files = {destination};
    ExportModel& model = open();
    // Opening the model may also have looked at the events, so counting starts again just before
    // the move.
    turns = 0;
    std::vector<std::string> before;
    dirSize(tree.downloadDir + "D1", &before);
    model.setAction(ExportAction::Move);
    ASSERT_TRUE(model.select(day("D1")));
    EXPECT_FALSE(model.WeiterButtonClick());
    std::vector<std::string> moved, left;
    dirSize(destination, &moved);
    dirSize(tree.downloadDir + "D1", &left);
    EXPECT_EQ(moved.size(), 5u);
    // The same five files that arrived are missing at the source: nothing is lost on the way and
    // nothing exists twice.
    EXPECT_EQ(left.size(), before.size() - 5);
    EXPECT_FALSE(tree.exists("export/index.htm")) << "no report";
    for (const std::string& text : tree.dialogs.texts())
        EXPECT_EQ(text.find("Processed"), std::string::npos) << "no final message";
    // The progress box has to be closed after a cancelled run as well.
    EXPECT_FALSE(tree.dialogs.progressVisible);
}

TEST_F(ExportModelTest, DestinationsAreChecked) {
    ExportModel& model = open();
    EXPECT_FALSE(model.checkDestination("relative/dir", false));
    EXPECT_FALSE(model.checkDestination(tree.downloadDir + "D1/inside", false));
    environment.full = true;
    EXPECT_FALSE(model.checkDestination(tree.root + "export", false));
    environment.full = false;
    // One text for each refusal, in the order of the calls: the relative path, the directory
    // inside the selection, the full disk.
    EXPECT_EQ(tree.dialogs.texts(), (std::vector<std::string>{pick(tx::DriveNotAccessible, 'e'),
                                                              pick(tx::DestinationInsideSelection, 'e'),
                                                              pick(tx::DriveFull, 'e')}));

    // A directory that is not empty: No asks for another one, Yes takes it.
    tree.dialogs.asked.clear();
    // The answers are used up in turn. No turns down "outside" and brings the dialog that offers
    // "prog"; that one is not empty either, so the question comes again and Yes takes it. The
    // result ends with a slash although the path given had none.
    tree.dialogs.answers = {DialogResult::No, DialogResult::Yes};
    tree.dialogs.files = {tree.root + "prog"};
    EXPECT_EQ(model.checkDestination(tree.root + "outside", true), tree.root + "prog/");
    EXPECT_EQ(tree.dialogs.texts(), (std::vector<std::string>{pick(tx::DestinationNotEmpty, 'e'),
                                                              pick(tx::DestinationNotEmpty, 'e')}));
    EXPECT_EQ(tree.dialogs.asked[0].buttons, unsigned(mbYes | mbNo | mbCancel));
    tree.dialogs.answers = {DialogResult::Cancel};
    EXPECT_FALSE(model.checkDestination(tree.root + "outside", true));
    EXPECT_EQ(model.checkDestination(tree.root + "new/empty", false), tree.root + "new/empty/");
}

// Whatever the tree holds or is dropped on the selection, only the download directory changes.
TEST_F(ExportModelTest, NothingOutsideTheDownloadDirectoryIsDeletedOrMoved) {
    // With the shortcut written next, this link looks like an import directory of D2 whose page is
    // keep.htm, while its files really lie outside.
    fs::create_directory_symlink(tree.outside, tree.downloadDir + "D2/Linked");
    tree.write("outside/Pagoro.url", "[InternetShortcut]\r\nURL=http://x.example/keep.htm\r\n");
    fs::create_symlink(tree.outside + "keep.htm", tree.downloadDir + "D2/Shop/keep.htm");
    // Named like the directory that belongs to offers.htm, so deleting that page with its
    // directories reaches this link. Following it would empty outside/dir.
    fs::create_directory_symlink(tree.outside + "dir", tree.downloadDir + "D2/Shop/offers.htm-links");
    auto context = tree.context();
    tree.write("dl/perm/a/daily.jpg", "x");
    // A permanent entry whose files lie outside, and one that climbs out by its name.
    context.PermanentList = {"\"http://pics.example/keep.htm\";\"\";\"Outside\";\"" + tree.outside + "\";0;1;0;;0;0;",
                             "\"http://pics.example/inner.htm\";\"\";\"Climb\";\"" + tree.downloadDir +
                                 "../outside/dir/\";0;1;0;;0;0;",
                             "\"http://pics.example/daily.jpg\";\"\";\"Daily\";\"" + tree.downloadDir + "perm/\";0;1;0;;0;0;"};
    ExportModel model(context);
    model.fill();

    // Drops that lead out of the download directory select nothing.
    for (const std::string& dropped : {tree.outside + "keep.htm", tree.downloadDir + "D2/Linked/keep.htm",
                                       tree.downloadDir + "D2/Shop/keep.htm", tree.downloadDir + "../outside/dir",
                                       tree.downloadDir + "D2/../../outside/keep.htm"})
        EXPECT_FALSE(model.dropOnSelection(dropped)) << dropped;
    EXPECT_TRUE(model.right().empty());

    model.setAction(ExportAction::Delete);
    ASSERT_TRUE(model.dropOnSelection(tree.downloadDir + "D2/Shop/offers.htm"));
    // Under Delete a selected node leaves the left tree and the next one moves up to the same
    // index, so top advances only when a node is refused. Advancing each time would skip nodes;
    // not advancing on a refusal would loop forever.
    for (std::size_t top = 0; top < model.left().size();)
        if (!model.select({static_cast<int>(top), -1})) ++top;
    EXPECT_TRUE(model.left().empty());
    ASSERT_TRUE(model.WeiterButtonClick());

    // What the directory held at the start, and the shortcut this test wrote into it.
    EXPECT_EQ(tree.entriesBelow("outside"),
              (std::vector<std::string>{"Pagoro.url", "dir", "dir/inner.htm", "keep.htm"}));
    EXPECT_FALSE(tree.exists("dl/D1"));
    EXPECT_FALSE(tree.exists("dl/D2"));
    EXPECT_FALSE(tree.exists("dl/perm/a/daily.jpg"));
    // The report's frameset lies directly in the download directory and belongs to no entry, so it
    // survives even when all entries are deleted.
    EXPECT_TRUE(tree.exists("dl/all.htm"));
}

}  // namespace
}  // namespace pagoro
