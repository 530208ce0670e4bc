/*
 * Fetches pages from a local HTTP server through the loading box and checks what the caller gets
 * back: the page in a string, or false with the string left alone. The fixture builds a new
 * server, scripted dialogs and box for each test. loadStreamFromNet returns only when the fetch is
 * over, so whatever has to happen meanwhile is set up before the call, as a server fault or a
 * timer. The last test fetches nothing and checks title shortening and captions.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "WidgetTestApplication.h"
#include "config/ConfigSettings.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHttpServer.h"
#include "ui/PageLoadingBox.h"

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;

class PageLoadingBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    // Members are initialised in the order they are declared, so this must stay above form: Qt
    // aborts when a widget is built without a QApplication.
    const bool application = (test::ensureWidgetApplication(), true);  // before any widget
    test::TestHttpServer server;
    test::ScriptedDialogs dialogs;
    PageLoadingBox form{dialogs};
};

// The page arrives in memory, through a redirect, with the referrer sent; the box closes.
TEST_F(PageLoadingBoxTest, ReceivesAPage) {
    const std::string page = "<html><body>" + std::string(5000, 'x') + "</body></html>";
    server.serve("/old.htm", HttpResponse::redirect(302, "/page.htm"));
    server.serve("/page.htm", HttpResponse::ok(page));
    // The old content shows that the page replaces the string and is not appended to it.
    std::string target = "stale";
    EXPECT_TRUE(form.loadStreamFromNet(server.url("/old.htm"), "http://ref.example/", "A page", target));
    EXPECT_EQ(target, page);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.windowTitle().isEmpty());
    // Label1 keeps the address that was asked for, not the one the redirect led to.
    EXPECT_EQ(form.Label1()->text().toStdString(), server.url("/old.htm"));
    // The page has 12 + 5000 + 14 = 5026 bytes, so the label ends as "5026 / 5026 Bytes".
    EXPECT_EQ(form.Label2()->text().toStdString(),
              std::to_string(page.size()) + " / " + std::to_string(page.size()) + " Bytes");
    // One request for the redirect and one for the page; the assertion also guards the index 1
    // below. The referrer is read from the second request, so it has to survive the redirect.
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].target, "/page.htm");
    EXPECT_EQ(server.requests()[1].header("Referer").value_or(""), "http://ref.example/");
    EXPECT_TRUE(dialogs.asked.empty());
}

// A failed fetch is reported as a warning naming the address; the target stays as it was.
TEST_F(PageLoadingBoxTest, FailureIsReported) {
    std::string target = "kept";
    EXPECT_FALSE(form.loadStreamFromNet(server.url("/missing.htm"), "", "", target));
    EXPECT_EQ(target, "kept");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbOK));
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
    // reason after the bracket is left open.
    EXPECT_EQ(dialogs.asked[0].text.rfind(
                  "Could not get the requested file!\n\r" + server.url("/missing.htm") + "\n\r\n\r( ", 0),
              0u);
}

// The page sits in memory: one larger than MaxScanSize, or a server that stops sending for
// StallLimit seconds, ends the fetch with a message saying why.
TEST_F(PageLoadingBoxTest, ATooLargeOrStalledPageEndsWithAMessage) {
    ConfigSettings settings;
    settings.setInteger(Setting::MaxScanSize, 1);
    settings.setInteger(Setting::StallLimit, 1);
    form.setSettings(&settings);
    // 3145728 bytes against a limit of 1 MB; the body is produced piece by piece while it is sent.
    HttpResponse large = HttpResponse::generated(
        3u * 1024 * 1024,
        [](std::size_t, char* out, std::size_t count) { std::fill(out, out + count, 'x'); });
    server.serve("/large.htm", large);
    HttpResponse stalled = HttpResponse::ok(std::string(2000, 'y'));
    stalled.fault = HttpFault::Slow;  // one byte, then a minute of silence
    stalled.chunkSize = 1;
    // The pause is far longer than the limit of one second, so it is the stall limit that ends the
    // fetch.
    stalled.chunkDelayMs = 60000;
    server.serve("/stalled.htm", stalled);
    struct Case {
        const char* path;
        const char* reason;
    };
    for (const Case& c : {Case{"/large.htm", "more than 1 MB"},
                          Case{"/stalled.htm", "No data received within the stall limit"}}) {
        SCOPED_TRACE(c.path);
        // Both cases share the dialogs, and the count of 1 below must refer to this case alone.
        dialogs.asked.clear();
        std::string target = "kept";
        EXPECT_FALSE(form.loadStreamFromNet(server.url(c.path), "", "", target));
        EXPECT_EQ(target, "kept");
        EXPECT_FALSE(form.isLoading());
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_NE(dialogs.asked[0].text.find(c.reason), std::string::npos) << dialogs.asked[0].text;
    }
}

// The cancel button and closing the box both abort the fetch, without a message.
TEST_F(PageLoadingBoxTest, CancelAndCloseAbort) {
    HttpResponse hang = HttpResponse::ok("never");
    hang.fault = HttpFault::Hang;
    server.serve("/hang.htm", hang);
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "close" : "cancel");
        // The poll takes a recorded request as the sign that the fetch is under way. One left from
        // the first round would make the second abort too early.
        server.clearRequests();
        QTimer poll;
        // Runs inside the event loop that turns while loadStreamFromNet waits. The timer is
        // stopped first, so the box is cancelled or closed once.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (server.requests().empty()) return;
            poll.stop();
            if (byClose)
                form.close();
            else
                form.cancelButton()->click();
        });
        poll.start(10);
        std::string target = "kept";
        EXPECT_FALSE(form.loadStreamFromNet(server.url("/hang.htm"), "", "hanging", target));
        EXPECT_EQ(target, "kept");
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.isLoading());
        EXPECT_TRUE(dialogs.asked.empty());
    }
}

TEST_F(PageLoadingBoxTest, LongTitlesShortenedAndLanguageSwitch) {
    // 42 characters is the longest title that is shown whole.
    const std::string exact(42, 'a');
    EXPECT_EQ(PageLoadingBox::shownTitle(exact), exact);
    // These 47 characters become the first 27, " ... " and the last 12, 44 in all; the eight from
    // 0 to 7 drop out.
    EXPECT_EQ(PageLoadingBox::shownTitle("ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789abcdefghij"),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ ... 89abcdefghij");
    // characters, not bytes: 43 umlauts are cut at character boundaries
    std::string umlauts;
    // With 43 characters four are lost in the middle: 43 - 27 - 12.
    for (int i = 0; i < 43; ++i) umlauts += "ä";
    std::string expected;
    for (int i = 0; i < 27; ++i) expected += "ä";
    expected += " ... ";
    for (int i = 0; i < 12; ++i) expected += "ä";
    EXPECT_EQ(PageLoadingBox::shownTitle(umlauts), expected);

    form.LanguageCaptions('g');
    EXPECT_EQ(form.Label2()->text(), "verbinden..");
    EXPECT_EQ(form.cancelButton()->toolTip(), "Abbrechen");
    form.LanguageCaptions('e');
    EXPECT_EQ(form.Label2()->text(), "connecting..");
    EXPECT_EQ(form.windowTitle(), "loading..");
}

}  // namespace
}  // namespace pagoro
