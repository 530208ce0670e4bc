/*
 * Feeds small pages, stylesheets and lists through the code that saves an imported or followed
 * page, then compares the files written and the lines queued with expected ones. A temporary
 * directory takes the files, and an in-memory sink collects the lines that would otherwise go to
 * the download or to-do list. Imports start at LoadLocalAndSaveLocal with a source file on disk,
 * while followed pages enter at checkfollowinglinks with their text and a download record. Queued
 * lines are parsed back into records before most checks. A test that makes several runs on one
 * fixture empties the sink between them, because its lists only grow.
 */
#include "import/PageSaving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "import/DeepPageNames.h"
#include "import/ImportCopies.h"
#include "import/QueueRecord.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::ScriptedDialogs;
using test::TempDirectory;

// The download list and the to-do list as plain lists.
struct ListSink : DownloadListSink {
    std::vector<std::string> queue, todo;
    int loads = 0, titles = 0;
    // Inserting at the front reverses the order of successive calls: lines A then B end up as B,
    // A. The order checks in the tests depend on this, as page lines arrive here and land ahead of
    // the file lines that are appended.
    void insertAtTop(std::string line, bool later) override {
        auto& list = later ? todo : queue;
        list.insert(list.begin(), std::move(line));
    }
    void append(std::string line, bool later) override { (later ? todo : queue).push_back(std::move(line)); }
    void loadlist() override { ++loads; }
    void updatetitle() override { ++titles; }
    // Pages saved without their links being scanned: path and size.
    std::vector<std::pair<std::string, std::int64_t>> notScanned;
    void pageNotScanned(const std::string& path, std::int64_t size) override { notScanned.emplace_back(path, size); }
    // The whole-site imports that asked for their sitemaps: start address and page path.
    std::vector<std::pair<std::string, std::string>> sitemapSearches;
    void sitemapsWanted(const std::string& startAddress, const std::string& pagePath) override {
        sitemapSearches.emplace_back(startAddress, pagePath);
    }
    // Local files copied by the import: address and whether a copy was made.
    std::vector<std::pair<std::string, bool>> localCopies;
    void localCopyEnded(const std::string& address, const std::string&, bool copied) override {
        localCopies.emplace_back(address, copied);
    }
};

// Gives the same answer whatever frameset it is shown, so a test fixes the choice beforehand. An
// empty answer means that all frames are loaded.
struct FixedFrame : FrameChooser {
    std::string answer;
    std::string getFrame(std::string_view, std::string_view) override { return answer; }
};

// Relative links resolve against /dir/ on this server, and index.htm supplies the file name when a
// save path ends in a slash. It holds no login, so it also serves as the expected referer.
const std::string Base = "http://example.com/dir/index.htm";

// GoogleTest builds a fresh fixture for each test, so settings, sink contents and files do not
// leak from one test to the next. Within one test they persist, also across several contexts.
class PageSaving : public ::testing::Test {
protected:
    // The callbacks capture the fixture and read its members when called, so a context must not
    // outlive the test. The patterns name picture types only, which means that a link such as
    // news.htm does not match them.
    PageSavingContext context() {
        PageSavingContext c{settings, dialogs, sink};
        c.selectedPatterns = [] { return std::string("*.jpg;*.jpeg;*.gif;*.jpe;"); };
        c.later = [this] { return later; };
        c.reportSavedFile = [this](const std::string& path) { reported.push_back(path); };
        return c;
    }
    // The queue lines as records, in list order.
    std::vector<QueueRecord> queued() const {
        std::vector<QueueRecord> records;
        for (const auto& line : sink.queue) records.push_back(readQueueRecord(line));
        return records;
    }

    // The path is joined directly with relative names throughout, so it has to end in a separator.
    TempDirectory dir;
    ConfigSettings settings;
    ScriptedDialogs dialogs;
    ListSink sink;
    bool later = false;
    std::vector<std::string> reported;
};

// Each part probes one rule: a base tag to drop, a quoted page link, a picture in a subdirectory,
// an unquoted file link, mixed line ends, and the link text news.htm once more as plain text that
// must stay as it is.
const std::string ImportedPage =
    "<html><head><base href=\"http://example.com/dir/index.htm\"></head>\r\n"
    "<body><a href=\"news.htm\">News</a> <img src=\"pics/a.gif\">\n<a href=x.zip>zip</a> news.htm</body></html>";

