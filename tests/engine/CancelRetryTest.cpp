// The panel buttons: cancel (keeping the link for later or not) and a manual retry.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/TodoRecord.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;

HttpResponse hanging() {
    HttpResponse response = HttpResponse::ok("never", "application/octet-stream");
    response.fault = HttpFault::Hang;
    return response;
}

class CancelRetryTest : public test::EngineTest {
protected:
    void SetUp() override { server.serve("/hang.bin", hanging()); }
};

TEST_F(CancelRetryTest, CancelKeepsTheLinkForLaterOnlyWithSaveAborteds) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        settings.setBool(Setting::SaveAborteds, keep);
        observer.finished.clear();
        server.clearRequests();
        const int doneBefore = engine.DoneCount;
        QueueRecord line = fileLine(server.url("hang.bin"), dl() + "hang.bin");
        line.referer = "http://example.com/";
        queue(line);
        ASSERT_TRUE(server.waitForRequests(1));

        engine.canceldownload(1);
        EXPECT_EQ(engine.PanelCount(), keep ? 0 : 1);  // kept links leave at once
        ASSERT_TRUE(waitFinished(1));
        EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Cancelled});
        EXPECT_EQ(observer.colours.back().second, PanelColour::Teal);
        EXPECT_EQ(engine.ActiveConnections(), 0);
        EXPECT_EQ(engine.PanelCount(), 0);
        EXPECT_EQ(engine.DoneCount, keep ? doneBefore : doneBefore + 1);
    }
    EXPECT_EQ(engine.TodoList.size(), 1u);
    // One line went to the to-do list, the other one was done.
    EXPECT_EQ(engine.title(), "Pagoro 1/1 (1) - test.pgr");
}

TEST_F(CancelRetryTest, ToDoLineCarriesTheWholeDateAndALoginOnlyWhenBothPartsAreSet) {
    settings.setBool(Setting::SaveAborteds, true);
    const std::string url = server.url("hang.bin");
    struct Case {
        std::string address, mode, expectedAddress;
    };
    const std::vector<Case> cases{{"anna:secret|" + url, "24.12.1998 13:05:09", "anna:secret|" + url},
                                  {"anna|" + url, "1", url},
                                  {":secret|" + url, "0", url}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QueueRecord line = fileLine(cases[i].address, dl() + "h" + std::to_string(i) + ".bin");
        line.referer = "http://example.com/";
        line.modifiedMode = cases[i].mode;
        line.overwrite = i != 1;
        engine.append(writeQueueRecord(line), false);
    }
    engine.loadlist();
    ASSERT_TRUE(server.waitForRequests(cases.size()));
    for (int n = 1; n <= static_cast<int>(cases.size()); ++n) engine.canceldownload(n);
    ASSERT_TRUE(waitFinished(cases.size()));

    ASSERT_EQ(engine.TodoList.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const QueueRecord todo = readQueueRecord(engine.TodoList[i]);
        EXPECT_EQ(todo.address, cases[i].expectedAddress);
        EXPECT_EQ(todo.referer, "http://example.com/");
        EXPECT_EQ(todo.compareFile, "");
        EXPECT_EQ(todo.savePath, dl() + "h" + std::to_string(i) + ".bin");
        EXPECT_FALSE(todo.dateDirectory);
        EXPECT_EQ(todo.overwrite, i != 1);
        EXPECT_EQ(todo.modifiedMode, cases[i].mode);
        EXPECT_EQ(todo.end, QueueLineEnd::AfterModifiedMode);
    }
    EXPECT_EQ(engine.TodoList[1], "\"" + url + "\";\"http://example.com/\";;\"" + dl() + "h1.bin\";0;0;1;");
    EXPECT_EQ(engine.title(), "Pagoro 0/0 (3) - test.pgr");
}

TEST_F(CancelRetryTest, ManualRetryKeepsTheRetryCountAndTheOldTransferIsNotCounted) {
    TDownload values;
    values.URL = server.url("hang.bin");
    values.ModifiedMode = "0";
    values.SavePath = dl() + "hang.bin";
    values.Retries = 2;
    const int n = engine.createdownload(values, LinkLists{{"a.htm"}, {"a.htm"}, {"http://x/a.htm"}});
    ASSERT_EQ(n, 1);
    engine.record(n)->MustContain = "gallery";
    engine.record(n)->CompareFile = dl() + "earlier.bin";
    engine.record(n)->OverwriteExisting = true;
    ASSERT_TRUE(server.waitForRequests(1));

    engine.retrydownload(n);
    ASSERT_TRUE(server.waitForRequests(2));
    const ConnectionSlot* retried = engine.slot(2);
    ASSERT_TRUE(retried && retried->busy);
    EXPECT_EQ(retried->record->Retries, 2);
    EXPECT_EQ(retried->record->MustContain, "gallery");
    EXPECT_EQ(retried->record->CompareFile, dl() + "earlier.bin");
    EXPECT_TRUE(retried->record->OverwriteExisting);
    EXPECT_EQ(retried->lists.loadinglinks, std::vector<std::string>{"http://x/a.htm"});
    ASSERT_TRUE(test::spinUntil([&] { return !engine.slot(1)->busy; }, 5000));
    EXPECT_TRUE(observer.finished.empty());  // the replaced transfer ends silently
    EXPECT_EQ(engine.ActiveConnections(), 1);

    engine.canceldownload(2);
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Cancelled});
    EXPECT_EQ(engine.DoneCount, 1);
}

TEST(TodoRecordTest, FtpLinesNameTheFetchedAddress) {
    TDownload record;
    record.URL = "ftp://anna:secret@files.example/pub/a.txt";
    record.Referer = "http://example.com/";
    record.SavePath = "/dl/ftp/";
    record.OverwriteExisting = true;
    record.ModifiedMode = "0";
    const std::string line = ftpTodoRecord("ftp://files.example/pub/a.txt", record);
    EXPECT_EQ(line, "\"ftp://files.example/pub/a.txt\";\"http://example.com/\";;\"/dl/ftp/\";0;1;0;");
}

}  // namespace
}  // namespace pagoro
