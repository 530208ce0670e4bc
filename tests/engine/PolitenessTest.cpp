// Politeness towards one server: no more than ServerConnections transfers at once, request starts
// RequestDelay apart (or the robots.txt's Crawl-delay), a 429 or 503 waits its Retry-After, and
// the lines of a server that must wait never hold back those of another server.

#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "engine/RetryAfter.h"
#include "engine/RobotsRules.h"

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;
using test::TestHttpServer;

// A body sent in pieces for a while, so that transfers overlap when the engine lets them.
HttpResponse slow(const std::string& body) {
    // A 16-byte body goes out in four pieces of 4 bytes with 30 ms between them, which keeps the
    // transfer open long enough for a second one to overlap it.
    HttpResponse response = HttpResponse::ok(body, "application/octet-stream");
    response.fault = HttpFault::Slow;
    response.chunkSize = 4;
    response.chunkDelayMs = 30;
    return response;
}

class PolitenessTest : public test::EngineTest {
protected:
    PolitenessTest() {
        // With robots.txt obeyed, the server would also be asked for that file, as the Crawl-delay
        // test shows, and the exact request counts of the other tests would not hold.
        settings.setBool(Setting::ObeyRobots, false);
        // Ten is more than the eight lines queued at once in the largest batch, so the limit under
        // test is what holds transfers back, not this one.
        settings.setInteger(Setting::Connections, 10);
    }

    // Each file is served before its line is queued, because a transfer may start as soon as the
    // line is there. The prefix keeps targets apart: "l1-" with a count of 8 gives l1-0.bin to
    // l1-7.bin.
    void queueFiles(TestHttpServer& on, const std::string& prefix, int count, const HttpResponse& response) {
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i) + ".bin";
            on.serve("/" + name, response);
            queue(fileLine(on.url(name), dl() + name));
        }
    }

    // A request's alongside leaves out the request itself, hence the added one: a lone transfer
    // counts as 1. The maximum covers all requests the server has recorded, and is 0 when there
    // are none.
    static int mostAtOnce(const TestHttpServer& on) {
        int most = 0;
        for (const auto& request : on.requests()) most = std::max(most, request.alongside + 1);
        return most;
    }

    // Compares neighbours in the recorded order, so four requests give three gaps. With fewer than
    // two requests the result stays INT64_MAX and would pass any lower bound, so callers check the
    // number of requests first.
    static std::int64_t shortestGap(const TestHttpServer& on) {
        std::int64_t gap = INT64_MAX;
        const auto& requests = on.requests();
        for (std::size_t i = 1; i < requests.size(); ++i)
            gap = std::min(gap, requests[i].arrivedMs - requests[i - 1].arrivedMs);
        return gap;
    }
};

TEST_F(PolitenessTest, NoMoreThanServerConnectionsAtOnceToOneServer) {
    for (const int limit : {1, 3}) {
        SCOPED_TRACE(limit);
        settings.setInteger(Setting::ServerConnections, limit);
        // The server and the observer keep the records of the earlier round, so each round counts
        // from where it begins: the second starts at request 8 and waits for 16 finished
        // transfers.
        const std::size_t asked = server.requests().size();
        const std::size_t before = observer.finished.size();
        queueFiles(server, "l" + std::to_string(limit) + "-", 8, slow("0123456789abcdef"));
        ASSERT_TRUE(waitFinished(before + 8, 20000));
        ASSERT_EQ(server.requests().size(), asked + 8);
        // Counted from this round's first request, since mostAtOnce would take in the earlier
        // round as well.
        int most = 0;
        for (std::size_t i = asked; i < server.requests().size(); ++i)
            most = std::max(most, server.requests()[i].alongside + 1);
        EXPECT_EQ(most, limit);  // the limit is reached, never passed
        // Nothing may still be running when the next round changes the limit, or its transfers
        // would overlap with those of this one.
        ASSERT_TRUE(waitIdle());
    }
    const std::vector<TransferResult> results = observer.results();
    EXPECT_EQ(std::count(results.begin(), results.end(), TransferResult::Saved), 16);
}