TEST_F(PageSaving, ImportedPageIsRewrittenAndItsLinksQueuedByKind) {
    const std::string source = dir.write("source.htm", ImportedPage);
    auto c = context();
    ASSERT_TRUE(LoadLocalAndSaveLocal(c, source, Base, 2, dir.path() + "imp/index.htm"));

    // The base tag has to go, since the relative local names would otherwise resolve against the
    // server. The picture loses its pics/ directory and goes to index.htm-img, while page and zip
    // share index.htm-links. The last news.htm stands outside a tag and is kept.
    EXPECT_EQ(dir.read("imp/index.htm"),
              "<html><head></head>\r\n<body><a href=\"index.htm-links/news.htm\">News</a> "
              "<img src=\"index.htm-img/a.gif\">\n<a href=index.htm-links/x.zip>zip</a> news.htm</body></html>");
    const auto records = queued();
    ASSERT_EQ(records.size(), 3u);
    // The page comes first, with one level less and the lists; the files follow in list order.
    EXPECT_EQ(records[0].address, "http://example.com/dir/news.htm");
    EXPECT_EQ(records[0].savePath, dir.path() + "imp/index.htm-links/news.htm");
    EXPECT_EQ(records[0].referer, Base);
    // The import ran with level 2, and following this link uses up one, so 1 is left for the page
    // behind it.
    EXPECT_EQ(records[0].LinkLevel(), 1);
    EXPECT_EQ(records[0].end, QueueLineEnd::AfterLists);
    // The lists handed down end with the importing page's own entry, so a page further down that
    // links back can be pointed at the local index.htm.
    EXPECT_EQ(records[0].lists.savelinks.back(), "index.htm");
    EXPECT_TRUE(records[0].overwrite);
    EXPECT_TRUE(records[0].thumbs);
    EXPECT_EQ(records[1].address, "http://example.com/dir/x.zip");
    EXPECT_EQ(records[2].address, "http://example.com/dir/pics/a.gif");
    EXPECT_EQ(records[2].savePath, dir.path() + "imp/index.htm-img/a.gif");
    // The zip comes before the picture although the page has them the other way round, because the
    // lists run in reverse document order. Neither file is scanned for links, so its line has no
    // use for lists.
    for (std::size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i].end, QueueLineEnd::AfterThumbs);
        EXPECT_TRUE(records[i].lists.savelinks.empty());
    }
    // The title is updated once for each of the three queued lines, but the list is loaded just
    // once for the whole batch.
    EXPECT_EQ(sink.titles, 3);
    EXPECT_EQ(sink.loads, 1);
}

TEST_F(PageSaving, LaterPutsTheImportedLinksIntoTheTodoList) {
    later = true;
    const std::string source = dir.write("source.htm", ImportedPage);
    auto c = context();
    ASSERT_TRUE(LoadLocalAndSaveLocal(c, source, Base, 2, dir.path() + "imp/index.htm"));
    // The later flag has to redirect page and file lines alike. Three lines in the to-do list and
    // none in the queue show that no kind is left behind.
    EXPECT_TRUE(sink.queue.empty());
    ASSERT_EQ(sink.todo.size(), 3u);
    EXPECT_EQ(readQueueRecord(sink.todo[0]).URL(), "http://example.com/dir/news.htm");
}

TEST_F(PageSaving, LinksNotFollowedGetPlaceholderPagesAndTheLoginGoesToTheSameServerOnly) {
    settings.setBool(Setting::UsePassword, true);
    int asked = 0;
    const std::string source = dir.write(
        "source.htm", "<a href=\"news.htm\">n</a><img src=\"a.gif\"><img src=\"http://other.org/b.gif\">");
    auto c = context();
    // The answer has the form that is put in front of a queued address: user, colon, password and
    // a closing bar. The counter shows how often the import asks.
    c.getPassword = [&](std::string_view) {
        ++asked;
        return std::string("me:secret|");
    };
    ASSERT_TRUE(LoadLocalAndSaveLocal(c, source, Base, 0, dir.path() + "imp/"));

    // A page path ending in "/" takes the file name of the address.
    EXPECT_NE(dir.read("imp/index.htm").find("href=\"index.htm-links/news.htm\""), std::string::npos);
    // At level 0 news.htm is not downloaded, yet the saved page already points at a local file.
    // The placeholder fills that gap and records the real address in a META tag.
    const std::string placeholder = dir.read("imp/index.htm-links/news.htm");
    EXPECT_NE(placeholder.find("<META name=\"PagoroURL\" content=\"http://example.com/dir/news.htm\">"),
              std::string::npos)
        << placeholder;
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "imp/index.htm-links/Pagoro.lst"));
    EXPECT_EQ(c.placeholderPages, 1);

    // One question serves the whole import, although several links are found.
    EXPECT_EQ(asked, 1);
    std::vector<std::string> addresses;
    // Compares the raw address, which still includes the login prefix. URL() would strip it, and
    // the difference between the two servers would be invisible.
    for (const auto& record : queued()) addresses.push_back(record.address);
    // The lists come out in reverse document order.
    EXPECT_EQ(addresses, (std::vector<std::string>{"http://other.org/b.gif", "me:secret|http://example.com/dir/a.gif"}));
}

