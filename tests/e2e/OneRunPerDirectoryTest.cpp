// Two headless runs on one configuration: the second waits for the download directory, then ends
// with 2 and says why while the first still runs; once the first has ended it runs.

#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>

#include "E2eFixture.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

using test::E2eTest;
using test::HttpFault;
using test::HttpResponse;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using OneRunPerDirectory = E2eTest;

TEST_F(OneRunPerDirectory, ASecondRunWaitsThenEndsAndRunsOnceTheFirstHasEnded) {
    const std::string job = writeJob("");
    // The first run keeps fetching a page that takes 15 s to arrive.
    HttpResponse slow = HttpResponse::ok("<html><body>" + std::string(30000, 's') + "</body></html>");
    slow.fault = HttpFault::Slow;
    slow.chunkSize = 100;
    slow.chunkDelayMs = 50;
    server.serve("/slow.htm", slow);
    test::HeadlessProcess first(userDirectories());
    first.start({job, "--import", server.url("/slow.htm"), "--title", "Slow", "--no-gui"});
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const auto paths = requestedPaths(server);
            return std::find(paths.begin(), paths.end(), "/slow.htm") != paths.end();
        },
        10000));

    const std::vector<std::string> second = {job, "--import", server.url("/index.htm"), "--title", "Second",
                                             "--no-gui"};
    QElapsedTimer clock;
    clock.start();
    const auto refused = run(second);
    EXPECT_GE(clock.elapsed(), 4900);
    EXPECT_EQ(refused.exitCode, 2) << refused.out << refused.err;
    EXPECT_TRUE(holds(refused.err, "Pagoro error: Another Pagoro is working with the download directory \"" + dl() +
                                       "\".\n    This one ends now; start it again when the other one has finished."))
        << refused.err;
    EXPECT_TRUE(first.running());
    EXPECT_FALSE(std::filesystem::exists(dl() + "Second"));

    // A run that ends without its close (killed here) leaves no lock behind.
    first.kill();
    const auto next = run(second);
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_TRUE(holds(next.out, server.url("/index.htm") + "\t" + dl() + "Second/index.htm\tsaved\n")) << next.out;
}

}  // namespace
}  // namespace pagoro
