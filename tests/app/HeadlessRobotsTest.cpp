// The headless mode and robots.txt: a link the site forbids is named as such and makes no failure.

#include <sstream>

#include "SessionFixture.h"
#include "app/HeadlessRun.h"
#include "support/TestHttpServer.h"

namespace pagoro {
namespace {

using test::HttpResponse;

class HeadlessRobots : public test::SessionFixture {};

TEST_F(HeadlessRobots, AnExcludedLinkIsReportedButNotFailed) {
    test::TestHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve("/index.htm", HttpResponse::ok("<html><a href=\"two.htm\">2</a><a href=\"three.htm\">3</a></html>"));
    server.serve("/two.htm", HttpResponse::ok("<html>two</html>"));
    server.serve("/three.htm", HttpResponse::ok("<html>three</html>"));
    server.serve("/robots.txt", HttpResponse::ok("User-agent: *\nDisallow: /three\n", "text/plain"));
    const std::string job = writeConfiguration("Level=1\r\nTryAgain=0\r\n");

    std::ostringstream out, err;
    const int status =
        runHeadless(parseCommandLine({job, "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"}), out, err);
    EXPECT_EQ(status, 0) << out.str() << err.str();
    const std::string site = dir.path() + "dl/Site/";
    EXPECT_NE(out.str().find(server.url("/three.htm") + "\t" + site + "index.htm-links/three.htm\texcluded by robots.txt\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("Pagoro: 2 saved, unchanged or from the cache; 0 given up or failed"), std::string::npos)
        << out.str();
    // The run waited for robots.txt and for the link it allowed.
    EXPECT_NE(out.str().find(server.url("/two.htm") + "\t" + site + "index.htm-links/two.htm\tsaved\n"), std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace pagoro