TEST_F(PageSaving, ChosenFrameReplacesTheFramesetPage) {
    const std::string source =
        dir.write("frames.htm", "<html><frameset cols=\"30%,*\"><frame src=\"menu.htm\"><frame src=\"main.htm\">"
                                "</frameset></html>");
    FixedFrame frames;
    frames.answer = "main.htm";
    auto c = context();
    // The context gets a plain pointer to a local object, so the chooser must live as long as the
    // context is used.
    c.frames = &frames;
    ASSERT_TRUE(LoadLocalAndSaveLocal(c, source, Base, 1, dir.path() + "imp/index.htm"));
    ASSERT_EQ(sink.queue.size(), 1u);
    const QueueRecord record = readQueueRecord(sink.queue[0]);
    EXPECT_EQ(record.address, "http://example.com/dir/main.htm");
    // The chosen frame takes over the save path meant for the frameset, so whoever opens
    // imp/index.htm gets main.htm. The level drops from 1 to 0 as for an ordinary link.
    EXPECT_EQ(record.savePath, dir.path() + "imp/index.htm");
    EXPECT_EQ(record.LinkLevel(), 0);
    EXPECT_EQ(record.end, QueueLineEnd::AfterThumbs);
    // The frameset must not be written, because the queued frame will be saved under this very
    // name.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "imp/index.htm"));

    // "load all" saves the frameset and queues both frames even at level 0.
    frames.answer.clear();
    sink.queue.clear();
    ASSERT_TRUE(LoadLocalAndSaveLocal(c, source, Base, 1, dir.path() + "imp/index.htm"));
    EXPECT_EQ(sink.queue.size(), 2u);
}

TEST_F(PageSaving, FollowedPageReusesTheAncestorsFilesAndCarriesLoginAndFilter) {
    // The imported page's lists, as its queue line handed them down.
    LinkLists parent;
    // Local names in the lists are relative to the directory of the page that handed them down,
    // here imp/. The followed page lies one directory deeper, in imp/index.htm-links/, so the same
    // picture must be written there as ../index.htm-img/a.gif.
    parent.append("pics/a.gif", "http://example.com/dir/pics/a.gif", "index.htm-img/a.gif");
    parent.append("Z", Base, "index.htm");
    TDownload record;
    record.URL = "http://example.com/dir/news.htm";
    record.SavePath = dir.path() + "imp/index.htm-links/news.htm";
    record.LinkLevel = 2;  // below 2 a page link would have to match the selected types
    record.WithThumbs = true;
    record.UserName = "me";
    record.Password = "pw";
    // The page link more.htm contains this text and is queued. The picture c.jpg does not contain
    // it and is queued all the same, so the filter does not hold back pictures.
    record.MustContain = "more";
    record.ModifiedMode = "12.12.2026 10:00:00";
    const std::string page = "<html><img src=\"pics/a.gif\"><a href=\"more.htm\">m</a><img src=\"c.jpg\"></html>";
    auto c = context();
    checkfollowinglinks(c, page, record, parent);

    EXPECT_EQ(dir.read("imp/index.htm-links/news.htm"),
              "<html><img src=\"../index.htm-img/a.gif\"><a href=\"news.htm-links/more.htm\">m</a>"
              "<img src=\"news.htm-img/c.jpg\"></html>");
    EXPECT_EQ(reported, std::vector<std::string>{dir.path() + "imp/index.htm-links/news.htm"});
    const auto records = queued();
    // The page has three links but only two lines result: a.gif is already in the parent's lists,
    // so its file is reused instead of being fetched again.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].address, "me:pw|http://example.com/dir/more.htm");
    EXPECT_EQ(records[0].referer, record.URL);
    EXPECT_EQ(records[0].LinkLevel(), 1);
    EXPECT_EQ(records[0].MustContain(), "more");
    EXPECT_EQ(records[0].modifiedMode, "1");  // a dated mode is handed down as "compare"
    EXPECT_EQ(records[0].end, QueueLineEnd::AfterLists);
    EXPECT_EQ(records[1].address, "me:pw|http://example.com/dir/c.jpg");
    EXPECT_EQ(records[1].savePath, dir.path() + "imp/index.htm-links/news.htm-img/c.jpg");
    // A picture is never scanned: its line ends after the modified mode, without the lists.
    EXPECT_EQ(records[1].end, QueueLineEnd::AfterModifiedMode);
}

