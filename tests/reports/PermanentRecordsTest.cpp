/*
 * Checks how ListOfPermanents turns configuration entries into dated records of the files found on
 * disk, and how numberDuplicateTitles tells equal titles of one day apart. The search tests lay
 * out real files in a temporary directory with writeOn, describe them with entry and compare the
 * returned strings exactly, so day number, path form, numbering and order are checked together.
 * The numbering test works on plain strings and needs no files.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <chrono>
#include <filesystem>

#include "reports/PermanentRecords.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// A file whose modification time is noon of the given day (local time).
std::string writeOn(const test::TempDirectory& dir, const std::string& relative, const QDate& day) {
    const std::string path = dir.write(relative, "data");
    // Noon leaves twelve hours to either side, so a clock change of an hour cannot push the file
    // into a neighbouring day and alter its record.
    const auto seconds = QDateTime(day, QTime(12, 0)).toSecsSinceEpoch();
    fs::last_write_time(path, fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(seconds)));
    return path;
}

// Only the address, the name and the directory template vary between entries. Quotes inside the
// arguments are not escaped, so callers must not pass any.
std::string entry(const std::string& address, const std::string& name, const std::string& directoryTemplate) {
    return "\"" + address + "\";\"\";\"" + name + "\";\"" + directoryTemplate + "\";1;0;0;;0;0;";
}

TEST(ListOfPermanents, FindsTheFilesOfADateTemplateWithTheirNumberedCopies) {
    test::TempDirectory dir;
    const std::string dl = dir.path() + "dl/";
    writeOn(dir, "dl/news/a/d1/document.htm", QDate(1999, 1, 1));
    writeOn(dir, "dl/news/a/d1/document-00001.htm", QDate(1999, 1, 1));
    writeOn(dir, "dl/news/a/d1/document-00002.htm", QDate(1999, 1, 2));
    writeOn(dir, "dl/news/b/d2/Document.htm", QDate(1999, 1, 1));  // the user's pattern ignores case
    writeOn(dir, "dl/news/b/d2/Document-00001.htm", QDate(1999, 1, 3));
    writeOn(dir, "dl/news/b/document.htm", QDate(1999, 1, 1));  // one level short of the template
    writeOn(dir, "dl/news/a/d1/other.htm", QDate(1999, 1, 1));

    ReportContext context;
    int events = 0;
    context.processEvents = [&events] { ++events; };
    const auto records = ListOfPermanents(entry("http://host/news/", "Daily", dl + "news/<date>/"), dl, context);
    // A record starts with its day as six digits, so text order is date order: 036161 is 1 January
    // 1999 and 036162 the day after. Within a day the path decides, and '-' sorts before '.',
    // which puts document-00001.htm ahead of document.htm and gives the latter the "(1)".
    EXPECT_EQ(records, (std::vector<std::string>{
                           "036161;\"news/a/d1/document-00001.htm\";\"Daily\"",
                           "036161;\"news/a/d1/document.htm\";\"Daily (1)\"",
                           "036161;\"news/b/d2/Document.htm\";\"Daily (2)\"",
                           "036162;\"news/a/d1/document-00002.htm\";\"Daily\"",
                           "036163;\"news/b/d2/Document-00001.htm\";\"Daily\"",
                       }));
    EXPECT_GT(events, 0);
}

TEST(ListOfPermanents, KeepsFullPathsOutsideAndLeavesOutTheReportPages) {
    test::TempDirectory dir;
    const std::string dl = dir.path() + "dl/";
    ReportContext context;
    EXPECT_TRUE(ListOfPermanents("", dl, context).empty());

    const std::string weather = writeOn(dir, "pics/weather.gif", QDate(1999, 1, 1));
    EXPECT_EQ(ListOfPermanents(entry("http://host/w.gif", "Weather", dir.path() + "pics/weather.gif"), dl, context),
              std::vector<std::string>{"036161;\"" + weather + "\";\"Weather\""});

    writeOn(dir, "dl/report.htm", QDate(1999, 1, 1));
    EXPECT_TRUE(ListOfPermanents(entry("http://host/report.htm", "R", dl + "<name>"), dl, context).empty());

    // A script's document name is searched under its converted name when CgiToHTML is on.
    const std::string found = writeOn(dir, "pics/x/find.html", QDate(1999, 1, 2));
    // The address names find.cgi while the disk holds find.html, so the same entry finds nothing
    // at first and matches only once CgiToHTML is set.
    const std::string cgi = entry("http://host/find.cgi?q=1", "Find", dir.path() + "pics/");
    EXPECT_TRUE(ListOfPermanents(cgi, dl, context).empty());
    context.CgiToHTML = true;
    EXPECT_EQ(ListOfPermanents(cgi, dl, context), std::vector<std::string>{"036162;\"" + found + "\";\"Find\""});
}

TEST(NumberDuplicateTitles, NumbersRepeatedNamesWithinOneDay) {
    struct Case {
        std::vector<std::string> records;
        std::vector<std::string> numbered;
    } cases[] = {
        {{}, {}},
        {{"1;\"a\";\"T\""}, {"1;\"a\";\"T\""}},
        {{"1;\"a\";\"T\"", "1;\"b\";\"U\"", "1;\"c\";\"T\"", "2;\"d\";\"T\""},
         {"1;\"a\";\"T\"", "1;\"b\";\"U\"", "1;\"c\";\"T (1)\"", "2;\"d\";\"T\""}},
        {{"1;\"a\";\"T\"", "1;\"b\";\"T\"", "1;\"c\";\"T\""}, {"1;\"a\";\"T\"", "1;\"b\";\"T (1)\"", "1;\"c\";\"T (2)\""}},
        // Only the records that follow in a run of the same day are examined.
        {{"1;\"a\";\"T\"", "2;\"b\";\"T\"", "1;\"c\";\"T\""}, {"1;\"a\";\"T\"", "2;\"b\";\"T\"", "1;\"c\";\"T\""}},
    };
    for (Case& c : cases) {
        // The numbering changes the vector in place, so it works on a copy and the case keeps its
        // input.
        std::vector<std::string> records = c.records;
        numberDuplicateTitles(records);
        EXPECT_EQ(records, c.numbered);
    }
}

}  // namespace
}  // namespace pagoro
