/*
 * Runs the headless mode from parsed arguments to its exit status against a small local site, then
 * checks the status, the two output streams, the saved files and the requests the server saw.
 * Reports of transfers go to the first stream; questions and complaints about the configuration go
 * to the second. The statuses seen here are 0 when nothing failed, 1 when a transfer failed and 2
 * when the run ended before fetching.
 */
#include "app/HeadlessRun.h"

#include <filesystem>
#include <sstream>

#include "SessionFixture.h"
#include "support/TestHttpServer.h"

namespace pagoro {
namespace {

using test::HttpResponse;
using test::SessionFixture;
using test::TestHttpServer;

class HeadlessRun : public SessionFixture {
protected:
    // The site has two pages that share pic.gif, and the second page alone names gone.jpg, which
    // answers 404. A run therefore fails a transfer only if it goes deep enough to load the second
    // page's pictures. When the server does not start, the assertion ends SetUp and googletest
    // skips the test body.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        server.serve("/index.htm", HttpResponse::ok("<html><a href=\"two.htm\">2</a><img src=\"pic.gif\"></html>"));
        server.serve("/two.htm", HttpResponse::ok("<html><img src=\"pic.gif\"><img src=\"gone.jpg\"></html>"));
        server.serve("/pic.gif", HttpResponse::ok(std::string(6000, 'g'), "image/gif"));
        HttpResponse missing;
        missing.status = 404;
        missing.reason = "Not Found";
        server.serve("/gone.jpg", missing);
    }
    // Empties both streams first, so that after several runs in one test the checks see the text
    // of the latest run alone.
    int run(std::vector<std::string> arguments) {
        out.str("");
        err.str("");
        return runHeadless(parseCommandLine(arguments), out, err);
    }
    TestHttpServer server;
    std::ostringstream out, err;
};

TEST_F(HeadlessRun, MirrorsASiteAndReportsEachTransfer) {
    const std::string job = writeConfiguration("Level=2\r\nTryAgain=0\r\ntypes=0;\r\n");
    const int status = run({job, "--import", server.url("/index.htm"), "--title", "Test Site", "--no-gui"});
    const std::string site = dir.path() + "dl/Test Site/";
    EXPECT_TRUE(std::filesystem::exists(site + "index.htm"));
    EXPECT_TRUE(std::filesystem::exists(site + "index.htm-links/two.htm"));
    EXPECT_EQ(std::filesystem::file_size(site + "index.htm-img/pic.gif"), 6000u);
    // The second page points at the picture its parent fetched.
    EXPECT_NE(dir.read("dl/Test Site/index.htm-links/two.htm").find("src=\"../index.htm-img/pic.gif\""),
              std::string::npos);
    EXPECT_NE(out.str().find(server.url("/index.htm") + "\t" + site + "index.htm\tsaved\n"), std::string::npos)
        << out.str();
    // The missing picture makes the run a failure.
    EXPECT_EQ(status, 1) << out.str() << err.str();
    EXPECT_NE(out.str().find("gone.jpg"), std::string::npos);
    // Saved are index.htm, two.htm and pic.gif; given up is gone.jpg. With robots.txt, which the
    // summary leaves out, that makes the five requests expected below.
    EXPECT_NE(out.str().find("Pagoro: 3 saved, unchanged or from the cache; 1 given up or failed"), std::string::npos)
        << out.str();
    EXPECT_EQ(server.requests().size(), 5u);  // the shared picture was fetched once, robots.txt too
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "dl/import.log"));
}

// A mistyped file name must not start a run with default settings: status 2 comes before even
// robots.txt is requested, and neither the missing file nor a results directory is created.
TEST_F(HeadlessRun, AMissingConfigurationEndsTheRunBeforeAnythingIsFetched) {
    const std::string missing = dir.path() + "nigthly.pgr";
    EXPECT_EQ(run({missing, "--import", server.url("/index.htm"), "--no-gui"}), 2) << err.str();
    EXPECT_NE(err.str().find("The configuration file\n    " + missing + "\n    does not exist. Nothing is fetched."),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "share/pagoro/results"));
}

// Key names are compared without regard to case, so "Levle" and "levle" are one unknown key,
// reported in its first spelling.
TEST_F(HeadlessRun, UnknownKeysAreNamedOnceAndBlanksAroundTheEqualsSignAreIgnored) {
    const std::string job = writeConfiguration("Level = 1\r\nLevle=2\r\nlevle = 3\r\nCompleteCopy =\t0\r\n");
    const std::string before = dir.read("job.pgr");
    // Only 2 would mean that the run never started; a failed transfer is of no interest here.
    EXPECT_NE(run({job, "--import", server.url("/index.htm"), "--title", "T", "--no-gui"}), 2) << err.str();
    const std::string named = "Pagoro: unknown key \"Levle\" in [config] of " + job + "; did you mean Level?";
    const std::size_t first = err.str().find(named);
    EXPECT_NE(first, std::string::npos) << err.str();
    // Searching from one character past the first match finds any second report of the key.
    EXPECT_EQ(err.str().find(named, first + 1), std::string::npos) << err.str();
    // The report puts the unknown key in quotes and the suggestion without them, so a quoted
    // "Level" would mean that the known key, written with blanks, was rejected.
    EXPECT_EQ(err.str().find("\"Level\""), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("CompleteCopy"), std::string::npos) << err.str();
    // Level 1 reached the second page; the key stays in the file.
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "dl/T/index.htm-links/two.htm")) << out.str();
    EXPECT_EQ(dir.read("job.pgr"), before);
}

// A value outside its range is replaced by the nearest limit and the run goes on: 9 becomes 3 and
// 80 becomes 50. TryAgain=0 is valid and must not be mentioned.
TEST_F(HeadlessRun, NumbersOutsideTheirRangeSayWhichValueIsUsed) {
    const std::string job = writeConfiguration("Level = 9\r\nConnections=80\r\nTryAgain=0\r\n");
    EXPECT_NE(run({job, "--import", server.url("/index.htm"), "--title", "T", "--no-gui"}), 2) << err.str();
    EXPECT_NE(err.str().find("Pagoro: Level = 9 is outside 0 to 3; 3 is used.\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Pagoro: Connections = 80 is outside 1 to 50; 50 is used.\n"), std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("TryAgain"), std::string::npos) << err.str();
}

// The first run leaves the record that makes the second one ask, so the order of the three runs
// matters. With these settings gone.jpg causes no failure, which lets status 0 stand for a run
// that went through.
TEST_F(HeadlessRun, QuestionsArePrintedWithTheirAnswers) {
    const std::string job = writeConfiguration("Level=0\r\nZeroLevelHTMLs=0\r\nLoadThumbs=0\r\n");
    EXPECT_EQ(run({job, "--import", server.url("/index.htm"), "--no-gui"}), 0) << out.str() << err.str();
    // Importing the same address again asks first; "--answer no" refuses, so nothing starts.
    EXPECT_EQ(run({job, "--import", server.url("/index.htm"), "--no-gui", "--answer", "no"}), 2);
    EXPECT_NE(err.str().find("Pagoro confirmation: Encountered the same link"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("-> cancel"), std::string::npos) << err.str();
    // Answered yes, it runs again.
    EXPECT_EQ(run({job, "--import", server.url("/index.htm"), "--no-gui"}), 0) << err.str();
    EXPECT_NE(err.str().find("-> yes"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace pagoro
