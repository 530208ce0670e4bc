// The connection panels of the main window while the engine fetches from a server on loopback:
// they appear and go with the transfers, their buttons cancel and retry, and the window's height
// follows their number.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <filesystem>
#include <map>

#include "MainWindowFixture.h"
#include "engine/DownloadEngine.h"
#include "import/QueueRecord.h"
#include "support/EventLoop.h"
#include "support/TestHttpServer.h"
#include "ui/BusyAnimation.h"
#include "ui/ConnectionPanel.h"

namespace pagoro::test {
namespace {

int screenHeight() {
    return QGuiApplication::primaryScreen()->geometry().height();
}

class ConnectionPanelsTest : public MainWindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    void queueFile(const std::string& path, const std::string& name) {
        QueueRecord line;
        line.address = server.url(path);
        line.savePath = dl() + name;
        line.modifiedMode.assign(1, '0');
        line.overwrite = true;
        line.end = QueueLineEnd::AfterThumbs;
        engine().append(writeQueueRecord(line), false);
        engine().loadlist();
    }

    // A body sent in pieces, so the transfer runs for a while.
    static HttpResponse slow(std::size_t size, int delayMs) {
        HttpResponse response = HttpResponse::ok(std::string(size, 'x'), "application/octet-stream");
        response.fault = HttpFault::Slow;
        response.chunkSize = 100;
        response.chunkDelayMs = delayMs;
        return response;
    }

    TestHttpServer server;
};

TEST_F(ConnectionPanelsTest, PanelsComeAndGoWithTheTransfersAndTheWindowFollows) {
    for (const char* path : {"/a.bin", "/b.bin", "/c.bin"}) server.serve(path, slow(1000, 40));
    start("Connections=3\r\n");
    window->move(0, 100);
    queueFile("/a.bin", "a.bin");
    queueFile("/b.bin", "b.bin");
    queueFile("/c.bin", "c.bin");

    ASSERT_TRUE(waitForPanels(3));
    EXPECT_EQ(window->height(), 3 * 32 + 40);
    EXPECT_TRUE(window->AnimatedSymbol1()->isActive());
    for (int n = 1; n <= 3; ++n) {
        const QWidget* panel = window->LoadPanel()->findChild<QWidget*>("pan" + QString::number(n));
        ASSERT_NE(panel, nullptr) << n;
        EXPECT_EQ(panel->height(), 32);
        EXPECT_TRUE(panel->findChild<QLabel*>("lab" + QString::number(n))->text().endsWith(".bin"));
    }
    // The count text and the bar show what arrived, at the next refresh.
    ASSERT_TRUE(spinUntil([&] { return window->panel(1) && window->panel(1)->bar()->value() > 0; }, 5000));
    EXPECT_NE(window->panel(1)->labcount()->text(), "connecting..");

    ASSERT_TRUE(waitForPanels(0, 10000));
    EXPECT_EQ(window->height(), 40);
    EXPECT_EQ(dir.read("dl/c.bin"), std::string(1000, 'x'));
    EXPECT_EQ(window->windowTitle().toStdString(), "Pagoro 3/3 - job.pgr");
    EXPECT_TRUE(spinUntil([&] { return !window->AnimatedSymbol1()->isActive(); }, 3000));
}

// A failed transfer's panel goes at once; the window's tooltip keeps its reason.
TEST_F(ConnectionPanelsTest, AFailureLeavesItsReasonInTheWindowsTooltip) {
    start("TryAgain=0\r\n");
    queueFile("/missing.bin", "missing.bin");
    ASSERT_TRUE(spinUntil([&] { return !window->toolTip().isEmpty(); }, 10000));
    EXPECT_EQ(window->toolTip().toStdString(), server.url("/missing.bin") + ": HTTP 404 Not Found");
    EXPECT_FALSE(std::filesystem::exists(dl() + "missing.bin"));
}

TEST_F(ConnectionPanelsTest, CancelEndsTheTransferAndKeepsItForLaterWhenAsked) {
    HttpResponse hang;
    hang.fault = HttpFault::Hang;
    server.serve("/hang.bin", hang);
    start("SaveAborteds=1\r\n");
    queueFile("/hang.bin", "hang.bin");
    ASSERT_TRUE(waitForPanels(1));
    ASSERT_TRUE(server.waitForRequests(1));

    window->panel(1)->canbut()->click();
    EXPECT_EQ(window->panel(1), nullptr);  // kept for later: the panel goes at once
    ASSERT_TRUE(spinUntil([&] { return engine().ActiveConnections() == 0; }, 5000));
    EXPECT_EQ(engine().TodoList.size(), 1u);
    EXPECT_EQ(window->windowTitle().toStdString(), "Pagoro 0/0 (1) - job.pgr");
    EXPECT_EQ(window->height(), 40);
}

// Retry: a new transfer takes over in the next slot while the old one ends; the file arrives whole.
TEST_F(ConnectionPanelsTest, RetryStartsTheTransferAgainInANewPanel) {
    server.serve("/big.bin", slow(3000, 30));
    start();
    queueFile("/big.bin", "big.bin");
    ASSERT_TRUE(waitForPanels(1));
    ASSERT_TRUE(server.waitForRequests(1));

    window->panel(1)->retbut()->click();
    // The old panel stays, its buttons spent, until its transfer has ended.
    ASSERT_NE(window->panel(1), nullptr);
    EXPECT_FALSE(window->panel(1)->retbut()->isEnabled());
    EXPECT_FALSE(window->panel(1)->canbut()->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return window->panel(2) != nullptr; }, 5000));
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(spinUntil([&] { return window->panel(1) == nullptr; }, 5000));
    ASSERT_TRUE(waitForPanels(0, 10000));
    EXPECT_EQ(dir.read("dl/big.bin"), std::string(3000, 'x'));
    EXPECT_EQ(engine().DoneCount, 1);
}