TEST_F(PolitenessTest, ARaisedLimitLetsTheWaitingLinesStartAtOnce) {
    settings.setInteger(Setting::ServerConnections, 1);
    // Eight pieces instead of four, so that the first transfer is still going when the limit is
    // raised.
    HttpResponse longer = slow("0123456789abcdef0123456789abcdef");
    queueFiles(server, "live", 4, longer);
    // The first transfer must have begun under the limit of 1; otherwise all four could simply
    // start under the new limit and the test would show nothing about waiting lines.
    ASSERT_TRUE(server.waitForRequests(1));
    settings.setInteger(Setting::ServerConnections, 4);  // as the configuration window does
    ASSERT_TRUE(waitFinished(4, 20000));
    // Four is reached only if the three waiting lines start while the first transfer runs. Had
    // they waited for its end, at most three would overlap.
    EXPECT_EQ(mostAtOnce(server), 4);
    EXPECT_TRUE(waitIdle());
}

TEST_F(PolitenessTest, ABusyServerDoesNotHoldBackTheLinesOfAnother) {
    TestHttpServer other;
    ASSERT_TRUE(other.start());
    settings.setInteger(Setting::ServerConnections, 1);
    // The busy server's lines stand first in the list.
    queueFiles(server, "busy", 3, slow("0123456789abcdef0123"));
    queueFiles(other, "free", 3, slow("0123456789abcdef0123"));
    ASSERT_TRUE(waitFinished(6, 20000));
    EXPECT_EQ(mostAtOnce(server), 1);
    EXPECT_EQ(mostAtOnce(other), 1);
    // The other server's first request came while the busy server's first answer was still going.
    ASSERT_EQ(other.requests().size(), 3u);
    // With one connection per server, the second request here cannot come before the first answer
    // has ended, so its arrival bounds that answer's time.
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_LT(other.requests()[0].arrivedMs, server.requests()[1].arrivedMs);
}

TEST_F(PolitenessTest, RequestStartsToOneServerKeepTheDelay) {
    settings.setInteger(Setting::RequestDelay, 300);
    // One-byte answers end almost at once, so the gaps come from the delay and not from the length
    // of the transfers.
    queueFiles(server, "d", 4, HttpResponse::ok("x", "application/octet-stream"));
    ASSERT_TRUE(waitFinished(4, 20000));
    ASSERT_EQ(server.requests().size(), 4u);
    EXPECT_GE(shortestGap(server), 250);  // measured where they arrive, a little after their start
    EXPECT_TRUE(waitIdle());
}

TEST_F(PolitenessTest, CrawlDelayOfRobotsTxtRaisesTheDelayWhileObeyed) {
    settings.setBool(Setting::ObeyRobots, true);
    server.serve("/robots.txt", HttpResponse::ok("User-agent: *\nCrawl-delay: 0.4\nDisallow: /private/\n", "text/plain"));
    for (int i = 0; i < 3; ++i) {
        const std::string name = "c" + std::to_string(i) + ".bin";
        server.serve("/" + name, HttpResponse::ok("x", "application/octet-stream"));
        QueueRecord line = fileLine(server.url(name), dl() + name);
        line.referer = server.url("index.htm");
        queue(line);
    }
    ASSERT_TRUE(waitFinished(3, 20000));
    ASSERT_EQ(server.requests().size(), 4u);  // robots.txt first
    // A Crawl-delay of 0.4 means 400 ms, less 50 ms for jitter in arrival. The request for
    // robots.txt is recorded too, so the gap between it and the first file is held to the same
    // bound.
    EXPECT_GE(shortestGap(server), 350);
    EXPECT_TRUE(waitIdle());
}

