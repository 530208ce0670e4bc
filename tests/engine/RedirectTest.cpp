// Redirects: a new transfer takes over, a query may be merged, chains end.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/RedirectTarget.h"

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;

// Announces 1000 bytes and breaks off after 100. The fault is not limited to one answer, so a
// retry breaks off as well.
HttpResponse truncated() {
    HttpResponse response = HttpResponse::ok(std::string(1000, 't'), "application/octet-stream");
    response.fault = HttpFault::Truncated;
    response.faultBytes = 100;
    return response;
}

class RedirectTest : public test::EngineTest {};

TEST_F(RedirectTest, MergedQueryTargetMayBeRetriedAPlainTargetNever) {
    struct Case {
        std::string first, location, next;
        // One result for each attempt, in order, so the length of this list also tells how many
        // reports to wait for.
        std::vector<TransferResult> results;
    };
    const std::vector<Case> cases{
        {"/find?a=1&b=2&c=3",
         "/find?b=9",
         "/find?a=1&b=9&c=3",
         {TransferResult::Retried, TransferResult::GivenUp}},
        {"/dir/old.bin", "new.bin", "/dir/new.bin", {TransferResult::Failed}},  // kept short, never retried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The server and the observer are shared by both cases, so their records are emptied to
        // let each case compare whole lists.
        server.clearRequests();
        observer.finished.clear();
        server.serve(c.first, HttpResponse::redirect(302, c.location));
        server.serve(c.next, truncated());
        queue(fileLine(server.url(c.first), dl() + "target.bin"));
        ASSERT_TRUE(waitFinished(c.results.size()));
        ASSERT_TRUE(waitNoTransfers());

        std::vector<std::string> expected{c.first, c.next};
        // A retry asks for the merged address directly and does not pass through the redirect
        // again: /find?a=1&b=2&c=3 once, then /find?a=1&b=9&c=3 twice.
        if (c.results.size() > 1) expected.push_back(c.next);
        EXPECT_EQ(requestTargets(), expected);
        EXPECT_EQ(observer.results(), c.results);
        EXPECT_EQ(engine.PanelCount(), 0);
    }
    EXPECT_EQ(engine.DoneCount, 1);  // the plain target counts once; the given-up one does not
}

TEST_F(RedirectTest, RedirectLoopStopsAfterTwentyStepsAsGivenUp) {
    server.serve("/loop1", HttpResponse::redirect(302, "/loop2"));
    server.serve("/loop2", HttpResponse::redirect(301, "/loop1"));
    queue(fileLine(server.url("loop1"), dl() + "loop.htm"));
    ASSERT_TRUE(waitFinished(1));
    ASSERT_TRUE(waitNoTransfers());

    // The first request and twenty followed redirects make 21.
    EXPECT_EQ(server.requests().size(), 21u);
    // The whole chain gives a single report; the steps in between give none.
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::GivenUp});
    EXPECT_EQ(observer.finished[0].address, server.url("loop1"));  // the address of the chain's start
    EXPECT_EQ(engine.DoneCount, 0);
    EXPECT_EQ(engine.ActiveConnections(), 0);
    EXPECT_EQ(engine.PanelCount(), 0);
}

TEST_F(RedirectTest, FollowedTargetIsSavedUnderItsOwnAddressAndTheLoginStaysOnItsServer) {
    HttpResponse protectedRedirect = HttpResponse::redirect(302, "/moved.bin");
    // Only the first address asks for the login, so an Authorization header on a later request was
    // carried along by the engine.
    protectedRedirect.login = std::make_pair(std::string("anna"), std::string("secret"));
    server.serve("/secret.bin", protectedRedirect);
    // The last step leads to the same machine and port under the name localhost, so only the host
    // name can make the engine drop the login.
    server.serve("/moved.bin", HttpResponse::redirect(
                                   302, "http://localhost:" + std::to_string(server.port()) + "/away.bin"));
    server.serve("/away.bin", HttpResponse::ok("away", "application/octet-stream"));
    // The login stands before the address, separated from it by "|".
    queue(fileLine("anna:secret|" + server.url("secret.bin"), dl() + "away.bin"));
    ASSERT_TRUE(waitFinished(1));

    const auto& requests = server.requests();
    // One request for each step: the login goes out with the first one, without a refused attempt
    // before it.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[1].header("Authorization"));   // the same server
    EXPECT_FALSE(requests[2].header("Authorization"));  // another server name
    EXPECT_EQ(dir.read("dl/away.bin"), "away");
    EXPECT_EQ(observer.finished[0].address,
              "http://localhost:" + std::to_string(server.port()) + "/away.bin");
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Saved});
}

TEST(RedirectTargetTest, LocationsAreResolvedAndQueriesMergedOnlyOnTheSameServer) {
    struct Case {
        // The address the chain began with, the address that gave the redirect, its Location, and
        // the address expected next. An empty url means the target is not followed, as with file:.
        std::string first, request, location, url;
        bool merged;
    };
    // A merge needs the same server and more parameters in the old query than in the new one:
    // three against one merges, one against two takes the Location's query as it is.
    const std::vector<Case> cases{
        {"http://h/find?a=1&b=2&c=3", "http://h/find?a=1&b=2&c=3", "/find?b=9", "http://h/find?a=1&b=9&c=3",
         true},
        {"http://h/f?a=1&b=2", "http://h/f?a=1&b=2", "http://other/f?b=9", "http://other/f?b=9", false},
        {"http://h/f?a=1", "http://h/f?a=1", "/g?a=2&b=3", "http://h/g?a=2&b=3",
         false},  // not more parameters
        {"https://h/a/b.htm", "https://h/a/b.htm", "c.htm", "https://h/a/c.htm", false},  // keeps the scheme
        {"https://h/a/b.htm", "https://h/a/b.htm", "//cdn/x.gif", "https://cdn/x.gif", false},
        {"http://h/a", "http://h/a", "file:///etc/passwd", "", false},
        {"http://h/a", "http://h/a", "ftp://f/pub/x.zip", "ftp://f/pub/x.zip", false},
    };
    for (const Case& c : cases) {
        const RedirectTarget target = redirectTarget(c.first, c.request, c.location);
        EXPECT_EQ(target.url, c.url) << c.location;
        EXPECT_EQ(target.merged, c.merged) << c.location;
    }
    // The old query sets the order and the names: both b values become 9 in their places, a and c
    // stay, and d is dropped because the old query has no such parameter.
    EXPECT_EQ(mergedQuery("a=1&b=2&c=3&b=4", "b=9&d=5"), "a=1&b=9&c=3&b=9");
}

}  // namespace
}  // namespace pagoro
