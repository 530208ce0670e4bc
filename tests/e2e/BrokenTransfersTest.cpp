// Broken transfers through the real program: each line names its reason in a fourth field, the
// summary counts the failures by reason, and the run ends with status 1. Nothing broken stands
// under its name or in the cache, but the file SaveBroken keeps because it is shorter than
// announced.

#include <algorithm>

#include "E2eFixture.h"

namespace pagoro {
namespace {

using test::E2eTest;
using test::HttpFault;
using test::HttpResponse;

using BrokenTransfers = E2eTest;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(BrokenTransfers, EachFailureIsReportedWithItsReasonAndTheRunEndsWithStatusOne) {
    const std::string job = writeJob("Level=1\r\nTryAgain=1\r\n");
    server.serve("/index.htm",
                 HttpResponse::ok("<html><body><img src=\"cut.jpg\"> <img src=\"short.jpg\"> "
                                  "<a href=\"gone.htm\">gone</a> <img src=\"whole.jpg\"></body></html>"));
    HttpResponse cut;
    cut.headers = {{"Content-Type", "image/jpeg"}, {"Transfer-Encoding", "chunked"}};
    cut.body = "400\r\n" + std::string(206, 'c');  // a chunk of 1024 bytes cut after 206
    cut.sendLength = false;
    server.serve("/cut.jpg", cut);
    HttpResponse shortAnswer = HttpResponse::ok(std::string(2000, 's'), "image/jpeg");
    shortAnswer.fault = HttpFault::Truncated;
    shortAnswer.faultBytes = 500;
    server.serve("/short.jpg", shortAnswer);
    server.serve("/whole.jpg", HttpResponse::ok(std::string(300, 'w'), "image/jpeg"));

    const auto result = run({job, "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(result.ended) << result.err;
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;

    const std::string pictures = dl() + "Site/index.htm-img/";
    EXPECT_TRUE(holds(
        result.out, server.url("/cut.jpg") + "\t" + pictures + "cut.jpg\tgiven up\tbroken after 206 bytes\n"))
        << result.out;
    EXPECT_TRUE(holds(result.out, server.url("/short.jpg") + "\t" + pictures +
                                      "short.jpg\tgiven up\tbroken, kept: 500 of 2,000 bytes\n"))
        << result.out;
    EXPECT_TRUE(holds(result.out, "gone.htm\tgiven up\tHTTP 404 Not Found\n")) << result.out;
    EXPECT_TRUE(holds(result.out, server.url("/whole.jpg") + "\t" + pictures + "whole.jpg\tsaved\n"))
        << result.out;
    EXPECT_TRUE(
        holds(result.out, "Pagoro: 2 saved, unchanged or from the cache; 3 given up or failed; 0 put aside"))
        << result.out;
    EXPECT_TRUE(holds(result.out, "Pagoro: failed by reason: ")) << result.out;
    EXPECT_TRUE(holds(result.out, "broken 2")) << result.out;
    EXPECT_TRUE(holds(result.out, "HTTP 404 1")) << result.out;

    // Broken answers were asked for twice, the error answer once.
    const auto paths = requestedPaths(server);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/cut.jpg"), 2);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/short.jpg"), 2);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/gone.htm"), 1);

    // The kept broken file is there as it came; nothing of a broken one is in the cache.
    const auto files = test::filesBelow(dl());
    EXPECT_EQ(files.count("Site/index.htm-img/cut.jpg"), 0u);
    EXPECT_EQ(files.count("Site/index.htm-img/short.jpg"), 1u);
    EXPECT_EQ(files.count("Site/index.htm-img/whole.jpg"), 1u);
    for (const std::string& file : files) {
        if (file.rfind("cache/", 0) != 0) continue;
        EXPECT_FALSE(holds(file, "cut") || holds(file, "short")) << file;
    }
    std::string cacheList;
    for (const auto& line : test::fileLines(dl() + "cache/files.lst")) cacheList += line + "\n";
    EXPECT_FALSE(holds(cacheList, "cut.jpg")) << cacheList;
    EXPECT_FALSE(holds(cacheList, "short.jpg")) << cacheList;
    EXPECT_TRUE(holds(cacheList, "whole.jpg")) << cacheList;  // the cache works, and takes whole files
}

}  // namespace
}  // namespace pagoro