TEST_F(PageSaving, ALoginGoesOnlyToLinksOfThePagesOwnServer) {
    // Each link varies one part of the address: relative, host in capitals, other host, other
    // scheme, other port, and a user of its own. Only the first two and the relative picture count
    // as the page's own server; the case of scheme and host makes no difference.
    const std::string page =
        "<html><a href=\"more.htm\">m</a><a href=\"HTTP://EXAMPLE.COM/dir/up.htm\">u</a>"
        "<a href=\"http://other.org/x.htm\">o</a><a href=\"https://example.com/s.htm\">s</a>"
        "<a href=\"http://example.com:81/p.htm\">p</a><a href=\"http://me@example.com/at.htm\">a</a>"
        "<img src=\"c.jpg\"></html>";
    const std::string stylesheet = "a{background:url(bg.gif)} b{background:url(http://other.org/far.gif)} "
                                   "i{background:url(HTTP://Example.com/dir/up.gif)}";
    // The user of the line each address was queued with ("" for none).
    const std::map<std::string, std::string> expected{
        {"http://example.com/dir/more.htm", "me"},  {"HTTP://EXAMPLE.COM/dir/up.htm", "me"},
        {"http://example.com/dir/c.jpg", "me"},     {"http://other.org/x.htm", ""},
        {"https://example.com/s.htm", ""},          {"http://example.com:81/p.htm", ""},
        {"http://me@example.com/at.htm", ""},       {"http://example.com/dir/bg.gif", "me"},
        {"http://other.org/far.gif", ""},           {"HTTP://Example.com/dir/up.gif", "me"}};
    // Both ways of saving must apply the same rule. The second pass uses its own directory, so
    // files from the first cannot influence it.
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete copy" : "links only");
        sink.queue.clear();
        settings.setBool(Setting::CompleteCopy, complete);
        ImportCopies copies;
        auto c = context();
        c.copies = complete ? &copies : nullptr;
        TDownload record;
        record.URL = "http://example.com/dir/news.htm";
        record.SavePath = dir.path() + (complete ? "complete/" : "links/") + "news.htm";
        record.LinkLevel = 2;
        record.WithThumbs = true;
        record.UserName = "me";
        record.Password = "pw";
        checkfollowinglinks(c, page, record, {});
        if (complete) {
            // The stylesheet inherits the login through the copied record. Its relative addresses
            // resolve against style.css, which lies in the same /dir/ as the page.
            TDownload style = record;
            style.URL = "http://example.com/dir/style.css";
            style.SavePath = dir.path() + "complete/news.htm-img/style.css";
            ASSERT_TRUE(saveStylesheet(c, stylesheet, style));
        }
        std::map<std::string, std::string> users;
        for (const QueueRecord& queuedRecord : queued()) {
            users[queuedRecord.URL()] = queuedRecord.UserName();
            // The referer is sent to whichever server the link names, so the password must not
            // appear in it even on lines that do carry the login.
            EXPECT_EQ(queuedRecord.referer.find("pw"), std::string::npos) << queuedRecord.referer;
        }
        for (const auto& [address, user] : expected) {
            if (!complete && address.ends_with(".gif")) continue;  // stylesheets are a complete copy's
            SCOPED_TRACE(address);
            // Checked before the lookup, because operator[] would add a missing address with an
            // empty user, and the cases that expect no login would pass without a queued line.
            ASSERT_TRUE(users.contains(address));
            EXPECT_EQ(users[address], user);
        }
    }
}

