/*
 * Checks how report logs are split and joined, how a file's day page and its nearest companion
 * file are found, and how savereportlists writes pending records to disk. The last part shares one
 * fixture: a test fills the lists, calls savereportlists with the context and then looks at the
 * logs, at what is still pending and at what the two page hooks recorded. A call deletes stale
 * pages first, then writes the import log, then the permanent log, and runs the main report last.
 * A failure on the way leaves the unwritten records in their lists for the next call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "import/ImportReportRecord.h"
#include "platform/Environment.h"
#include "reports/LogLines.h"
#include "reports/ReportLogs.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// 1 January 1999 in a locale whose short date is month/day/year.
struct NewYear1999 : Environment {
    // A fixed date makes the name of the day directory and the 036161 in the records predictable;
    // with the real clock the expected paths would change daily.
    QDateTime now() const override { return QDateTime(QDate(1999, 1, 1), QTime(12, 0)); }
    QLocale locale() const override { return QLocale(QLocale::English, QLocale::UnitedStates); }
};

TEST(LogLines, AcceptsEveryLineEndAndWritesCrLf) {
    // Lone line feeds and carriage returns count as line ends too, and the empty line between d
    // and e is dropped instead of becoming an empty record.
    EXPECT_EQ(splitLogLines("a\r\nb\nc\rd\r\n\r\ne"), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(joinLogLines({"a", "b"}), "a\r\nb\r\n");
    // A log that does not exist yet reads as one without records, so a first import needs no
    // special case.
    EXPECT_TRUE(readLogLines("/nonexistent/report.log").empty());
}

class ReportFiles : public ::testing::Test {
protected:
    test::TempDirectory dir;
    std::string dl;
    void SetUp() override { dl = dir.path() + "dl/"; }
};

// The day directory is the first level below the download directory, however deep the file lies:
// 12-24-1998/news/deep/page.htm gives 12-24-1998/report.htm. An empty result means that the file
// is missing, lies outside, or stands directly in the download directory.
TEST_F(ReportFiles, ReportfileIsThePageOfTheDayDirectory) {
    const std::string page = dir.write("dl/12-24-1998/news/deep/page.htm", "");
    EXPECT_EQ(reportfile(page, dl), dl + "12-24-1998/report.htm");
    EXPECT_EQ(reportfile(dir.write("dl/12-24-1998/x.htm", ""), dl), dl + "12-24-1998/report.htm");
    // Another spelling of the download directory names the same place.
    EXPECT_EQ(reportfile(page, dir.path() + "dl/../dl"), dl + "12-24-1998/report.htm");
    EXPECT_EQ(reportfile(dir.write("dl/direct.htm", ""), dl), "");  // in no day directory
    EXPECT_EQ(reportfile(dl + "12-24-1998/missing.htm", dl), "");
    EXPECT_EQ(reportfile(dir.write("elsewhere/a/b.htm", ""), dl), "");
}

// The candidates are created from the farthest to the nearest, so each new one must win over those
// already there. In the opposite order the nearest would hide the others and the upward search
// would go untested.
TEST_F(ReportFiles, FollowParentFileSearchesUpToTheDayDirectory) {
    const std::string page = dl + "day/a/b/page.htm";  // need not exist
    fs::create_directories(dl + "day/a/b");
    EXPECT_EQ(FollowParentFile(page, "PagoroSL.htm", dl), "");
    dir.write("dl/PagoroSL.htm", "");  // the download directory itself is above the day directory
    EXPECT_EQ(FollowParentFile(page, "PagoroSL.htm", dl), "");
    dir.write("dl/day/PagoroSL.htm", "");
    EXPECT_EQ(FollowParentFile(page, "PagoroSL.htm", dl), dl + "day/PagoroSL.htm");
    dir.write("dl/day/a/PagoroSL.htm", "");
    EXPECT_EQ(FollowParentFile(page, "PagoroSL.htm", dl), dl + "day/a/PagoroSL.htm");
    dir.write("dl/day/a/b/PagoroSL.htm", "");
    EXPECT_EQ(FollowParentFile(page, "PagoroSL.htm", dl), dl + "day/a/b/PagoroSL.htm");
    EXPECT_EQ(FollowParentFile(page, "", dl), "");
    // Nothing outside the download directory is offered (the callers delete what they get).
    dir.write("elsewhere/PagoroSL.htm", "");
    EXPECT_EQ(FollowParentFile(dir.path() + "elsewhere/x/page.htm", "PagoroSL.htm", dl), "");
}

// The page hooks only record their calls, so the tests see when savereportlists asks for a page
// without generating one. Dialogs are recorded as well, which lets a failed write be checked
// without a user.
class SaveReportLists : public ::testing::Test {
protected:
    NewYear1999 newYear;
    // Declared after newYear and so destroyed before it: the object it was given outlives it.
    ScopedEnvironment useNewYear{newYear};
    test::TempDirectory dir;
    test::ScriptedDialogs dialogs;
    ReportLists lists;
    ReportContext context;
    std::vector<std::pair<bool, std::string>> permanentPages;
    int mainReports = 0;
    // Starts as true, so the check for false succeeds only if the main report hook really ran and
    // found the lists released.
    bool busyDuringMainReport = true;

    void SetUp() override {
        context.DownloadDir = dir.path() + "dl/";
        context.DataDir = dir.path() + "data/";
        context.ConfigFileName = dir.write("news.pgr", "[config]\r\n");
        context.dialogs = &dialogs;
        fs::create_directories(context.DataDir);
        context.createPermanentReportHTML = [this](bool importWritten, const std::string& reportDirectory) {
            permanentPages.emplace_back(importWritten, reportDirectory);
        };
        context.makeMainReport = [this] {
            ++mainReports;
            busyDuringMainReport = lists.ReportListsBusy;
        };
    }
    std::string dl() const { return context.DownloadDir; }
    // The directory is named after the date in NewYear1999, not after the dates inside the
    // records.
    std::string dayLog() const { return dl() + "1-1-1999/report.log"; }
};

TEST_F(SaveReportLists, NothingPendingDoesNothing) {
    // With a report present a group log could be written, so its absence below shows that a call
    // with empty lists ends before that step.
    dir.write("dl/report.htm", "");
    EXPECT_EQ(savereportlists(lists, context), "");
    EXPECT_EQ(mainReports, 0);
    EXPECT_FALSE(fs::exists(context.DataDir + "configs.log"));
}

TEST_F(SaveReportLists, WritesEveryListAndKeepsRecordsWhoseFileIsMissing) {
    const std::string stale = dir.write("dl/12-24-1998/report.htm", "<HTML>");
    // The second path does not exist. It must leave the list like the deleted one, or it would be
    // tried again on each save.
    lists.StaleReportFiles = {stale, dl() + "gone/PagoroSL.htm"};
    dir.write("dl/1-1-1999/report.log", "035000;\"../old/a.htm\";\"old\"");  // no line end after it
    // The first record is built by importReportRecord and the second written by hand; both must
    // come out in the same form. Neither file exists, since import records are written without
    // looking for their files.
    lists.PendingImportLines = {
        importReportRecord(QDate(1999, 1, 1), dl() + "1-1-1999/news/document.htm", dl(), "Daily news"),
        "036161;\"../1-1-1999/b/b.htm\";\"b\""};
    dir.write("dl/perm/sun.gif", "GIF");
    const std::string outside = dir.write("pics/moon.gif", "GIF");
    // A relative path is looked up below the download directory and a full path as it stands. Of
    // the three only later.gif is missing, so only its record has to wait.
    lists.PendingPermanentLines = {"036161;\"perm/sun.gif\";\"Sun\"", "036161;\"perm/later.gif\";\"Later\"",
                                   "036161;\"" + outside + "\";\"Moon\""};

    EXPECT_EQ(savereportlists(lists, context), dayLog());

    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(lists.StaleReportFiles.empty());
    // The old record had no line end, so it must get one before the new records follow; otherwise
    // the first of them would be joined to it.
    EXPECT_EQ(test::readFile(dayLog()),
              "035000;\"../old/a.htm\";\"old\"\r\n"
              "036161;\"../1-1-1999/news/document.htm\";\"Daily news\"\r\n"
              "036161;\"../1-1-1999/b/b.htm\";\"b\"\r\n");
    EXPECT_TRUE(lists.PendingImportLines.empty());
    EXPECT_EQ(test::readFile(dl() + "p-report.log"),
              "036161;\"perm/sun.gif\";\"Sun\"\r\n036161;\"" + outside + "\";\"Moon\"\r\n");
    EXPECT_EQ(lists.PendingPermanentLines, std::vector<std::string>{"036161;\"perm/later.gif\";\"Later\""});
    // The true tells the page hook that import records were written in the same call; the next
    // save has none and passes false.
    EXPECT_EQ(permanentPages, (std::vector<std::pair<bool, std::string>>{{true, dl()}}));
    EXPECT_EQ(mainReports, 1);
    // The lists are released before the main report is made, so that a save started from there is
    // not turned away.
    EXPECT_FALSE(busyDuringMainReport);
    EXPECT_FALSE(lists.ReportListsBusy);
    EXPECT_TRUE(dialogs.asked.empty());
    // No report was generated in the download directory yet, so no group log.
    EXPECT_FALSE(fs::exists(context.DataDir + "configs.log"));

    // The record that waited is written once its file exists; no import record this time.
    dir.write("dl/perm/later.gif", "GIF");
    EXPECT_EQ(savereportlists(lists, context), "");
    EXPECT_TRUE(lists.PendingPermanentLines.empty());
    EXPECT_EQ(test::readFile(dl() + "p-report.log"),
              "036161;\"perm/sun.gif\";\"Sun\"\r\n036161;\"" + outside +
                  "\";\"Moon\"\r\n036161;\"perm/later.gif\";\"Later\"\r\n");
    EXPECT_EQ(permanentPages.back(), std::make_pair(false, dl()));
    // With nothing but a record still waiting, the list page is regenerated all the same.
    lists.PendingPermanentLines = {"036161;\"perm/never.gif\";\"Never\""};
    savereportlists(lists, context);
    EXPECT_EQ(permanentPages.size(), 3u);
    EXPECT_EQ(lists.PendingPermanentLines.size(), 1u);
}

TEST_F(SaveReportLists, UpdatesTheGroupLogOnceAReportExists) {
    dir.write("dl/report.htm", "");
    // A stale path gives the call something to do, even though the file is missing; with empty
    // lists it would return before it reached the group log.
    lists.StaleReportFiles = {dl() + "gone.htm"};
    savereportlists(lists, context);
    EXPECT_EQ(test::readFile(context.DataDir + "configs.log"),
              "\"" + context.ConfigFileName + "\";\"" + dl() + "\"\r\n");
    // Saving again leaves exactly one record for the configuration.
    lists.StaleReportFiles = {dl() + "gone.htm"};
    savereportlists(lists, context);
    EXPECT_EQ(test::readFile(context.DataDir + "configs.log"),
              "\"" + context.ConfigFileName + "\";\"" + dl() + "\"\r\n");
}

// Both logs are blocked by directories of the same name, then freed one after the other. Each step
// shows how far a call gets and which records survive it.
TEST_F(SaveReportLists, AFailedWriteShowsTheErrorAndKeepsTheRecordsPending) {
    fs::create_directories(dayLog());  // report.log cannot be written: it is a directory
    fs::create_directories(dl() + "p-report.log");
    dir.write("dl/perm/sun.gif", "GIF");
    const std::string stale = dir.write("dl/12-24-1998/report.htm", "");
    lists.StaleReportFiles = {stale};
    lists.PendingImportLines = {"036161;\"../a/a.htm\";\"a\""};
    lists.PendingPermanentLines = {"036161;\"perm/sun.gif\";\"Sun\""};

    EXPECT_EQ(savereportlists(lists, context), "");
    // Only one message appears although both logs are blocked: the failed import log ends the call
    // before the permanent log is tried. The stale page is gone, because it is deleted earlier.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    EXPECT_NE(dialogs.asked[0].text.find("report.log"), std::string::npos) << dialogs.asked[0].text;
    EXPECT_EQ(lists.PendingImportLines.size(), 1u);
    EXPECT_EQ(lists.PendingPermanentLines.size(), 1u);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(lists.ReportListsBusy);  // a later call does not wait for ever
    EXPECT_EQ(mainReports, 0);

    // The import log works again; now the permanent log fails, and the import records are written.
    fs::remove(dayLog());
    // The result names the day log although the permanent log fails afterwards, since the import
    // records have been written by then and must not be written again.
    EXPECT_EQ(savereportlists(lists, context), dayLog());
    EXPECT_TRUE(lists.PendingImportLines.empty());
    EXPECT_EQ(lists.PendingPermanentLines.size(), 1u);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_NE(dialogs.asked[1].text.find("p-report.log"), std::string::npos);
    EXPECT_TRUE(permanentPages.empty());

    fs::remove(dl() + "p-report.log");
    savereportlists(lists, context);
    EXPECT_TRUE(lists.PendingPermanentLines.empty());
    EXPECT_EQ(test::readFile(dl() + "p-report.log"), "036161;\"perm/sun.gif\";\"Sun\"\r\n");
}

// The reasons inside the message are in its language too: a log that cannot be read and a download
// directory that cannot be created.
TEST_F(SaveReportLists, TheReasonOfAFailedWriteIsInTheLanguageOfTheMessage) {
    struct Case {
        char language;
        std::string unreadableLog, uncreatableDirectory;
    };
    const Case cases[] = {
        {'e', "Input/output error:\n\rCould not read \"" + dayLog() + "\": Is a directory\n\r",
         "Input/output error:\n\rCould not create the directory \"" + dl() + "\"\n\r"},
        {'g', "Ein-/Ausgabefehler:\n\r\"" + dayLog() + "\" konnte nicht gelesen werden: Ist ein Verzeichnis\n\r",
         "Ein-/Ausgabefehler:\n\rDas Verzeichnis \"" + dl() + "\" konnte nicht erstellt werden\n\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        context.LanguageFlag = c.language;
        dialogs.asked.clear();
        fs::create_directories(dayLog());
        // The reason inside the message comes from reading the old log: it has to be read before
        // new records can be added, and here a directory stands in its place.
        lists.PendingImportLines = {"036161;\"../a/a.htm\";\"a\""};
        savereportlists(lists, context);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        // Only the beginning is compared, up to the end of the reason; whatever the message adds
        // after it is left open.
        EXPECT_EQ(dialogs.asked[0].text.substr(0, c.unreadableLog.size()), c.unreadableLog);

        fs::remove_all(dl());
        dir.write("dl", "a file where the download directory belongs");
        // The record of the failed save is still pending. Without this line the second save would
        // again start with the import log, and the message would not come from the permanent one.
        lists.PendingImportLines.clear();
        lists.PendingPermanentLines = {"036161;\"perm/sun.gif\";\"Sun\""};
        savereportlists(lists, context);
        ASSERT_EQ(dialogs.asked.size(), 2u);
        EXPECT_EQ(dialogs.asked[1].text.substr(0, c.uncreatableDirectory.size()), c.uncreatableDirectory);
        // The blocking file must go, or the next language could not create the directory that
        // stands in for its day log.
        fs::remove(dir.path() + "dl");
        lists.PendingPermanentLines.clear();
    }
}

TEST_F(SaveReportLists, ACallFromInsideARunningOneLeavesTheListsToIt) {
    lists.PendingImportLines = {"036161;\"../a/a.htm\";\"a\""};
    // Setting the flag by hand imitates a running call. The new one has to return at once, leave
    // the records alone and not clear a flag it did not set.
    lists.ReportListsBusy = true;
    int events = 0;
    context.processEvents = [&events] { ++events; };
    EXPECT_EQ(savereportlists(lists, context), "");
    EXPECT_EQ(lists.PendingImportLines.size(), 1u);
    EXPECT_TRUE(lists.ReportListsBusy);
    EXPECT_FALSE(fs::exists(dayLog()));

    // From the page hook of a running call: the nested call returns, the running one finishes.
    lists.ReportListsBusy = false;
    // The file is missing, but a waiting record is enough to have the list page regenerated, and
    // that is what brings the hook below into play.
    lists.PendingPermanentLines = {"036161;\"perm/missing.gif\";\"M\""};
    std::string nested = "not called";
    context.createPermanentReportHTML = [&](bool, const std::string&) {
        // This record arrives when the import log of the running call is already written, so it
        // must stay pending for the next call and not be cleared with the others.
        lists.PendingImportLines.push_back("036161;\"../b/b.htm\";\"b\"");
        nested = savereportlists(lists, context);
    };
    // The outer call still returns its own log path: the nested one neither wrote the new record
    // nor disturbed the rest of the run.
    EXPECT_EQ(savereportlists(lists, context), dayLog());
    EXPECT_EQ(nested, "");
    EXPECT_EQ(lists.PendingImportLines, std::vector<std::string>{"036161;\"../b/b.htm\";\"b\""});
    EXPECT_EQ(test::readFile(dayLog()), "036161;\"../a/a.htm\";\"a\"\r\n");
}

}  // namespace
}  // namespace pagoro