TEST_F(PolitenessTest, RetryAfterIsWaitedForWithinTryAgain) {
    // One retry is allowed, so each line reports twice: first Retried, then Saved.
    settings.setInteger(Setting::TryAgain, 1);
    for (const int status : {429, 503}) {
        SCOPED_TRACE(status);
        HttpResponse busy;
        busy.status = status;
        busy.reason = "Busy";
        busy.headers.emplace_back("Retry-After", "1");
        const std::string name = "r" + std::to_string(status) + ".bin";
        server.serve("/" + name, busy);
        const std::size_t asked = server.requests().size();
        const std::size_t before = observer.finished.size();
        queue(fileLine(server.url(name), dl() + name));
        // The busy answer may be replaced only after the first request has come, or that request
        // would already get the file. The one-second wait leaves time for the swap.
        ASSERT_TRUE(server.waitForRequests(asked + 1));
        // The second answer is the file: once the wait is over, the retry gets it.
        server.serve("/" + name, HttpResponse::ok("file", "application/octet-stream"));
        ASSERT_TRUE(waitFinished(before + 2, 10000));
        ASSERT_EQ(server.requests().size(), asked + 2);
        EXPECT_GE(server.requests()[asked + 1].arrivedMs - server.requests()[asked].arrivedMs, 950);
        EXPECT_EQ(observer.finished[before].result, TransferResult::Retried);
        EXPECT_EQ(observer.finished[before + 1].result, TransferResult::Saved);
        EXPECT_EQ(dir.read("dl/" + name), "file");
        ASSERT_TRUE(waitIdle());
    }
}

TEST(RetryAfterTest, SecondsOrADateHeldAtTheLimit) {
    // The dates in the table are measured from this fixed moment, so 07:28:05 on the same day
    // gives 5000 ms whatever the real clock says.
    const QDateTime now(QDate(2015, 10, 21), QTime(7, 28, 0), Qt::UTC);
    const struct {
        const char* value;
        // No value means the header could not be used, which differs from 0, a valid header that
        // asks for no wait.
        std::optional<int> ms;
    } cases[] = {
        {"1", 1000},
        {" 30 ", 30000},
        {"0", 0},
        {"999999999999999999999", RetryAfterLimitMs},
        {"Wed, 21 Oct 2015 07:28:05 GMT", 5000},
        {"Wednesday, 21-Oct-15 07:28:07 GMT", 7000},
        {"Wed Oct 21 07:28:09 2015", 9000},
        {"Wed, 21 Oct 2015 07:00:00 GMT", 0},  // passed already
        {"Thu, 22 Oct 2015 07:28:00 GMT", RetryAfterLimitMs},
        {"-5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(retryAfterMs(c.value, now), c.ms) << c.value;
}

TEST(RetryAfterTest, CrawlDelayOfTheGroupsThatApply) {
    // The names a group may address. "Pagoro" matches "pagoro" despite the capital, and a group
    // naming one of them outranks "*": the fourth case gives 3000 ms, not 9000.
    const std::vector<std::string> tokens{"pagoro", "Mozilla"};
    const struct {
        const char* text;
        int ms;
    } cases[] = {
        {"User-agent: *\nCrawl-delay: 2\n", 2000},
        {"User-agent: *\nCrawl-delay: 0.25\nDisallow: /x\n", 250},
        {"User-agent: other\nCrawl-delay: 9\n\nUser-agent: *\nCrawl-delay: 1\n", 1000},
        {"User-agent: *\nCrawl-delay: 9\n\nUser-agent: Pagoro\nCrawl-delay: 3\n", 3000},
        {"User-agent: *\nCrawl-delay: 86400\n", RobotsRules::CrawlDelayLimitMs},
        {"User-agent: *\nCrawl-delay: often\n", 0},
        {"Crawl-delay: 5\nUser-agent: *\nDisallow: /x\n", 0},  // outside any group
    };
    for (const auto& c : cases) EXPECT_EQ(RobotsRules::parse(c.text, tokens).crawlDelayMs(), c.ms) << c.text;
}

}  // namespace
}  // namespace pagoro