// A long count text (gigabytes and the rest time) is shown whole up to the panel's right edge: the
// bar gives way; a short one leaves the bar its full length.
TEST_F(MainWindowTest, CountTextIsNeverCutAtThePanelsEdge) {
    start();
    window->move(0, 100);
    window->show();
    window->slotAppeared(1, "http://example.org/big.iso", false);
    window->layoutChanged(1);
    std::map<std::string, int> barWidths;
    for (const std::string text :
         {"connecting..", "1234", "4294967296 / 8589934592 (12:34:56s)", "99999999999 / 99999999999 (99:59:59s)"}) {
        SCOPED_TRACE(text);
        window->slotCountText(1, text);
        window->refreshPanels();
        QCoreApplication::processEvents();
        const ConnectionPanel* panel = window->panel(1);
        ASSERT_NE(panel, nullptr);
        ASSERT_GE(panel->width(), 290);
        const QLabel* count = panel->labcount();
        EXPECT_EQ(count->text().toStdString(), text);
        EXPECT_GE(count->width(), count->sizeHint().width());
        EXPECT_LE(count->geometry().right(), panel->contentsRect().right());
        EXPECT_LT(panel->bar()->geometry().right(), count->x());
        EXPECT_GE(panel->bar()->width(), 40);
        barWidths[text] = panel->bar()->width();
    }
    EXPECT_EQ(barWidths["1234"], barWidths["connecting.."]);
    EXPECT_GT(barWidths["1234"], barWidths["4294967296 / 8589934592 (12:34:56s)"]);
    window->hide();
}

TEST_F(MainWindowTest, WindowHeightAndScrollRangeFollowThePanelCount) {
    start();
    const int screen = screenHeight();
    window->move(0, 100);
    for (const int panels : {2, 5, 0}) {
        window->layoutChanged(panels);
        EXPECT_EQ(window->height(), std::min(40 + 32 * panels, screen - 50)) << panels;
        EXPECT_EQ(window->scrollArea()->widget()->minimumHeight(), 40 + 32 * panels) << panels;
    }
    const int many = screen / 32 + 2;  // more than the screen holds
    window->layoutChanged(many);
    EXPECT_EQ(window->height(), screen - 50);
    EXPECT_EQ(window->y(), screen - (40 + 32 * many) - 27);
}

}  // namespace
}  // namespace pagoro::test
