// The download list, the connection limit, the title and the end of a batch.

#include <gtest/gtest.h>

#include <filesystem>

#include "EngineFixture.h"
#include "engine/SecondsToHourString.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;

// A 300-byte body makes three chunks of 100, so a delay per chunk stretches a transfer long enough
// for a test to see several running side by side.
HttpResponse slowFile(std::size_t size, int chunkDelayMs) {
    HttpResponse response = HttpResponse::ok(std::string(size, 'x'), "application/octet-stream");
    response.fault = HttpFault::Slow;
    response.chunkSize = 100;
    response.chunkDelayMs = chunkDelayMs;
    return response;
}

class DownloadQueueTest : public test::EngineTest {
protected:
    // Five slow files f1.bin .. f5.bin queued in this order.
    void queueFiveSlowFiles(int chunkDelayMs) {
        // Only appends. Nothing starts before loadlist() or a raised limit, so a test can still
        // set its observer after calling this.
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "f" + std::to_string(i) + ".bin";
            server.serve("/" + name, slowFile(300, chunkDelayMs));
            engine.append(writeQueueRecord(fileLine(server.url(name), dl() + name)), false);
        }
    }
};

TEST_F(DownloadQueueTest, OneConnectionFetchesTheLinesOneAtATimeInListOrder) {
    settings.setInteger(Setting::Connections, 1);
    queueFiveSlowFiles(20);
    int mostAtOnce = 0;
    // Set before loadlist(), because the first line already starts inside that call. Sampling at
    // each start catches the peak, as the number of connections can only grow when a line starts.
    observer.onAppeared = [&](int) { mostAtOnce = std::max(mostAtOnce, engine.ActiveConnections()); };
    engine.loadlist();
    ASSERT_TRUE(waitFinished(5));

    EXPECT_EQ(mostAtOnce, 1);
    // The lines carry no referer, so no robots.txt request is mixed in and the list can be
    // compared exactly.
    EXPECT_EQ(requestTargets(),
              (std::vector<std::string>{"/f1.bin", "/f2.bin", "/f3.bin", "/f4.bin", "/f5.bin"}));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(dir.read("dl/f" + std::to_string(i) + ".bin").size(), 300u) << i;
    EXPECT_EQ(engine.DoneCount, 5);
    EXPECT_EQ(engine.TotalCount, 5);
    EXPECT_EQ(engine.title(), "Pagoro 5/5 - test.pgr");
}

// With five lines, going from 1 to 3 leaves three running and two waiting. Back at 1, the three
// run on, and f4 and f5 must each wait until no other transfer is left.
TEST_F(DownloadQueueTest, RaisingTheLimitStartsLinesAtOnceAndLoweringOnlyHoldsNewOnesBack) {
    settings.setInteger(Setting::Connections, 1);
    queueFiveSlowFiles(60);
    engine.loadlist();
    // Read without running the event loop in between: loadlist() starts the line before it
    // returns.
    EXPECT_EQ(engine.ActiveConnections(), 1);

    // There is no loadlist() here. Changing the setting is enough to start two more lines, which
    // leaves 5 - 3 = 2 in the queue.
    settings.setInteger(Setting::Connections, 3);
    EXPECT_EQ(engine.MaxConnections(), 3);
    EXPECT_EQ(engine.ActiveConnections(), 3);
    EXPECT_EQ(engine.DownloadQueue.size(), 2u);

    // Filled only from here on, after three panels have appeared, so it holds one entry each for
    // f4 and f5.
    std::vector<int> activeAtLaterStarts;
    // Files of finished transfers may still be being saved: the limit holds the transfers.
    observer.onAppeared = [&](int) { activeAtLaterStarts.push_back(engine.RunningTransfers()); };
    settings.setInteger(Setting::Connections, 1);
    EXPECT_EQ(engine.ActiveConnections(), 3);  // nothing running is stopped
    ASSERT_TRUE(waitFinished(5));

    // Each late line counts itself and nothing else. A 2 or more would mean it started while an
    // older transfer still held the lowered limit.
    EXPECT_EQ(activeAtLaterStarts, (std::vector<int>{1, 1}));
    EXPECT_EQ(engine.DoneCount, 5);
}

TEST_F(DownloadQueueTest, LinesWithoutAddressOrSavePathAreDroppedAndTheTitleSaysSo) {
    engine.updatetitle();
    EXPECT_EQ(engine.title(), "Pagoro 0/0 - test.pgr");

    // The address has no scheme in front. append() counts the line, then loadlist() drops it and
    // takes the count back from 1 to 0.
    engine.append("\"www.example.com/a.htm\";;;\"" + dl() + "a.htm\";0;1;0;", false);
    EXPECT_EQ(engine.TotalCount, 1);
    engine.loadlist();
    EXPECT_EQ(engine.TotalCount, 0);
    EXPECT_EQ(engine.title(), "Pagoro 0/0 - test.pgr");

    // Here the address is usable but the save path is empty. This line is dropped as well, yet
    // TotalCount stays at 1, and that 1 shows up again in the title below.
    engine.append(writeQueueRecord(fileLine(server.url("a.bin"), "")), false);
    engine.loadlist();
    EXPECT_TRUE(engine.DownloadQueue.empty());
    EXPECT_EQ(engine.TotalCount, 1);  // dropped without counting
    EXPECT_EQ(engine.ActiveConnections(), 0);

    engine.insertAtTop("\"http://example.com/later.htm\";;;\"/x/\";0;1;0;", true);
    engine.updatetitle();
    EXPECT_EQ(engine.TodoList.size(), 1u);
    EXPECT_EQ(engine.title(), "Pagoro 0/1 (1) - test.pgr");
    EXPECT_EQ(observer.titles.back(), engine.title());
}

