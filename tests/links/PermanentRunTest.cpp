// Processing the permanent links list: which entries are offered, the lines that reach the server
// (the check for modification against the newest dated copy, POST, ranges) and the permanent
// records that bring the files into the report.

#include <QFile>
#include <filesystem>

#include "LinksFixture.h"
#include "import/ImportReportRecord.h"
#include "import/StoredLogin.h"
#include "platform/SecretProtection.h"
#include "links/LinkEditorLogic.h"
#include "reports/PermanentReportPage.h"
#include "reports/ReportLogs.h"
#include "reports/ReportPageContext.h"

namespace pagoro {
namespace {

using test::HttpResponse;

// Builds one list entry in its stored form: address, an empty field, name and save directory, then
// the number fields. The values go in without escaping, so a quote inside a value would split the
// fields in the wrong place.
std::string entry(const std::string& address, const std::string& name, const std::string& directory,
                  const std::string& modified = "0") {
    // The seventh field is the one a test can choose. With "1" the daily picture test below gets a
    // request that asks whether the file was modified.
    return "\"" + address + "\";;\"" + name + "\";\"" + directory + "\";0;0;" + modified + ";;0;0;";
}

// Cuts a permanent record after its last ;" and so returns the name with its closing quote. A
// record ending in ;"Daily" gives Daily", which is why the expected names below end in a quote.
std::string nameOf(const std::string& record) { return record.substr(record.rfind(";\"") + 2); }

class PermanentRun : public test::LinksTest {};

TEST_F(PermanentRun, TheMenuAndTheStartOfferTheActivatedEntriesTheListWindowItsSelection) {
    for (const char* name : {"/1.gif", "/2.gif", "/3.gif"}) server.serve(name, HttpResponse::ok("GIF89a", "image/gif"));
    // The flags "aia" belong to the entries by position, so "two" is the inactive one.
    writeList({entry(server.url("1.gif"), "one", dl()), entry(server.url("2.gif"), "two", dl()),
               entry(server.url("3.gif"), "three", dl())},
              "aia");
    // The start offers entries 0 and 2. No choice is queued in the dialogs here, and both offered
    // entries are loaded.
    EXPECT_EQ(process(PermanentSender::Start), 2u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text,
              "There are 2 activated entries in the permanent loading list.\n\rLoad them now?");
    ASSERT_EQ(reportLists.PendingPermanentLines.size(), 2u);
    EXPECT_EQ(nameOf(reportLists.PendingPermanentLines[0]), "one\"");
    EXPECT_EQ(nameOf(reportLists.PendingPermanentLines[1]), "three\"");

    // The entries left unchecked are not loaded.
    reportLists.PendingPermanentLines.clear();
    // The queued answer is the text of the entries left checked. Two are offered again, one is
    // kept, so the count drops to 1 and "one" gets no record this time.
    dialogs.choices = {{links.entries()[2]}};
    EXPECT_EQ(process(PermanentSender::Menu), 1u);
    ASSERT_EQ(reportLists.PendingPermanentLines.size(), 1u);
    EXPECT_EQ(nameOf(reportLists.PendingPermanentLines[0]), "three\"");

    // The load button takes the selected rows, inactive or not, and asks nothing.
    reportLists.PendingPermanentLines.clear();
    // The question from the earlier runs has to go first, or the check that the load button asks
    // nothing would fail on it.
    dialogs.asked.clear();
    // The selection is given as 1, 0, yet the records come out as "one", "two": the list order
    // decides, not the order of selection. Entry 1 is inactive and is loaded all the same.
    EXPECT_EQ(process(PermanentSender::ListWindow, {1, 0}), 2u);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(nameOf(reportLists.PendingPermanentLines[0]), "one\"");
    EXPECT_EQ(nameOf(reportLists.PendingPermanentLines[1]), "two\"");
    // The number is the total since the test began: 2 from the start, 1 from the menu and 2 from
    // the list window.
    EXPECT_TRUE(waitFinished(5));
}

// A configuration edited by hand: an entry without an absolute save directory is named, not loaded.
TEST_F(PermanentRun, AnEntryWithARelativeDirectoryIsRefused) {
    server.serve("/1.gif", HttpResponse::ok("GIF89a", "image/gif"));
    // Both entries share one address that the server answers, so the save directory alone decides
    // which of them is refused.
    writeList({entry(server.url("1.gif"), "relative", "pics/"), entry(server.url("1.gif"), "absolute", dl())});
    // The return value counts the loaded entries and not the selected ones: two rows go in, 1
    // comes back.
    EXPECT_EQ(process(PermanentSender::ListWindow, {0, 1}), 1u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text,
              "These permanent links are not loaded: their save directory is no absolute path: relative");
    ASSERT_EQ(reportLists.PendingPermanentLines.size(), 1u);
    EXPECT_EQ(nameOf(reportLists.PendingPermanentLines[0]), "absolute\"");
    EXPECT_TRUE(waitFinished(1));
}

// A stored password that can no longer be opened: the entry is named and not loaded without it.
TEST_F(PermanentRun, AnEntryWhosePasswordCannotBeOpenedIsNamedAndLeftOut) {
    writeList({withProtectedLogin("\"anna:pw|http://127.0.0.1:9/a.gif\";;\"A\";\"" + dl() + "\";0;0;0;;0;0;")});
    // Makes sure the entry really holds a protected password. With a plain one, removing the key
    // would change nothing and the test would prove nothing.
    ASSERT_NE(links.entries()[0].find(ProtectedSecretMarker), std::string::npos);
    // Without the key file the protected password cannot be opened again.
    std::filesystem::remove(ConfigHome() + "pagoro/key");
    EXPECT_EQ(process(PermanentSender::ListWindow, {0}), 0u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
    // The warning names the entry by title, user name and address; the password is left out of the
    // text.
    EXPECT_NE(dialogs.asked[0].text.find("1 permanent link(s) could not be read: A (anna|http://127.0.0.1:9/a.gif)"),
              std::string::npos)
        << dialogs.asked[0].text;
    // Neither a transfer nor a permanent record may remain from the refused entry, otherwise it
    // would be loaded without its login or show up in the report.
    EXPECT_TRUE(engine.DownloadQueue.empty());
    EXPECT_TRUE(reportLists.PendingPermanentLines.empty());
}

TEST_F(PermanentRun, AllInactiveIsSilentAtStartAndToldFromTheMenu) {
    writeList({entry("http://127.0.0.1:9/1.gif", "one", dl()), entry("http://127.0.0.1:9/2.gif", "two", dl())}, "ii");
    engine.HaltNewTransfers = true;
    EXPECT_EQ(process(PermanentSender::Start), 0u);
    // Checked between the two calls, so that the single message counted further down must come
    // from the menu.
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(process(PermanentSender::Menu), 0u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Information);
    EXPECT_EQ(dialogs.asked[0].text,
              "There are 2 entries in the permanent loading list.\n\rHowever all of them were deactivated. To "
              "activate entries\n\rplease go to 'permanent links' in the 'Options'-menu.");
    EXPECT_TRUE(engine.DownloadQueue.empty());
    EXPECT_TRUE(reportLists.PendingPermanentLines.empty());
}

// A daily picture saved into a directory per day: each run compares with the newest copy.
TEST_F(PermanentRun, ADailyPictureIsFetchedAgainOnlyWhenItChanged) {
    // The <date> part gives each day its own directory, so on a new day the target file does not
    // exist yet and the comparison has to find the copy of an earlier day.
    writeList({entry(server.url("daily.gif"), "Daily", dl() + "pics/<date>/", "1")});
    server.serve("/daily.gif", HttpResponse::ok("GIF89a first", "image/gif"));
    ASSERT_EQ(process(PermanentSender::Menu), 1u);
    ASSERT_TRUE(waitFinished(1));
    const std::string first = dl() + "pics/14.12.2026/daily.gif";
    ASSERT_EQ(test::readFile(first), "GIF89a first");
    // On the first run there is no older copy to compare with, so the request carries no date.
    EXPECT_FALSE(server.requests().back().header("If-Modified-Since"));
    // The record holds the day, the path relative to the download directory and the title.
    EXPECT_EQ(reportLists.PendingPermanentLines,
              (std::vector<std::string>{DateToStrSix(QDate(2026, 12, 14)) + ";\"pics/14.12.2026/daily.gif\";\"Daily\""}));

    // A fixed modification time makes the expected header predictable; the time of the download
    // itself would differ from run to run.
    const QDateTime firstTime(QDate(2026, 12, 14), QTime(8, 15, 0));
    QFile firstFile(QString::fromStdString(first));
    // Qt sets file times only through an open file, hence the open and close around it.
    ASSERT_TRUE(firstFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(firstFile.setFileTime(firstTime, QFileDevice::FileModificationTime));
    firstFile.close();
    // HTTP wants English day and month names and a time in GMT. The C locale supplies the names
    // and toUTC the time, as the 'GMT' in the pattern is mere text. In a zone one hour ahead of
    // UTC, 08:15 becomes "Mon, 14 Dec 2026 07:15:00 GMT".
    const std::string since =
        QLocale::c().toString(firstTime.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toStdString();

    // From here on <date> stands for the 15th, while the newest copy still lies in the directory
    // of the 14th.
    day.day = QDate(2026, 12, 15);
    const std::string second = dl() + "pics/15.12.2026/daily.gif";
    HttpResponse notModified = HttpResponse::ok("GIF89a first", "image/gif");
    notModified.notModifiedWhenAsked = true;
    // The order matters: the changed picture must come last. Once it is saved, the copy of the
    // 15th is the newest one, and a later run would no longer send the time of the first file.
    const struct {
        const char* name;
        HttpResponse answer;
        std::string saved;
    } runs[] = {
        {"304", notModified, ""},
        {"identical bytes", HttpResponse::ok("GIF89a first", "image/gif"), ""},
        {"changed", HttpResponse::ok("GIF89a second", "image/gif"), "GIF89a second"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        server.serve("/daily.gif", run.answer);
        server.clearRequests();
        // waitFinished takes a total, so each run waits for one more than had finished before it.
        const std::size_t before = observer.finished.size();
        // The entry counts as loaded even when the picture turns out to be unchanged; whether a
        // file is saved is decided later, by the answer.
        ASSERT_EQ(process(PermanentSender::Menu), 1u);
        ASSERT_TRUE(waitFinished(before + 1));
        ASSERT_EQ(server.requests().size(), 1u);
        // The date stays that of the first copy in all three runs, which also shows that the
        // unchanged answers left no newer copy behind.
        EXPECT_EQ(server.requests()[0].header("If-Modified-Since").value_or(""), since);
        // For the two unchanged runs the expected text is empty: identical bytes sent with a full
        // answer are not kept as a second copy either.
        EXPECT_EQ(test::readFile(second), run.saved);
        EXPECT_EQ(test::readFile(first), "GIF89a first");
    }

    // The changed picture goes into the permanent log and its page.
    ReportContext logs;
    logs.DownloadDir = dl();
    logs.ConfigFileName = config;
    ReportPageContext pages{logs, settings, dialogs};
    // The page is written through this callback while the lists are saved. It captures by
    // reference, so pages and logs have to live until savereportlists returns.
    logs.createPermanentReportHTML = [&](bool imports, const std::string& directory) {
        createPermanentReportHTML(imports, directory, pages);
    };
    savereportlists(reportLists, logs);
    const std::string log = test::readFile(dl() + "p-report.log");
    EXPECT_NE(log.find(DateToStrSix(QDate(2026, 12, 15)) + ";\"pics/15.12.2026/daily.gif\";\"Daily\""),
              std::string::npos)
        << log;
    EXPECT_NE(test::readFile(dl() + "report.htm").find("pics/15.12.2026/daily.gif"), std::string::npos);
}

// Entries saved by the link editor: a form sent by POST and content ranges from the start and
// from the end go on the wire as the entry says.
TEST_F(PermanentRun, PostAndRangeEntriesReachTheServerAsTheEditorSavedThem) {
    // Starting from an empty list gives the three saved entries the indexes 0, 1 and 2 used for
    // the selection below.
    writeList({});
    std::string data;
    for (int i = 0; i < 1000; ++i) data += static_cast<char>('a' + i % 26);
    HttpResponse file = HttpResponse::ok(data, "application/octet-stream");
    file.ranges = true;
    server.serve("/find", HttpResponse::ok("<html>found</html>"));
    server.serve("/head.bin", file);
    server.serve("/tail.bin", file);

    // Stores the fields the way the editor does: add an empty entry, then save into its index. The
    // title is what follows the last slash, for example "head.bin".
    const auto save = [&](LinkEditorFields fields) {
        fields.directory = dl() + "forms/";
        fields.title = fields.url.substr(fields.url.rfind('/') + 1);
        const std::size_t index = links.addEmpty();
        ASSERT_TRUE(saveLinkEditor(fields, links, index, dialogs, 'e').saved);
    };
    LinkEditorFields post;
    // With POST the part after the question mark leaves the address and becomes the body. It is
    // sent as typed: %20 stays %20.
    post.url = server.url("find") + "?q=1&r=a%20b";
    post.post = true;
    save(post);
    LinkEditorFields head;
    head.url = server.url("head.bin");
    // Start 50 and range 100 become bytes=50-150. HTTP counts both ends in, so that is 101 bytes.
    head.from = "50";
    head.range = "100";
    save(head);
    LinkEditorFields tail;
    tail.url = server.url("tail.bin");
    // Counted from the end, the range lies before the given point: 1000 - 10 = 990 is its end and
    // 990 - 100 = 890 its start. This needs the file length, hence the extra HEAD request.
    tail.from = "-10";  // shown as 10 with "from end"
    tail.range = "100";
    save(tail);

    ASSERT_EQ(process(PermanentSender::ListWindow, {0, 1, 2}), 3u);
    ASSERT_TRUE(waitFinished(3));
    // Grouping by target keeps the checks independent of the order in which the three transfers
    // reach the server.
    std::map<std::string, std::vector<const test::ReceivedRequest*>> byTarget;
    for (const auto& request : server.requests()) byTarget[request.target].push_back(&request);
    ASSERT_EQ(byTarget["/find"].size(), 1u);
    EXPECT_EQ(byTarget["/find"][0]->method, "POST");
    EXPECT_EQ(byTarget["/find"][0]->body, "q=1&r=a%20b");
    ASSERT_EQ(byTarget["/head.bin"].size(), 1u);
    EXPECT_EQ(byTarget["/head.bin"][0]->header("Range").value_or(""), "bytes=50-150");
    ASSERT_EQ(byTarget["/tail.bin"].size(), 2u);  // the length is asked first
    EXPECT_EQ(byTarget["/tail.bin"][0]->method, "HEAD");
    EXPECT_EQ(byTarget["/tail.bin"][1]->header("Range").value_or(""), "bytes=890-990");
}

}  // namespace
}  // namespace pagoro
