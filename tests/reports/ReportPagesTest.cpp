/*
 * Runs the report writers on a ReportTree and compares what they return with what they leave on
 * disk, then checks how a finished report is opened. Where a test compares a page's whole entry
 * list, entryLines cuts it out, so the rest of the heading and the closing line do not matter. A
 * test that adds files and sets directory times calls stamp() after the last file. The last test
 * uses no tree: a recording shell takes the place of the real one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ReportPagesFixture.h"
#include "platform/Shell.h"
#include "reports/ImportReports.h"
#include "reports/PermanentReportPage.h"
#include "reports/ShowReport.h"

namespace pagoro {
namespace {

using test::at;
using test::ReportTree;

// The entry lines of a page: those after its heading and before its closing line.
std::vector<std::string> entryLines(const std::string& page, const std::string& headingEnd,
                                    const std::string& last) {
    // headingEnd may be just the start of the heading line; the rest of that line is skipped.
    // Without the heading the list is empty, as it is for a page with no entries. Text after the
    // final CR LF is not returned.
    std::vector<std::string> lines;
    std::size_t start = page.find(headingEnd);
    if (start == std::string::npos) return lines;
    start = page.find("\r\n", start) + 2;
    for (std::size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = page.substr(start, end - start);
        if (line == last) break;
        lines.push_back(line);
    }
    return lines;
}

// The garbage log is built from pointer and length, because the NUL in it would end a plain C
// string early. Its two CR LF make three records, and each still gives an entry, if need be with
// an empty link and text.
TEST(DayPageTest, LogsWithoutRecordsGiveNoPageAndBrokenRecordsNeverStopIt) {
    // An unterminated quote, a record without fields, control bytes, a NUL and an invalid UTF-8 byte.
    static const char garbage[] = "00.00.00;\"../d/S/doc.htm\";\"S\r\n;;\r\n\x01\xff\"\x00;";
    struct Case {
        const char* name;
        std::optional<std::string> log;     // nothing: no log at all
        std::vector<std::string> expected;  // the entry lines; empty: no page
    } cases[] = {
        {"missing log", std::nullopt, {}},
        {"empty log", std::string(), {}},
        {"only line breaks", std::string("\r\n\n\r"), {}},
        {"outside text is escaped, '#' too",
         std::string("036161;\"../d/Tom & Jerry #2/a&b.htm\";\"<b>Tom & Jerry</b> #2\"\n"),
         {"<nobr><A HREF=\"../d/Tom &amp; Jerry %232/\">D</A> / <A HREF=\"../d/Tom &amp; Jerry "
          "%232/a&amp;b.htm\">"
          "&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; #2</A></nobr><BR>"}},
        {"truncated and garbage records",
         std::string(garbage, sizeof garbage - 1),
         {"<nobr><A HREF=\"../d/S/\">D</A> / <A HREF=\"../d/S/doc.htm\">S</A></nobr><BR>",
          "<nobr><A HREF=\"\">D</A> / <A HREF=\"\"></A></nobr><BR>",
          "<nobr><A HREF=\"\">D</A> / <A HREF=\"\"></A></nobr><BR>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportTree tree;
        if (c.log) tree.m_temp.write("dl/d/report.log", *c.log);
        // Without a log nothing has created the day directory yet.
        std::filesystem::create_directories(tree.downloadDir + "d");

        const std::string page =
            generateHTMLreport(tree.downloadDir + "d/report.log", tree.downloadDir, tree.context());

        // An empty list stands for no page: the returned path is empty and no report.htm is left.
        if (c.expected.empty()) {
            EXPECT_EQ(page, "");
            EXPECT_FALSE(tree.exists("dl/d/report.htm"));
        } else {
            EXPECT_EQ(page, tree.downloadDir + "d/report.htm");
            EXPECT_EQ(entryLines(tree.read("dl/d/report.htm"), "<B>d</B><BR><HR>", "</font></font></HTML>"),
                      c.expected);
        }
    }
}

// The page runs against the order of the log: the last record comes first, and a new heading
// starts when the day changes. So 036156 gives 12/27/1998, then comes the record without a day,
// then 036155 with 12/26/1998. The record that is cut off keeps the part of its path that was read
// and has an empty title.
TEST(PermanentPageTest, DuplicatesAreDroppedAndBrokenRecordsNeverStopThePage) {
    ReportTree tree;
    tree.m_temp.write("dl/p-report.log",
                      "036155;\"perm/a.jpg\";\"A & B\"\r\n"
                      "036155;\"perm/a.jpg\";\"A & B\"\r\n"  // an exact duplicate
                      "no number;\"perm/c.jpg\";\"C\"\r\n"
                      "036156;\"perm/#d.jpg\";\"D\"\r\n"
                      "036156;\"perm/e.jp");  // cut off in the middle of a record
    ASSERT_TRUE(createPermanentReportHTML(true, tree.downloadDir, tree.context()));
    EXPECT_EQ(entryLines(tree.read("dl/p-report.htm"), "<B>PermanentList for:", "</font></font></HTML>"),
              (std::vector<std::string>{
                  "<B>12/27/1998</B><BR>",
                  "<nobr>&nbsp;<A HREF=\"perm/e.jp\"></A></nobr><BR>",
                  "<nobr>&nbsp;<A HREF=\"perm/%23d.jpg\">D</A></nobr><BR>",
                  "<BR>",
                  "<B></B><BR>",  // a day that is no number has no date
                  "<nobr>&nbsp;<A HREF=\"perm/c.jpg\">C</A></nobr><BR>",
                  "<BR>",
                  "<B>12/26/1998</B><BR>",
                  "<nobr>&nbsp;<A HREF=\"perm/a.jpg\">A &amp; B</A></nobr><BR>",
              }));
    EXPECT_FALSE(tree.exists("dl/report.htm"));

    std::filesystem::remove(tree.downloadDir + "p-report.log");
    EXPECT_FALSE(createPermanentReportHTML(true, tree.downloadDir, tree.context()));
}

TEST(ImportReportsTest, LinkModeListsTheDocumentsOfEveryDayAndWritesNothing) {
    ReportTree tree;
    tree.buildStandard();
    // A list of names, so the comparison below notices files that were added or removed, not
    // changed contents.
    const auto before = test::filesBelow(tree.downloadDir);

    // Within a day the newer import comes first: News #1 is stamped 11:00 and Daily news 9:00.
    // Missing has no document and NoUrl no Pagoro.url, so neither is listed.
    const std::vector<std::string> lines =
        CreateImportReports(tree.downloadDir, false, true, 0, 100, false, tree.context());

    // Newest day first; the day without imports and the permanent files' directory have no entries.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"\"12-24-1998\";\"News #1/document.htm\";\"Daily news/index.htm\"",
                                        "\"12-20-1998\";\"Search/find.html\""}));
    EXPECT_EQ(test::filesBelow(tree.downloadDir), before);
    EXPECT_EQ(tree.dialogs.progressPosition, 100);
}

TEST(ImportReportsTest, MissingSlideShowsAreCreatedAndAllOfThemWhenForced) {
    ReportTree tree;
    tree.settings.setBool(Setting::SlideShow, true);
    tree.addImport("d", "Pictures", "http://p.example/gallery.htm", "gallery.htm", at(1999, 1, 1, 9));
    tree.addFile("dl/d/Pictures/gallery.htm-links/pic.jpg", at(1999, 1, 1));
    tree.addImport("d", "Kept", "http://k.example/page.htm", "page.htm", at(1999, 1, 1, 10));
    tree.addFile("dl/d/Kept/page.htm-links/pic.gif", at(1999, 1, 1));
    // The made-up text shows later whether the page was kept or written anew.
    tree.addFile("dl/d/Kept/PagoroSL.htm", at(1999, 1, 1), "an older show");
    tree.stampLater("dl/d/", at(1999, 1, 1));
    tree.stamp();

    CreateImportReports(tree.downloadDir, true, false, 25, 100, false, tree.context());

    EXPECT_NE(tree.read("dl/d/Pictures/PagoroSL.htm").find("gallery.htm-links/pic.jpg"), std::string::npos);
    EXPECT_EQ(tree.read("dl/d/Kept/PagoroSL.htm"), "an older show");
    const std::string dayPage = tree.read("dl/d/report.htm");
    EXPECT_NE(dayPage.find("<A HREF=\"../d/Pictures/PagoroSL.htm\" Target=\"links\">S</A> / "),
              std::string::npos);
    EXPECT_NE(dayPage.find("<A HREF=\"../d/Kept/PagoroSL.htm\" Target=\"links\">S</A> / "),
              std::string::npos);

    // Only the sixth argument differs from the first call; now the kept show is replaced too.
    CreateImportReports(tree.downloadDir, true, false, 25, 100, true, tree.context());
    EXPECT_NE(tree.read("dl/d/Kept/PagoroSL.htm").find("page.htm-links/pic.gif"), std::string::npos);
}

// Keeps the page calls in order. The other two calls are swallowed, so a test would not notice
// them.
struct RecordingShell : Shell {
    struct Call {
        std::string page;
        bool newWindow;
    };
    std::vector<Call> calls;
    void openDirectory(const std::string&) override {}
    void openPage(const std::string& page, bool newWindow) override { calls.push_back({page, newWindow}); }
    void beep() override {}
};

// Shift wins over Ctrl and over the setting; without it, either of the two is enough for a new
// window. In the rows that open nothing, newWindow is not looked at.
TEST(ShowReportTest, ShiftOpensNothingAndCtrlOrTheSettingAskForANewWindow) {
    struct Case {
        bool newWindowSetting;
        ReportKeys keys;
        bool opened;
        bool newWindow;
    } cases[] = {
        {false, {}, true, false},
        {false, {false, true}, true, true},
        {true, {}, true, true},
        {false, {true, false}, false, false},
        {true, {true, true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.newWindowSetting << ", shift " << c.keys.shift
                                        << ", ctrl " << c.keys.ctrl);
        ConfigSettings settings;
        settings.setBool(Setting::SlideShowNewWindow, c.newWindowSetting);
        RecordingShell shell;
        // The blank and the # have to reach the shell as they are, since a path is passed and not
        // an escaped link.
        showreport("/home/u/dl #1/all.htm", settings, shell, c.keys);
        // Stops here on a wrong count, since calls[0] must exist for the checks that follow.
        ASSERT_EQ(shell.calls.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(shell.calls[0].page, "/home/u/dl #1/all.htm");
            EXPECT_EQ(shell.calls[0].newWindow, c.newWindow);
        }
    }
}

}  // namespace
}  // namespace pagoro
