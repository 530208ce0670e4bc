/*
 * Builds a small download tree on disk for each case, runs the report generator on it and checks
 * what it leaves behind. A test fills a ReportTree, changes its settings, scripted answers or
 * window state, and hands all of it to the generator through tree.context(). It then reads the
 * pages and logs back and inspects the recorded dialogs, progress and enable calls. Directory
 * times decide the order of the lists, so a test that depends on them records the times while
 * adding files and sets them with stamp() after the last one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ReportPagesFixture.h"
#include "reports/ImportReports.h"
#include "reports/ReportCreator.h"

namespace pagoro {
namespace {

using test::at;
using test::PageVariant;
using test::ReportTree;

// Call this before the generator runs, and expand the expected template with the same variant, or
// page and template differ in language, font size or frame side.
void applyVariant(ReportTree& tree, const PageVariant& variant) {
    tree.settings.setText(Setting::Language, std::string(1, variant.language));
    tree.settings.setInteger(Setting::ReportFontSize, variant.fontSize);
    tree.settings.setInteger(Setting::ReportFrame, variant.frame);
}

// Names the failing case in a trace. {'g', 0, 1} gives "language g, font size 0, frame right"; a
// frame value other than 0 counts as right.
std::string describe(const PageVariant& variant) {
    return std::string("language ") + variant.language + ", font size " + std::to_string(variant.fontSize) +
           ", frame " + (variant.frame == 0 ? "left" : "right");
}

// The lines of a page from its first line holding `from` to the line before the one holding `to`.
std::vector<std::string> linesBetween(const std::string& page, const std::string& from,
                                      const std::string& to) {
    // The result is empty when `from` is not found, and runs to the end of the page when `to` does
    // not follow it.
    std::vector<std::string> lines;
    bool inside = false;
    // The body moves `start` itself. A page ending in CR LF yields no empty last line, because
    // `start` then equals the size and the loop ends.
    for (std::size_t start = 0; start < page.size();) {
        const std::size_t end = page.find("\r\n", start);
        // In a last line without CR LF `end` is npos, so the count is huge and substr cuts it down
        // to the rest of the page.
        const std::string line = page.substr(start, end - start);
        start = end == std::string::npos ? page.size() : end + 2;
        // Tested before the line is stored, which keeps the `to` line out of the result. Requiring
        // `inside` ignores a `to` that stands before the first `from`.
        if (line.find(to) != std::string::npos && inside) break;
        if (line.find(from) != std::string::npos) inside = true;
        if (inside) lines.push_back(line);
    }
    return lines;
}

TEST(ReportCreatorTest, StandardTreeGivesTheExpectedPagesInEveryLanguageFontSizeAndFrameSide) {
    // Covers both languages, both frame sides and a font size below, at and above zero, since a
    // positive size is written with a sign (+1).
    const PageVariant variants[] = {{'e', -2, 0}, {'g', 0, 1}, {'e', 1, 0}};
    const std::string expectedDir = test::fixturesDir() + "standard/";
    for (const PageVariant& variant : variants) {
        SCOPED_TRACE(describe(variant));
        // A new tree for each variant, so that no page written for the previous one can satisfy a
        // check.
        ReportTree tree;
        tree.buildStandard();
        applyVariant(tree, variant);

        ASSERT_TRUE(reportcreator(false, tree.downloadDir, true, tree.context()));

        // The template directory drives the comparison: a file added there is checked against the
        // page with the same relative path in the tree.
        for (const std::string& file : test::filesBelow(expectedDir)) {
            EXPECT_EQ(tree.read(file),
                      test::expandTemplate(test::readFile(expectedDir + file), variant, tree.root))
                << file;
        }
        // A day without imports loses its old page and log; nothing of an export is written here.
        for (const char* gone : {"dl/12-22-1998/report.htm", "dl/12-22-1998/report.log", "dl/index.htm",
                                 "dl/pagoro.gif", "dl/perm/report.htm"})
            EXPECT_FALSE(tree.exists(gone)) << gone;
        EXPECT_TRUE(tree.dialogs.asked.empty());  // "show report" asks nothing
        EXPECT_FALSE(tree.dialogs.progressVisible);
        EXPECT_EQ(tree.dialogs.progressPosition, 100);
        // The windows are disabled once and then get back the state they had, which is true by
        // default in the tree.
        EXPECT_EQ(tree.enableCalls, (std::vector<bool>{false, true}));
    }
}

TEST(ReportCreatorTest, ImportListPutsExportDestinationsAfterTheFiveNewestAndSparesBlankLinesInLongLists) {
    // The cases lie on both sides of the limit of five. 16 days and the destination make 17
    // entries, of which only the first five are followed by a blank line; 3 days and the
    // destination make 4, and each of them has one.
    struct Case {
        int days;
        std::vector<std::string> expected;  // the entries of the list, newest first, with their blank lines
    } cases[] = {
        {16,
         {"day16", "<BR>",  "day15", "<BR>",  "day14", "<BR>",  "day13", "<BR>",  "day12", "<BR>",  "news2",
          "day11", "day10", "day09", "day08", "day07", "day06", "day05", "day04", "day03", "day02", "day01"}},
        // With five or fewer day directories the destination goes to the front, so it is listed last.
        {3, {"day03", "<BR>", "day02", "<BR>", "day01", "<BR>", "news2", "<BR>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        ReportTree tree;
        // The destination is newer than every day, so only the marker can move it.
        tree.addFile("dl/news2/PagoroED", at(1999, 2, 1), "");
        tree.addFile("dl/news2/report.htm", at(1999, 2, 1));
        // Only recorded here, because adding files to a directory changes its modification time
        // again; stamp() sets it below.
        tree.stampLater("dl/news2/", at(1999, 2, 1));
        for (int day = 1; day <= c.days; ++day) {
            // Two digits in each name: 9 becomes "day09" and 10 becomes "day10". The number is
            // also the day in January, so a higher number means a newer directory.
            const std::string name = (day < 10 ? "day0" : "day") + std::to_string(day);
            tree.addFile("dl/" + name + "/report.htm", at(1999, 1, day));
            tree.stampLater("dl/" + name + "/", at(1999, 1, day));
        }
        tree.addFile("dl/no-page/other.htm", at(1999, 3, 1));  // no report.htm: not listed
        tree.stamp();

        // Called directly, without reportcreator, so the list is the only thing under test here.
        ASSERT_TRUE(writeImportList(false, tree.downloadDir, tree.context()));

        // The heading comes first, then one line per entry: "<BR>" stands for itself, and a name
        // becomes the link to the page in its directory.
        std::vector<std::string> expected = {"<HR><B>ImportList for:<BR><center>news.pgr</center></B><HR>"};
        for (const std::string& entry : c.expected)
            expected.push_back(entry == "<BR>" ? entry
                                               : "<nobr><A HREF=\"" + entry + "/report.htm\">" + entry +
                                                     "</A></nobr><BR>");
        // Comparing the whole vectors checks the order too, and shows that neither "no-page" nor
        // another additional entry was listed.
        EXPECT_EQ(linesBetween(tree.read("dl/report.htm"), "<HR><B>ImportList", "</BODY>"), expected);
    }
}

TEST(ReportCreatorTest, WithoutImportsTheListFrameShowsThePermanentListOrThePlaceholder) {
    // Both templates use plain "\n"; expandTemplate turns the line ends into CR LF and fills in
    // language, font size and root before the comparison.
    const char* const permanentList =
        "<HTML><HEAD>\n"
        "<META name=\"GENERATOR\" content=\"Torvale's Pagoro\">\n"
        "<BASE TARGET=\"rechts\">\n"
        "<TITLE>Report</TITLE></HEAD>\n"
        "<body text=\"#FFFFFF\" bgcolor=\"#001099\" link=\"#99FF99\" vlink=\"#CCCCCC\" alink=\"#FFCC33\">\n"
        "<font face=\"Arial,Helvetica\"><font size=@SIZE@>\n"
        "<nobr><A HREF=\"file:///@ROOT@data/configs.htm\" TARGET=\"links\">\n"
        "{{Configurations|Konfigurationen}}\n"
        "</A></nobr><BR>\n"
        "<HR><B><center>news.pgr</center></B><HR>\n"
        "<B>12/26/1998</B><BR>\n"
        "<nobr>&nbsp;<A HREF=\"perm/a/daily.jpg\">Daily picture</A></nobr><BR>\n"
        "</font></font></HTML>\n";
    const char* const placeholder =
        "<HTML><HEAD>\n"
        "<META name=\"GENERATOR\" content=\"Torvale's Pagoro\">\n"
        "<TITLE>Report</TITLE>\n"
        "</HEAD>\n"
        "<body text=\"#FFFFFF\" bgcolor=\"#001099\" link=\"#99FF99\" vlink=\"#CCCCCC\" alink=\"#FFCC33\">\n"
        "<font face=\"Arial,Helvetica\"><font size=@SIZE@>\n"
        "<nobr><A HREF=\"file:///@ROOT@data/configs.htm\">\n"
        "{{Configurations|Konfigurationen}}\n"
        "</A></nobr><BR><HR>\n"
        "<B>{{No entries found..|Keine Einträge gefunden..}}<BR><BR>...{{for|für}} news.pgr</B><BR><HR>\n"
        "</BODY>\n"
        "</HTML>\n";
    struct Case {
        bool permanentFiles;
        PageVariant variant;
        const char* expectedReport;  // template of report.htm
    } cases[] = {
        {true, {'e', -2, 0}, permanentList},
        {false, {'e', 1, 0}, placeholder},
        {false, {'g', 0, 1}, placeholder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.variant) + (c.permanentFiles ? ", permanent files" : ", nothing"));
        ReportTree tree;
        applyVariant(tree, c.variant);
        if (c.permanentFiles) {
            // The date of this file is the heading 12/26/1998 of the expected list, written the US
            // way because the tree's environment answers with that locale.
            tree.addFile("dl/perm/a/daily.jpg", at(1998, 12, 26));
            // The third field is the link text on the page. The directory in the fourth lies in
            // the download directory, where the file was just added.
            tree.permanentList.push_back("\"http://pics.example/daily.jpg\";\"\";\"Daily picture\";\"" +
                                         tree.downloadDir + "perm/\";0;1;0;;0;0;");
        }
        // A directory without an import or a page, so the list of imports stays empty although the
        // download directory has a subdirectory.
        tree.addFile("dl/empty-day/unrelated.txt", at(1998, 12, 1));

        ASSERT_TRUE(reportcreator(false, tree.downloadDir, true, tree.context()));

        EXPECT_EQ(tree.read("dl/report.htm"), test::expandTemplate(c.expectedReport, c.variant, tree.root));
        // Without imports the permanent list takes the place of report.htm itself, so it gets no
        // page of its own; only its log is written, and only if there are permanent files.
        EXPECT_FALSE(tree.exists("dl/p-report.htm"));
        EXPECT_EQ(tree.exists("dl/p-report.log"), c.permanentFiles);
        EXPECT_TRUE(tree.exists("dl/all.htm"));
        EXPECT_TRUE(tree.exists("dl/empty.htm"));
        EXPECT_TRUE(tree.exists("data/configs.htm"));
    }
}

TEST(ReportCreatorTest, ExportDestinationGetsASelfContainedReportRelativeToItself) {
    ReportTree tree;
    tree.buildStandard();
    tree.m_temp.write("export/12-24-1998/Daily news/Pagoro.url",
                      "[InternetShortcut]\r\nURL=http://news.example/\r\n");
    tree.m_temp.write("export/12-24-1998/Daily news/document.htm", "<HTML></HTML>");
    // Same relative place as in a download directory, but with its own date, so the permanent
    // entry can be found below the destination.
    tree.addFile("export/perm/a/daily.jpg", at(1998, 12, 28));
    // Read before the run, so that the comparison at the end shows whether the export changed it.
    const std::string groupLog = tree.read("data/configs.log");
    // The other tests pass a directory that ends with "/"; both forms have to lead to the same
    // places.
    const std::string exportDir = tree.root + "export";  // without the trailing "/"

    ASSERT_TRUE(reportcreator(false, exportDir, false, tree.context()));

    // An export has its frameset in index.htm, whereas the download directory has it in all.htm.
    EXPECT_TRUE(tree.exists("export/index.htm"));
    EXPECT_FALSE(tree.exists("export/all.htm"));
    // The logo is copied from the program directory and the page names it without a path, so the
    // export can be moved as a whole.
    EXPECT_EQ(tree.read("export/pagoro.gif"), tree.read("prog/pagoro.gif"));
    EXPECT_NE(
        tree.read("export/empty.htm").find("<IMG SRC=\"pagoro.gif\" BORDER=0 ></A><HR><blockquote>\r\n"),
        std::string::npos);
    // The permanent entry is looked for below the destination, and its records are relative to it.
    EXPECT_EQ(tree.read("export/p-report.log"), "036157;\"perm/a/daily.jpg\";\"Daily picture\"\r\n");
    EXPECT_EQ(tree.read("export/12-24-1998/report.log"),
              "00.00.00;\"../12-24-1998/Daily news/document.htm\";\"Daily news\"\r\n");
    // The configurations page lies in the data directory, outside the export, so a link to it
    // would lead nowhere once the export is moved.
    for (const char* page : {"export/report.htm", "export/p-report.htm"})
        EXPECT_EQ(tree.read(page).find("configs.htm"), std::string::npos) << page;
    EXPECT_NE(tree.read("export/report.htm").find("<A HREF=\"p-report.htm\">"), std::string::npos);
    // The download directory, its group log and configurations page stay as they were.
    EXPECT_FALSE(tree.exists("dl/all.htm"));
    EXPECT_FALSE(tree.exists("data/configs.htm"));
    EXPECT_EQ(tree.read("data/configs.log"), groupLog);
}

TEST(ReportCreatorTest, CreatingAllNewAsksFirstAndStopsUnlessConfirmed) {
    struct Case {
        bool confirm;
        DialogResult answer;
        bool expectedResult;
        // How many dialogs must have been shown: 0 when the caller asks for no confirmation.
        std::size_t questions;
    } cases[] = {
        {true, DialogResult::Cancel, false, 1},
        {true, DialogResult::OK, true, 1},
        {false, DialogResult::Cancel, true, 0},  // no question: the answer is never used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "confirm " << c.confirm << ", answer " << static_cast<int>(c.answer));
        ReportTree tree;
        tree.buildStandard();
        tree.settings.setText(Setting::Language, "g");
        tree.dialogs.answers.push_back(c.answer);

        EXPECT_EQ(reportcreator(true, tree.downloadDir, c.confirm, tree.context()), c.expectedResult);

        // Fatal on a mismatch, because the first question is read next.
        ASSERT_EQ(tree.dialogs.asked.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(tree.dialogs.asked[0].text,
                      "Es werden alle Downloads überprüft und in den Report einbezogen.\n\rDies kann je nach "
                      "Anzahl "
                      "bis zu mehreren Minuten dauern!");
            EXPECT_EQ(tree.dialogs.asked[0].kind, MessageKind::Confirmation);
            EXPECT_EQ(tree.dialogs.asked[0].buttons, static_cast<unsigned>(mbOK | mbCancel));
        }
        // The result and the pages go together: after Cancel neither the frameset nor a day page
        // exists, and no progress text was shown.
        EXPECT_EQ(tree.exists("dl/all.htm"), c.expectedResult);
        EXPECT_EQ(tree.exists("dl/12-24-1998/report.htm"), c.expectedResult);
        if (c.expectedResult)
            EXPECT_EQ(tree.dialogs.progressTexts, (std::vector<std::string>{"... für 'news.pgr'"}));
        else
            EXPECT_TRUE(tree.dialogs.progressTexts.empty());
    }
}

TEST(ReportCreatorTest, PageThatCannotBeWrittenIsReportedAndTheWindowsGetTheirStateBack) {
    struct Case {
        char language;
        bool windowsEnabled;
        const char* expectedMessage;  // %s: the page
    } cases[] = {
        {'e', true, "Could not create the file\n\r' %s '"},
        {'g', false, "Die Datei \n\r' %s '\n\rkonnte nich erstellt werden!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ReportTree tree;
        tree.buildStandard();
        tree.settings.setText(Setting::Language, std::string(1, c.language));
        // The second case starts with disabled windows, so the last enable call has to be false;
        // enabling them regardless would fail here.
        tree.windowsEnabled = c.windowsEnabled;
        // A directory in the place of the frameset: the page cannot replace it.
        std::filesystem::create_directories(tree.downloadDir + "all.htm/x");

        EXPECT_FALSE(reportcreator(false, tree.downloadDir, true, tree.context()));

        std::string expected = c.expectedMessage;
        // Replaces the two characters of "%s" with the full path of the page.
        expected.replace(expected.find("%s"), 2, tree.downloadDir + "all.htm");
        ASSERT_EQ(tree.dialogs.asked.size(), 1u);
        EXPECT_EQ(tree.dialogs.asked[0].text, expected);
        EXPECT_EQ(tree.dialogs.asked[0].kind, MessageKind::Error);
        EXPECT_EQ(tree.dialogs.asked[0].buttons, static_cast<unsigned>(mbOK));
        EXPECT_EQ(tree.enableCalls, (std::vector<bool>{false, c.windowsEnabled}));
        EXPECT_FALSE(tree.dialogs.progressVisible);
        // The group log from buildStandard exists, so a complete run in the download directory
        // would have written this page.
        EXPECT_FALSE(tree.exists("data/configs.htm"));  // the generation ended before it
    }
}

TEST(ReportCreatorTest, ReportDirectoryThatCannotBeCreatedEndsBeforeAnythingIsTouched) {
    ReportTree tree;
    // No directory can be created below a regular file, so creating "blocker/report/" fails.
    tree.m_temp.write("blocker", "a file where a directory would have to be");

    EXPECT_FALSE(reportcreator(false, tree.root + "blocker/report/", true, tree.context()));

    ASSERT_EQ(tree.dialogs.asked.size(), 1u);
    EXPECT_NE(tree.dialogs.asked[0].text.find(tree.root + "blocker/report/"), std::string::npos);
    // The failure comes before the windows are disabled, so there is no state to give back and no
    // call at all.
    EXPECT_TRUE(tree.enableCalls.empty());
    EXPECT_TRUE(tree.dialogs.progressTexts.empty());
}

TEST(ReportCreatorTest, OnlyStaleDayPagesAreRebuiltAndRebuildingKeepsTheOrderOfTheDays) {
    ReportTree tree;
    tree.buildStandard();
    ASSERT_TRUE(reportcreator(false, tree.downloadDir, true, tree.context()));
    // Snapshots of the first run: the day page must survive the second run, and the import list
    // must be the same even after the rebuild.
    const std::string firstDayPage = tree.read("dl/12-20-1998/report.htm");
    const std::string importList = tree.read("dl/report.htm");

    // A later import into the older day, its page still newer than its log: "show report" keeps
    // the page, "create all new" rebuilds it.
    tree.addImport("12-20-1998", "Late", "http://late.example/late.htm", "late.htm", at(1998, 12, 20, 18));
    // The new import changed the directory times, so they are set again before the next run and
    // before they are read as the reference.
    tree.stamp();
    const auto olderDay = std::filesystem::last_write_time(tree.downloadDir + "12-20-1998");
    const auto newerDay = std::filesystem::last_write_time(tree.downloadDir + "12-24-1998");
    ASSERT_TRUE(reportcreator(false, tree.downloadDir, true, tree.context()));
    EXPECT_EQ(tree.read("dl/12-20-1998/report.htm"), firstDayPage);

    // Without the confirmation, so no answer has to be scripted.
    ASSERT_TRUE(reportcreator(true, tree.downloadDir, false, tree.context()));
    EXPECT_NE(tree.read("dl/12-20-1998/report.htm").find(">Late</A>"), std::string::npos);
    // The first 42 characters reach into the title: 9 for the date field, 29 for the quoted path,
    // 1 for the separator and 3 for the start of "Late". They show that the late import is the
    // first record of the log.
    EXPECT_EQ(tree.read("dl/12-20-1998/report.log").substr(0, 42),
              "00.00.00;\"../12-20-1998/Late/late.htm\";\"La");
    // Writing the pages did not make the older day the newer one.
    EXPECT_EQ(tree.read("dl/report.htm"), importList);
    // Writing files into a directory changes its modification time, and the list is sorted by that
    // time, so the generator has to put it back.
    EXPECT_EQ(std::filesystem::last_write_time(tree.downloadDir + "12-20-1998"), olderDay);
    EXPECT_EQ(std::filesystem::last_write_time(tree.downloadDir + "12-24-1998"), newerDay);
}

}  // namespace
}  // namespace pagoro