TEST_F(PageSaving, ALoginInTheImportedAddressBecomesAPrefixForItsOwnServerOnly) {
    const std::string source = dir.write(
        "source.htm", "<a href=\"news.htm\">n</a><a href=\"http://other.org/b.htm\">b</a><a href=\"/cgi-bin/x?y\">c</a>");
    settings.setBool(Setting::AviodCgiBin, true);
    auto c = context();
    // Here the login is part of the address itself, in the user:password@ form. It has to be split
    // off first: links on example.com get it as a prefix, while file names, referers and the page
    // text work with the plain address.
    ASSERT_TRUE(LoadLocalAndSaveLocal(c, source, "http://me:pw@example.com/dir/index.htm", 2, dir.path() + "imp/"));
    std::map<std::string, std::string> addresses;
    for (const QueueRecord& record : queued()) {
        addresses[record.URL()] = record.address;
        EXPECT_EQ(record.referer, Base);
    }
    EXPECT_EQ(addresses["http://example.com/dir/news.htm"], "me:pw|http://example.com/dir/news.htm");
    EXPECT_EQ(addresses["http://other.org/b.htm"], "http://other.org/b.htm");
    // Named after the address without its login; no address written into the page holds one.
    const std::string saved = dir.read("imp/index.htm");
    EXPECT_EQ(saved.find("pw"), std::string::npos) << saved;
    // Searching for the user together with the @ also catches an address from which only the
    // password was removed.
    EXPECT_EQ(saved.find("me@"), std::string::npos) << saved;
}

TEST_F(PageSaving, FileLinksAboveLevelZeroCarryNoListsSoLineSizesGrowLinearly) {
    // A followed page with many pictures and file links, and two links that may be pages.
    std::string page = "<html><a href=\"next.htm\">n</a><a href=\"list.php\">p</a><img src=\"counter\">";
    // Half are pictures and half are zip links, 200 each. With next.htm, list.php and the picture
    // counter the page has 403 links, which is files + 3.
    const std::size_t files = 400;
    for (std::size_t i = 0; i < files / 2; ++i)
        page += "<img src=\"p" + std::to_string(i) + ".gif\"><a href=\"f" + std::to_string(i) + ".ZIP\">f</a>";
    page += "</html>";
    TDownload record;
    record.URL = "http://example.com/dir/news.htm";
    record.SavePath = dir.path() + "imp/news.htm";
    record.LinkLevel = 2;
    record.WithThumbs = true;
    auto c = context();
    checkfollowinglinks(c, page, record, {});

    const auto records = queued();
    // The 403 lines are two pages and 401 files. A page's lists hold the 403 links plus the entry
    // of the page itself, hence files + 4 = 404 entries.
    ASSERT_EQ(records.size(), files + 3);
    std::size_t fileLineBytes = 0;
    std::vector<std::string> pages;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].end == QueueLineEnd::AfterLists) {
            pages.push_back(records[i].URL());
            // A page hands every link of this page down, so its own page reuses their files.
            EXPECT_EQ(records[i].lists.size(), files + 4);
            EXPECT_EQ(records[i].LinkLevel(), 1);
        } else {
            EXPECT_EQ(records[i].end, QueueLineEnd::AfterModifiedMode) << sink.queue[i];
            EXPECT_TRUE(records[i].lists.savelinks.empty());
            fileLineBytes += sink.queue[i].size();
        }
    }
    // Pages first (inserted at the top), in document order; a picture without extension is a file.
    EXPECT_EQ(pages, (std::vector<std::string>{"http://example.com/dir/next.htm", "http://example.com/dir/list.php"}));
    // The 401 file lines may average just under 200 bytes, about 80 kB in total. If each carried
    // the 404 list entries, the total would grow with the square of the number of links.
    EXPECT_LT(fileLineBytes, (files + 1) * 200);
}

TEST_F(PageSaving, AtLevelZeroFoundLinksAreQueuedAsPlainFiles) {
    TDownload record;
    record.URL = "http://example.com/dir/leaf.htm";
    // A directory alone is enough here as well: the file name leaf.htm comes from the address.
    record.SavePath = dir.path() + "leaf/";
    record.LinkLevel = 0;
    record.WithThumbs = true;
    auto c = context();
    checkfollowinglinks(c, "<html><iframe src=\"in.htm\"></iframe><img src=\"p.gif\"></html>", record, {});
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "leaf/leaf.htm"));
    const auto records = queued();
    ASSERT_EQ(records.size(), 2u);
    // An iframe does not use up a level: it is still followed.
    EXPECT_EQ(records[0].URL(), "http://example.com/dir/in.htm");
    // The iframe's line still carries lists, unlike the picture's, because the page inside it will
    // be scanned in turn.
    EXPECT_EQ(records[0].end, QueueLineEnd::AfterLists);
    EXPECT_EQ(records[0].LinkLevel(), 0);
    EXPECT_EQ(records[1].URL(), "http://example.com/dir/p.gif");
    EXPECT_EQ(records[1].end, QueueLineEnd::AfterModifiedMode);
}

