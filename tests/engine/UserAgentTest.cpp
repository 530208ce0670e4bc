// The agent Pagoro names itself with: on the wire of every request (robots.txt included) and in
// the choice of robots.txt's group.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/UserAgent.h"

namespace pagoro {
namespace {

using test::HttpResponse;

// Both tests change the UserAgent setting while the engine is running and fetch small files whose
// lines carry a referer, which makes the engine ask for robots.txt first. One test reads the agent
// from the requests the server recorded; the other reads it from the transfer's result, which
// depends on the robots.txt group chosen. Each fetch waits for its finish and for an idle engine
// before the settings change again.
class UserAgentTest : public test::EngineTest {};

TEST_F(UserAgentTest, EveryRequestCarriesTheAgentOfTheSettings) {
    // The order of these lines and their line ends matter, because they are compared as part of
    // one complete request head.
    const std::string oldLines = "Accept-Language: de,en\r\n"
                                 "Accept-Charset: iso-8859-1,*,utf-8\r\n"
                                 "Accept-Encoding: gzip\r\n"
                                 "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                 "User-Agent: Mozilla/3.0 (compatible)\r\n";
    // An empty setting means the built-in agent, which differs between the two HTTP modes; a text
    // of the user's own wins in both. In the last case the line break is dropped and the outer
    // blanks are trimmed, so "Injected: 1" stays part of the agent's value and cannot become a
    // header.
    const struct {
        bool http10;
        std::string setting;
        std::string sent;
    } cases[] = {
        {false, "", defaultUserAgent()},
        {true, "", "Mozilla/3.0 (compatible)"},  // the old lines exactly, see below
        {false, "MirrorBot/2.0 (+http://example.com/bot)", "MirrorBot/2.0 (+http://example.com/bot)"},
        {true, "MirrorBot/2.0", "MirrorBot/2.0"},
        {false, "  Split\r\nInjected: 1  ", "SplitInjected: 1"},  // stays one header line
    };
    EXPECT_TRUE(defaultUserAgent().starts_with("Mozilla/5.0 (compatible; Pagoro/")) << defaultUserAgent();
    EXPECT_TRUE(defaultUserAgent().ends_with(")"));
    // This robots.txt permits everything, so the file request follows in every case.
    server.serve("/robots.txt", HttpResponse::ok("User-agent: *\nAllow: /\n", "text/plain"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.setting);
        settings.setBool(Setting::Http10, c.http10);
        settings.setText(Setting::UserAgent, c.setting);
        const std::string name = "f" + std::to_string(i) + ".bin";
        server.serve("/" + name, HttpResponse::ok("x", "application/octet-stream"));
        QueueRecord line = fileLine(server.url(name), dl() + name);
        line.referer = server.url("page.htm");  // a link: its robots.txt is asked first
        // Requests and results pile up over the cases, so both counts are taken before queueing;
        // the new requests are those from index asked onwards.
        const std::size_t asked = server.requests().size();
        const std::size_t before = observer.finished.size();
        queue(line);
        ASSERT_TRUE(waitFinished(before + 1));
        ASSERT_TRUE(waitIdle());
        // One request for robots.txt and one for the file. robots.txt is asked for anew in each
        // case, although the server stays the same, so its agent is checked with every setting.
        ASSERT_EQ(server.requests().size(), asked + 2);
        for (std::size_t r = asked; r < server.requests().size(); ++r) {
            const auto& request = server.requests()[r];
            // A request without the header yields "-", which fails the comparison with a readable
            // message.
            EXPECT_EQ(request.header("User-Agent").value_or("-"), c.sent) << request.requestLine;
            EXPECT_FALSE(request.header("Injected"));
        }
        // Only the second case gets here. Comparing the whole head also rules out additional
        // headers and fixes Host as the last line.
        if (c.http10 && c.setting.empty()) {
            EXPECT_EQ(server.requests()[asked].head, "GET /robots.txt HTTP/1.0\r\n" + oldLines + "Host: 127.0.0.1:" +
                                                         std::to_string(server.port()) + "\r\n\r\n");
        }
    }
}

TEST_F(UserAgentTest, RobotsTxtIsReadForTheGroupOfTheAgent) {
    server.serve("/robots.txt",
                 HttpResponse::ok("User-agent: *\nAllow: /\n\nUser-agent: MirrorBot\nDisallow: /\n", "text/plain"));
    server.serve("/a.bin", HttpResponse::ok("a", "application/octet-stream"));
    server.serve("/b.bin", HttpResponse::ok("b", "application/octet-stream"));
    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
    // lambda that returns a result.
    const auto fetch = [&](const std::string& name) {
        QueueRecord line = fileLine(server.url(name), dl() + name);
        line.referer = server.url("page.htm");
        const std::size_t before = observer.finished.size();
        queue(line);
        EXPECT_TRUE(waitFinished(before + 1));
        EXPECT_TRUE(waitIdle());
        return observer.finished.back().result;
    };
    EXPECT_EQ(fetch("a.bin"), TransferResult::Saved);  // Pagoro's own agent: the group of "*"
    settings.setText(Setting::UserAgent, "MirrorBot/1.0");
    // The group is called "MirrorBot" and the setting "MirrorBot/1.0", so the version does not
    // hinder the match. The agent's own group then decides with "Disallow: /", and the permission
    // under "*" no longer counts.
    EXPECT_EQ(fetch("b.bin"), TransferResult::Excluded);
    EXPECT_EQ(dir.read("dl/b.bin"), "");
}

}  // namespace
}  // namespace pagoro
