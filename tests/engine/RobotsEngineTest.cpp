// robots.txt in the engine: a site mirrored through the page saving, whose links are fetched or
// excluded by its robots.txt, and the lines that wait for a robots.txt on its way.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/HttpRequest.h"
#include "support/EventLoop.h"
#include "support/Gzip.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;
using Paths = std::vector<std::string>;

Paths sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The product token of the User-Agent Pagoro sends: "Mozilla" of "Mozilla/3.0 (compatible)".
std::string sentProductToken() {
    for (const std::string& line : requestHeaderLines(HttpRequest{}))
        if (startsWithNoCase(line, "User-Agent: ")) return line.substr(12, line.find('/') - 12);
    return {};
}

HttpResponse robots(std::string text) {
    return HttpResponse::ok(std::move(text), "text/plain");
}

HttpResponse status(int code, std::string reason) {
    HttpResponse response;
    response.status = code;
    response.reason = std::move(reason);
    response.body = reason;
    return response;
}

class RobotsEngineTest : public test::EngineTest {
protected:
    // /private/a.html links b (a page beside it), c and d; the page c links e (with a query) and f.
    void serveSite() {
        server.serve("/private/a.html",
                     HttpResponse::ok("<html><body><a href=\"b.html\">b</a> <a href=\"../public/c.html\">c</a> "
                                      "<a href=\"../own/d.html\">d</a></body></html>"));
        server.serve("/private/b.html", HttpResponse::ok("<html><body>b</body></html>"));
        server.serve("/public/c.html", HttpResponse::ok("<html><body><a href=\"e.html?x=1\">e</a> "
                                                        "<a href=\"../private/f.html\">f</a></body></html>"));
        server.serve("/own/d.html", HttpResponse::ok("<html><body>d</body></html>"));
        server.serve("/public/e.html", HttpResponse::ok("<html><body>e</body></html>"));
        server.serve("/private/f.html", HttpResponse::ok("<html><body>f</body></html>"));
    }

    // The import of /private/a.html: a line without referer, three levels deep; runs until the
    // engine has nothing left to do.
    bool mirror(const std::string& savePath) {
        QueueRecord start = fileLine(server.url("/private/a.html"), savePath);
        start.setLinkLevel(3);
        start.end = QueueLineEnd::AfterLists;
        const std::size_t before = observer.finished.size();
        queue(start);
        return waitQueueDone(before, 10000);
    }
};