TEST_F(PageSaving, OtherDataIsWrittenUnchangedAndQueuesNothing) {
    TDownload record;
    record.URL = "http://example.com/data.bin";
    record.SavePath = dir.path() + "files/data.bin";
    record.LinkLevel = 3;
    // The length must be given, since the conversion from a plain literal would stop at the zero
    // byte: 4 + 16 + 2 = 22 bytes. The data contains a complete link tag, so a scan at level 3
    // would have something to queue.
    const std::string data("\x89PNG<a href=\"x.htm\">\0\x01", 22);
    auto c = context();
    checkfollowinglinks(c, data, record, {});
    EXPECT_EQ(dir.read("files/data.bin"), data);
    EXPECT_TRUE(sink.queue.empty());
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(PageSaving, ListEntriesFromOutsideNeverClimbOutOfThePageDirectory) {
    LinkLists tampered;
    // The link text equals the one in the page below, so this entry is the one that matches and
    // its save name comes into play.
    tampered.append("evil.htm", "ohttp://example.com/evil.htm", "x/../../../../escaped.htm");
    tampered.append("Z", Base, "index.htm");
    TDownload record;
    record.URL = "http://example.com/dir/page.htm";
    record.SavePath = dir.path() + "jail/page.htm";
    record.LinkLevel = 2;
    auto c = context();
    checkfollowinglinks(c, "<html><a href=\"evil.htm\">e</a></html>", record, tampered);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "escaped.htm"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path().parent_path() / "escaped.htm"));
    for (const auto& line : sink.queue)
        EXPECT_EQ(readQueueRecord(line).savePath.find(".."), std::string::npos) << line;
}

TEST_F(PageSaving, UnreadableSourceOrUncreatableDirectoryFails) {
    auto c = context();
    EXPECT_FALSE(LoadLocalAndSaveLocal(c, dir.path() + "missing.htm", Base, 1, dir.path() + "imp/index.htm"));
    // A regular file occupies the name plain, so the directory plain/sub cannot be created beneath
    // it.
    dir.write("plain", "x");
    const std::string source = dir.write("source.htm", ImportedPage);
    EXPECT_FALSE(LoadLocalAndSaveLocal(c, source, Base, 1, dir.path() + "plain/sub/index.htm"));
    EXPECT_TRUE(c.importAborted);
    // This counts both attempts together: the two failures produce a single error message.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    EXPECT_TRUE(sink.queue.empty());
}

// Above MaxScanSize a local page is copied as it is, never read whole: the imported page, and a
// page that a local page links. Its links are neither queued nor copied, and the sink hears of it.
TEST_F(PageSaving, ALocalPageAboveTheScanLimitIsCopiedUnscanned) {
    // The big page has at least 1536 * 1024 = 1,572,864 bytes and exceeds this limit, while
    // small.htm stays below it and is still scanned for its link.
    settings.setInteger(Setting::MaxScanSize, 1);
    std::string big = "<html><body><a href=\"news.htm\">News</a><img src=\"pics/a.gif\">\n";
    while (big.size() < 1536 * 1024) big += "words of a long page\n";
    big += "</body></html>";
    const std::string source = dir.write("src/big.htm", big);
    // The file exists beside the big page, so a scan in the second case would find it and copy it.
    // Its absence from the result therefore comes from the skipped scan.
    dir.write("src/news.htm", "<html>news</html>");
    const std::string small = dir.write("src/small.htm", "<html><a href=\"big.htm\">big</a></html>");
    const auto size = static_cast<std::int64_t>(big.size());
    struct Case {
        std::string name, source, base, page, bigCopy;
    };
    const std::string file = "file://" + dir.path() + "src/";
    // In the first case the big page is the import itself, so page and copy are the same file. In
    // the second it is reached through small.htm, whose file address makes the link a local file.
    for (const Case& c : {Case{"imported page", source, Base, "a/index.htm", "a/index.htm"},
                          Case{"linked local page", small, file + "small.htm", "b/small.htm",
                               "b/small.htm-links/big.htm"}}) {
        SCOPED_TRACE(c.name);
        sink.notScanned.clear();
        // The call needs this-> because the new variable already hides the member function of the
        // same name in its own initializer.
        auto context = this->context();
        ASSERT_TRUE(LoadLocalAndSaveLocal(context, c.source, c.base, 2, dir.path() + c.page));
        EXPECT_EQ(dir.read(c.bigCopy), big);
        EXPECT_EQ(sink.notScanned, (std::vector<std::pair<std::string, std::int64_t>>{{dir.path() + c.bigCopy, size}}));
        EXPECT_FALSE(std::filesystem::exists(dir.path() + c.bigCopy + "-links"));
    }
    EXPECT_TRUE(sink.queue.empty());
}

