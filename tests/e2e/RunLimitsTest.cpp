// The limits of a headless run: SIGTERM ends it with the running and the queued transfers on the
// to-do list, whatever SaveAborteds says (it governs the cancel buttons and the close question),
// and the status tells the signal; a page larger than MaxScanSize is saved as it came, with a note.

#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "E2eFixture.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

using test::E2eTest;
using test::HttpFault;
using test::HttpResponse;

using RunLimits = E2eTest;

TEST_F(RunLimits, SigtermPutsRunningAndQueuedTransfersAsideAndEndsWithItsStatus) {
  for (const char* saveAborteds : {"1", "0"}) {
    SCOPED_TRACE(std::string("SaveAborteds=") + saveAborteds);
    std::filesystem::remove_all(dl());
    server.clearRequests();
    const std::string job = writeJob(std::string("SaveAborteds=") + saveAborteds + "\r\nConnections=1\r\nLevel=1\r\n");
    server.serve("/two.htm", HttpResponse::ok("<html><a href=\"a.htm\">a</a> <a href=\"b.htm\">b</a></html>"));
    // Each page's first byte would come a minute after its head.
    HttpResponse slow = HttpResponse::ok("<html>" + std::string(100, 'z') + "</html>");
    slow.fault = HttpFault::Slow;
    slow.chunkDelayMs = 60000;
    server.serve("/a.htm", slow);
    server.serve("/b.htm", slow);

    test::HeadlessProcess process(userDirectories());
    process.start({job, "--import", server.url("/two.htm"), "--title", "Two", "--no-gui"});
    // One page runs on the only connection, the other waits in the download list.
    const auto pagesAsked = [&] {
        const auto paths = requestedPaths(server);
        return std::count_if(paths.begin(), paths.end(), [](const std::string& p) { return p == "/a.htm" || p == "/b.htm"; });
    };
    ASSERT_TRUE(test::spinUntil([&] { return pagesAsked() > 0; }, 10000)) << testing::PrintToString(requestedPaths(server));
    test::spinFor(200);
    ASSERT_TRUE(process.running());
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    const auto ended = process.wait(20000);

    ASSERT_TRUE(ended.ended) << ended.err;
    EXPECT_EQ(ended.exitCode, 128 + SIGTERM) << ended.out << ended.err;
    EXPECT_NE(ended.err.find("Pagoro: SIGTERM received, the run ends; running and queued transfers go to the "
                             "to-do list\n"),
              std::string::npos)
        << ended.err;
    EXPECT_NE(ended.out.find("2 put aside for later"), std::string::npos) << ended.out;
    const auto lines = test::fileLines(dl() + "todo.lst");
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string file : {"/a.htm", "/b.htm"}) {
        const auto holdsFile = [&](const std::string& line) { return line.find(server.url(file)) != std::string::npos; };
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), holdsFile), 1) << file;
    }
    EXPECT_EQ(pagesAsked(), 1);
    // The page cut by the signal stands nowhere under a name of its own (nor in the cache).
    for (const std::string& file : test::filesBelow(dl()))
        EXPECT_FALSE(file.ends_with("a.htm") || file.ends_with("b.htm")) << file;
  }
}

TEST_F(RunLimits, APageAboveMaxScanSizeIsSavedAsItCameWithANoteOnStandardError) {
    const std::string job = writeJob("MaxScanSize=1\r\nLevel=1\r\n");
    std::string big = "<html><body><a href=\"next.htm\">next</a>\n";
    while (big.size() < 1536 * 1024) big += "words of a long page\n";
    big += "</body></html>";
    server.serve("/big.htm", HttpResponse::gzipped(big));
    server.serve("/next.htm", HttpResponse::ok("<html>next</html>"));

    const auto result = run({job, "--import", server.url("/big.htm"), "--title", "Big", "--no-gui"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(test::readFile(dl() + "Big/big.htm"), big);
    EXPECT_NE(result.err.find("Pagoro: " + dl() +
                              "Big/big.htm: page of 2 MB saved without scanning its links (more than 1 MB)\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(requestedPaths(server), std::vector<std::string>{"/big.htm"});
}

}  // namespace
}  // namespace pagoro