TEST_F(RobotsEngineTest, LinksAreFetchedOrExcludedByTheRobotsTxtOfTheirServer) {
    serveSite();
    settings.setBool(Setting::AviodCgiBin, false);  // e is linked with a query
    const std::string token = sentProductToken();
    ASSERT_FALSE(token.empty());
    const struct {
        const char* what;
        bool obey;
        std::vector<std::pair<std::string, HttpResponse>> routes;
        Paths fetched;   // robots.txt included
        Paths excluded;  // reported Excluded, never requested
    } cases[] = {
        {"private and the query forbidden to everyone; the imported page is fetched all the same",
         true,
         {{"/robots.txt", robots("User-agent: *\nDisallow: /private/\nDisallow: /*?x=\n")}},
         {"/robots.txt", "/private/a.html", "/public/c.html", "/own/d.html"},
         {"/private/b.html", "/public/e.html?x=1", "/private/f.html"}},
        {"ObeyRobots off",
         false,
         {{"/robots.txt", robots("User-agent: *\nDisallow: /\n")}},
         {"/private/a.html", "/private/b.html", "/public/c.html", "/own/d.html", "/public/e.html?x=1",
          "/private/f.html"},
         {}},
        {"robots.txt missing (404)",
         true,
         {{"/robots.txt", status(404, "Not Found")}},
         {"/robots.txt", "/private/a.html", "/private/b.html", "/public/c.html", "/own/d.html",
          "/public/e.html?x=1", "/private/f.html"},
         {}},
        {"the group for pagoro overrides *",
         true,
         {{"/robots.txt", robots("User-agent: *\nDisallow: /\n\nUser-agent: Pagoro\nDisallow: /own/\n")}},
         {"/robots.txt", "/private/a.html", "/private/b.html", "/public/c.html", "/public/e.html?x=1",
          "/private/f.html"},
         {"/own/d.html"}},
        {"the group for the product token of the User-Agent overrides *",
         true,
         {{"/robots.txt", robots("User-agent: *\nDisallow: /\n\nUser-agent: " + token + "\nDisallow: /public/\n")}},
         {"/robots.txt", "/private/a.html", "/private/b.html", "/own/d.html"},
         {"/public/c.html"}},
        {"a server error allows everything",
         true,
         {{"/robots.txt", status(503, "Service Unavailable")}},
         {"/robots.txt", "/private/a.html", "/private/b.html", "/public/c.html", "/own/d.html",
          "/public/e.html?x=1", "/private/f.html"},
         {}},
        {"a broken connection allows everything",
         true,
         {{"/robots.txt", [] {
               HttpResponse reset = robots("User-agent: *\nDisallow: /\n");
               reset.fault = HttpFault::ConnectionReset;
               return reset;
           }()}},
         {"/robots.txt", "/private/a.html", "/private/b.html", "/public/c.html", "/own/d.html",
          "/public/e.html?x=1", "/private/f.html"},
         {}},
        {"only the first 512 KB are read",
         true,
         {{"/robots.txt", robots("User-agent: *\nDisallow: /own/\n#" + std::string(600 * 1024, '-') +
                                 "\nDisallow: /public/\n")}},
         {"/robots.txt", "/private/a.html", "/private/b.html", "/public/c.html", "/public/e.html?x=1",
          "/private/f.html"},
         {"/own/d.html"}},
        {"a redirect is followed",
         true,
         {{"/robots.txt", HttpResponse::redirect(301, "/moved/robots.txt")},
          {"/moved/robots.txt", robots("User-agent: *\r\nDisallow: /own/\r\n")}},
         {"/robots.txt", "/moved/robots.txt", "/private/a.html", "/private/b.html", "/public/c.html",
          "/public/e.html?x=1", "/private/f.html"},
         {"/own/d.html"}},
    };
    // One engine for all: each import fetches robots.txt anew, as the engine forgets the rules
    // whenever it has nothing left to do.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.setBool(Setting::ObeyRobots, c.obey);
        for (const auto& [path, response] : c.routes) server.serve(path, response);
        server.clearRequests();
        observer.finished.clear();
        engine.DoneCount = engine.TotalCount = 0;
        const std::string directory = dl() + "case" + std::to_string(++n) + "/";
        ASSERT_TRUE(mirror(directory + "a.html"));

        // robots.txt once, though the links of two pages were checked against it.
        EXPECT_EQ(sorted(requestTargets()), sorted(c.fetched));
        Paths excluded;
        for (const auto& entry : observer.finished) {
            if (entry.result == TransferResult::Excluded) {
                excluded.push_back(entry.address.substr(server.url("").size() - 1));
                EXPECT_FALSE(std::filesystem::exists(entry.localPath)) << entry.localPath;
            } else {
                EXPECT_EQ(entry.result, TransferResult::Saved) << entry.address;
            }
        }
        EXPECT_EQ(sorted(excluded), sorted(c.excluded));
        // An excluded link counts as done; nothing is written for it.
        const auto robotsRequests = std::count_if(c.fetched.begin(), c.fetched.end(), [](const std::string& path) {
            return path.find("robots.txt") != std::string::npos;
        });
        const int links = static_cast<int>(c.fetched.size() + c.excluded.size()) - static_cast<int>(robotsRequests);
        EXPECT_EQ(engine.DoneCount, links);
        EXPECT_EQ(engine.TotalCount, links);
        EXPECT_EQ(engine.title(), "Pagoro " + std::to_string(links) + "/" + std::to_string(links) + " - test.pgr");
        for (const std::string& path : c.excluded) {
            std::string name = path.substr(path.rfind('/') + 1);
            name.resize(name.find('?') == std::string::npos ? name.size() : name.find('?'));
            for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
                EXPECT_NE(entry.path().filename().string(), name) << entry.path();
        }
    }
}