// A whole site imported from the browser at level 0: its links into the start directory are followed
// pages that keep level 0, the others stay behind; a page deep in the site names its page links in
// the imported page's own "-links/" directory after their addresses, where the copy points at them.
TEST_F(PageSaving, AWholeSiteFollowsItsDirectoryAtAnyLevelAndNamesDeepPagesInTheImportsLinks) {
    settings.setBool(Setting::WholeSite, true);
    ImportCopies copies;
    auto c = context();
    c.copies = &copies;
    const std::string source = dir.write(
        "source.htm", "<html><a href=\"sub/deep.htm\">d</a> <a href=\"../up.htm\">u</a> "
                      "<a href=\"http://other.com/dir/x.htm\">x</a></html>");
    ASSERT_TRUE(LoadLocalAndSaveLocal(c, source, Base, 0, dir.path() + "imp/index.htm"));
    std::vector<QueueRecord> records = queued();
    // Only sub/deep.htm lies below /dir/ on the start server. The second link climbs out of that
    // directory, and the third has a /dir/ too, but on another host.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].address, "http://example.com/dir/sub/deep.htm");
    EXPECT_EQ(records[0].savePath, dir.path() + "imp/index.htm-links/deep.htm");
    EXPECT_EQ(records[0].LinkLevel(), 0);
    EXPECT_EQ(records[0].end, QueueLineEnd::AfterLists);
    EXPECT_EQ(sink.sitemapSearches,
              (std::vector<std::pair<std::string, std::string>>{{Base, dir.path() + "imp/index.htm"}}));

    // The second part plays a page found deep in the same site. It reuses the context and its
    // copies, which already know the import from the first part.
    sink.queue.clear();
    TDownload record;
    record.URL = "http://example.com/dir/sub/a/b/c/page.htm";
    record.Referer = "http://example.com/dir/sub/a/b/c.htm";
    record.SavePath = dir.path() + "imp/index.htm-links/a.htm-links/b.htm-links/c.htm-links/page.htm";
    record.LinkLevel = 0;
    record.WithThumbs = true;
    checkfollowinglinks(c, "<html><a href=\"next.htm\">n</a><img src=\"p.gif\"><a href=\"/up.htm\">u</a></html>",
                        record, {});
    records = queued();
    // The link /up.htm leads outside /dir/ and adds no line, so only the next page and the picture
    // remain.
    ASSERT_EQ(records.size(), 2u);
    const std::string flat = markedPageName("http://example.com/dir/sub/a/b/c/next.htm", "next.htm");
    EXPECT_EQ(records[0].address, "http://example.com/dir/sub/a/b/c/next.htm");
    EXPECT_EQ(records[0].savePath, dir.path() + "imp/index.htm-links/" + flat);
    EXPECT_EQ(records[0].LinkLevel(), 0);
    // Its pictures stay beside it.
    EXPECT_EQ(records[1].savePath, dir.path() + "imp/index.htm-links/a.htm-links/b.htm-links/c.htm-links/page.htm-img/p.gif");
    const std::string pagePath = "imp/index.htm-links/a.htm-links/b.htm-links/c.htm-links/page.htm";
    // The page names the address until the copy is whole, then the copy.
    const std::string saved = dir.read(pagePath);
    EXPECT_NE(saved.find("href=\"http://example.com/dir/sub/a/b/c/next.htm\""), std::string::npos) << saved;
    // No download runs in this test, so the finished copy is reported by hand. This has to precede
    // finishImports, which then turns the address in the saved page into a link to the copy.
    copySaved(c, records[0].savePath, records[0].savePath, records[0].address);
    finishImports(c);
    const std::string pointed = dir.read(pagePath);
    // The page lies in a.htm-links/b.htm-links/c.htm-links below index.htm-links, so three steps
    // up reach the directory with the flat name.
    EXPECT_NE(pointed.find("href=\"../../../" + flat + "\""), std::string::npos) << pointed;
    // Only the imported page asks for the sitemaps.
    EXPECT_EQ(sink.sitemapSearches.size(), 1u);
}