// A finished page frees its connection before it is saved and scanned: the next waiting line is
// on its way while the page is written, so a slot never idles behind the scanner.
TEST_F(DownloadQueueTest, TheNextLineStartsBeforeAFinishedPageIsSaved) {
    // With a single connection next.bin can start only after the page has given up its slot, which
    // makes the order visible.
    settings.setInteger(Setting::Connections, 1);
    server.serve("/page.htm", HttpResponse::ok("<html><body><a href=\"next.bin\">next</a></body></html>"));
    server.serve("/next.bin", HttpResponse::ok("next", "application/octet-stream"));
    engine.append(writeQueueRecord(fileLine(server.url("page.htm"), dl() + "page.htm")), false);
    engine.append(writeQueueRecord(fileLine(server.url("next.bin"), dl() + "next.bin")), false);
    std::vector<bool> pageSavedAtStart;
    // Called for both lines. The first false is plain, as the page has not been fetched yet; the
    // second one, taken when next.bin starts, proves that saving comes after the slot is freed.
    observer.onAppeared = [&](int) { pageSavedAtStart.push_back(std::filesystem::exists(dl() + "page.htm")); };
    engine.loadlist();
    ASSERT_TRUE(waitFinished(2));

    EXPECT_EQ(pageSavedAtStart, (std::vector<bool>{false, false}));
    // The page links to next.bin too, but the file is requested only once.
    EXPECT_EQ(requestTargets(), (std::vector<std::string>{"/page.htm", "/next.bin"}));
    // Looks for the link text alone, so the check does not depend on how the href is written in
    // the saved page.
    EXPECT_NE(dir.read("dl/page.htm").find("next</a>"), std::string::npos);
    EXPECT_EQ(dir.read("dl/next.bin"), "next");
    EXPECT_EQ(engine.ActiveConnections(), 0);
    EXPECT_EQ(engine.DoneCount, 2);
}

TEST_F(DownloadQueueTest, HaltedQueueStartsNothing) {
    server.serve("/a.bin", HttpResponse::ok("a", "application/octet-stream"));
    // queue() calls loadlist(), which must leave the line waiting and not drop it, so that the
    // second loadlist() below can still start it.
    engine.HaltNewTransfers = true;
    queue(fileLine(server.url("a.bin"), dl() + "a.bin"));
    EXPECT_EQ(engine.ActiveConnections(), 0);
    EXPECT_EQ(engine.DownloadQueue.size(), 1u);
    engine.HaltNewTransfers = false;
    engine.loadlist();
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(dir.read("dl/a.bin"), "a");
}

TEST_F(DownloadQueueTest, DateDirectoryIsAddedBelowADirectorySavePath) {
    server.serve("/pic.jpg", HttpResponse::ok("JPEG", "image/jpeg"));
    // The save path ends in a slash and so names a directory. The file name comes from the
    // address, and the date directory between them from the fixture's fixed day in German format.
    QueueRecord line = fileLine(server.url("pic.jpg"), dl() + "import/");
    line.dateDirectory = true;
    queue(line);
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(dir.read("dl/import/24.12.1998/pic.jpg"), "JPEG");
    EXPECT_EQ(observer.finished[0].localPath, dl() + "import/24.12.1998/pic.jpg");
    EXPECT_EQ(shell.opened, (std::vector<std::string>{dl() + "import/24.12.1998/"}));
}

TEST_F(DownloadQueueTest, EndOfBatchBeepsOnceShowsTheReportOnceAndClosesWhenAsked) {
    settings.setBool(Setting::AutoClose, true);
    int reports = 0, closes = 0;
    engine.showReport = [&] { ++reports; };
    engine.closeMainWindow = [&] { ++closes; };
    // Two chunks with a delay let a.bin outlast b.bin when they run together, so the first
    // finished file must not end the batch.
    server.serve("/a.bin", slowFile(200, 20));
    server.serve("/b.bin", HttpResponse::ok("b", "application/octet-stream"));

    queue(fileLine(server.url("a.bin"), dl() + "a.bin"));
    queue(fileLine(server.url("b.bin"), dl() + "b.bin"));
    // Waits for the close and not for the transfers, since the batch ends some time after the last
    // of them. Beep and report must have happened by then.
    ASSERT_TRUE(test::spinUntil([&] { return closes == 1; }, 5000));
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(engine.FinishedBeepDone);

    // A new line clears FinishedBeepDone, so the second batch beeps again and asks to close again.
    queue(fileLine(server.url("b.bin"), dl() + "b2.bin"));
    EXPECT_FALSE(engine.FinishedBeepDone);
    ASSERT_TRUE(test::spinUntil([&] { return closes == 2; }, 5000));
    EXPECT_EQ(shell.beeps, 2);
    EXPECT_EQ(reports, 1);  // until the permanent list clears ReportShown
}

TEST(SecondsToHourStringTest, FormatsHoursOnlyWhenThereAreAny) {
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence 1:02:05. Minutes get a leading zero only behind an
    // hour: 75 gives 1:15, not 01:15. The pairs 59 and 3600 sit at the edges, and -1 gives dashes
    // where 0 gives a real time.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {75, "1:15"}, {3725, "1:02:05"}, {5, "0:05"},  {3600, "1:00:00"},
        {-1, "-:--"}, {0, "0:00"},       {59, "0:59"}, {36000, "10:00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(secondsToHourString(seconds), text) << seconds;
}

}  // namespace
}  // namespace pagoro