// While robots.txt is on its way, the lines of its server keep their places without a slot; lines
// of another server behind them go ahead, and the waiting ones start in their order once it is in.
TEST_F(RobotsEngineTest, LinesWaitForTheirServersRobotsTxtInPlace) {
    test::TestHttpServer other;
    ASSERT_TRUE(other.start());
    HttpResponse slowRobots = robots("User-agent: *\nDisallow: /never/\n");
    slowRobots.fault = HttpFault::Slow;
    slowRobots.chunkSize = 4;
    slowRobots.chunkDelayMs = 60;  // about half a second
    server.serve("/robots.txt", slowRobots);
    for (const char* path : {"/x1.htm", "/x2.htm", "/x3.htm"}) server.serve(path, HttpResponse::ok("x", "text/plain"));
    for (const char* path : {"/y1.htm", "/y2.htm"}) other.serve(path, HttpResponse::ok("y", "text/plain"));
    settings.setInteger(Setting::Connections, 2);

    const auto link = [&](const std::string& address, const std::string& name) {
        QueueRecord line = fileLine(address, dl() + name);
        line.referer = "http://example.org/start.htm";
        return line;
    };
    engine.append(writeQueueRecord(link(server.url("/x1.htm"), "x1.htm")), false);
    engine.append(writeQueueRecord(link(server.url("/x2.htm"), "x2.htm")), false);
    engine.append(writeQueueRecord(fileLine(other.url("/y1.htm"), dl() + "y1.htm")), false);
    engine.append(writeQueueRecord(fileLine(other.url("/y2.htm"), dl() + "y2.htm")), false);
    engine.append(writeQueueRecord(link(server.url("/x3.htm"), "x3.htm")), false);
    engine.loadlist();

    // The other server's files are done while robots.txt still arrives.
    ASSERT_TRUE(test::spinUntil([&] { return observer.finished.size() == 2 && !server.requests().empty(); }, 5000));
    EXPECT_EQ(other.requests().size(), 2u);
    EXPECT_EQ(requestTargets(), Paths{"/robots.txt"});
    EXPECT_EQ(engine.DownloadQueue.size(), 3u);
    EXPECT_EQ(engine.PanelCount(), 0);

    ASSERT_TRUE(waitFinished(5));
    ASSERT_TRUE(waitIdle());
    const Paths targets = requestTargets();
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets.front(), "/robots.txt");
    EXPECT_EQ(sorted(Paths(targets.begin() + 1, targets.end())), (Paths{"/x1.htm", "/x2.htm", "/x3.htm"}));
    // The order in which the transfers started (their panels appeared).
    Paths started;
    for (const auto& [slot, label] : observer.labels) started.push_back(label.substr(label.rfind('/')));
    EXPECT_EQ(started, (Paths{"/y1.htm", "/y2.htm", "/x1.htm", "/x2.htm", "/x3.htm"}));
    EXPECT_EQ(observer.results(), std::vector<TransferResult>(5, TransferResult::Saved));
    EXPECT_EQ(engine.title(), "Pagoro 5/5 - test.pgr");
}

// A server that takes the request for its robots.txt and never answers holds its links only for
// the time limit (30 seconds); then they are fetched as if there were no robots.txt.
TEST_F(RobotsEngineTest, ARobotsTxtThatNeverComesHoldsTheLinksOnlyForAWhile) {
    HttpResponse hanging = robots("User-agent: *\nDisallow: /\n");
    hanging.fault = HttpFault::Hang;
    server.serve("/robots.txt", hanging);
    server.serve("/x.htm", HttpResponse::ok("x", "text/plain"));
    QueueRecord line = fileLine(server.url("/x.htm"), dl() + "x.htm");
    line.referer = "http://example.org/start.htm";
    queue(line);
    ASSERT_TRUE(waitFinished(1, 40000));
    EXPECT_EQ(requestTargets(), (Paths{"/robots.txt", "/x.htm"}));
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Saved});
}

std::int64_t peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

// A robots.txt of about 1 MB that unpacks to 128 MB: decoded as it streams and cut at 512 KB, it
// costs a few megabytes, and its rules before the cut hold.
TEST_F(RobotsEngineTest, ACompressedRobotsTxtBombIsCutAtItsLimitAsItUnpacks) {
    serveSite();
    settings.setBool(Setting::AviodCgiBin, false);  // e is linked with a query
    const std::string head = "User-agent: *\nDisallow: /own/\n";
    const std::string comment = "# " + std::string(60, '-') + "\n";
    const auto fill = [&](std::size_t offset, char* out, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k, ++offset)
            out[k] = offset < head.size() ? head[offset] : comment[(offset - head.size()) % comment.size()];
    };
    HttpResponse bomb = robots(test::gzipGenerated(std::size_t{1} << 27, fill));
    bomb.headers.emplace_back("Content-Encoding", "gzip");
    ASSERT_LT(bomb.body.size(), 2u * 1024 * 1024);
    server.serve("/robots.txt", bomb);

    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = peakKb();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(mirror(dl() + "bomb/a.html"));
    const std::int64_t growthKb = peakKb() - before;

    EXPECT_LT(growthKb, 16 * 1024) << "peak grew by " << growthKb << " KiB";
    EXPECT_EQ(sorted(requestTargets()), sorted({"/robots.txt", "/private/a.html", "/private/b.html", "/public/c.html",
                                                "/public/e.html?x=1", "/private/f.html"}));
    const auto excluded = std::count_if(observer.finished.begin(), observer.finished.end(),
                                        [](const auto& entry) { return entry.result == TransferResult::Excluded; });
    EXPECT_EQ(excluded, 1);
}

// What the user asked for needs no robots.txt, so none is fetched for it.
TEST_F(RobotsEngineTest, ALineWithoutRefererFetchesNoRobotsTxt) {
    server.serve("/robots.txt", robots("User-agent: *\nDisallow: /\n"));
    server.serve("/asked.htm", HttpResponse::ok("asked", "text/plain"));
    queue(fileLine(server.url("/asked.htm"), dl() + "asked.htm"));
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(requestTargets(), Paths{"/asked.htm"});
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Saved});
}

}  // namespace
}  // namespace pagoro