// A local site copied by the import itself goes depth first: a page first met through a long way
// is copied with no level left, and when the short way reaches it, its copy is scanned again and
// the page it links is copied after all, each file once, in either order of the start page's links.
TEST_F(PageSaving, ALocalPageReachedByAShorterWayLaterIsFollowedFromItsCopy) {
    dir.write("src/short.htm", "<html><a href=\"shared.htm\">shared</a></html>");
    dir.write("src/long1.htm", "<html><a href=\"long2.htm\">l</a></html>");
    dir.write("src/long2.htm", "<html><a href=\"shared.htm\">shared</a></html>");
    dir.write("src/shared.htm", "<html><img src=\"shared.gif\"><a href=\"deep.htm\">deep</a></html>");
    dir.write("src/shared.gif", "GIF89a shared");
    dir.write("src/deep.htm", "<html><a href=\"deeper.htm\">deeper</a></html>");
    dir.write("src/deeper.htm", "<html>too deep</html>");
    const std::string base = "file://" + dir.path() + "src/";
    // From level 3 the short way leaves 2 for short.htm, 1 for shared.htm and 0 for deep.htm, so
    // deeper.htm is not copied. The long way leaves 0 for shared.htm, too little for deep.htm. A
    // multiset is used so that a file copied twice fails the comparison.
    const std::multiset<std::string> expected{base + "short.htm", base + "long1.htm",  base + "long2.htm",
                                              base + "shared.htm", base + "shared.gif", base + "deep.htm"};
    for (const bool shortFirst : {true, false}) {
        SCOPED_TRACE(shortFirst ? "short way listed first" : "long way listed first");
        const std::string links = shortFirst ? "<a href=\"short.htm\">s</a><a href=\"long1.htm\">l</a>"
                                             : "<a href=\"long1.htm\">l</a><a href=\"short.htm\">s</a>";
        const std::string source = dir.write("src/index.htm", "<html>" + links + "</html>");
        // Each order gets its own target directory, so the second pass cannot find copies made by
        // the first.
        const std::string into = dir.path() + (shortFirst ? "a/" : "b/");
        sink.localCopies.clear();
        ImportCopies copies;
        auto c = context();
        c.copies = &copies;
        // Replaces the fixture's picture patterns, since page links below level 2 have to match
        // the selected types and this test goes down to 0.
        c.selectedPatterns = [] { return std::string(); };
        ASSERT_TRUE(LoadLocalAndSaveLocal(c, source, base + "index.htm", 3, into + "index.htm"));
        std::multiset<std::string> copied;
        for (const auto& [address, done] : sink.localCopies) {
            EXPECT_TRUE(done) << address;
            copied.insert(address);
        }
        EXPECT_EQ(copied, expected);
        // Has to run before the copies are read, because links between them may still change until
        // the import is finished.
        finishImports(c);
        // Every copy of shared.htm (one) leads to the copy of deep.htm, not to a placeholder.
        int sharedCopies = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(into)) {
            if (entry.path().filename() != "shared.htm") continue;
            ++sharedCopies;
            const std::string text = test::readFile(entry.path().string());
            const std::size_t href = text.find("deep.htm\"");
            ASSERT_NE(href, std::string::npos) << text;
            // Cuts the link out of its quotes: it starts after the last quote before the match and
            // ends with deep.htm, which is 8 characters long. The result is relative to the
            // directory of the copy that contains it.
            const std::size_t start = text.rfind('"', href) + 1;
            const std::string deep = (entry.path().parent_path() / text.substr(start, href + 8 - start)).string();
            const std::string deepCopy = test::readFile(deep);
            // The real deep.htm links to deeper.htm and so contains that word, whereas a
            // placeholder is recognised by its PagoroURL tag.
            EXPECT_NE(deepCopy.find("deeper"), std::string::npos) << deep;
            EXPECT_EQ(deepCopy.find("PagoroURL"), std::string::npos) << deep << "\n" << deepCopy;
        }
        EXPECT_EQ(sharedCopies, 1);
    }
}

}  // namespace
}  // namespace pagoro
