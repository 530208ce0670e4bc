// What goes on the wire for a queued line: header lines, ranges, POST, proxy.

#include <gtest/gtest.h>

#include <set>

#include "EngineFixture.h"
#include "engine/UserAgent.h"

namespace pagoro {
namespace {

using test::HttpResponse;

// Repeats a to z, so the content shows its offset and a shorter result is the beginning of a
// longer one. That lets bytes(101) stand for the first 101 bytes of bytes(1000).
std::string bytes(std::size_t count) {
    std::string data;
    for (std::size_t i = 0; i < count; ++i) data += static_cast<char>('a' + i % 26);
    return data;
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class EngineRequestTest : public test::EngineTest {};

TEST_F(EngineRequestTest, RefererLoginDateAndRangeGoOutAsExactHeaderLines) {
    HttpResponse file = HttpResponse::ok(bytes(1000), "application/octet-stream");
    file.login = std::make_pair(std::string("anna"), std::string("secret"));
    file.ranges = true;
    server.serve("/file.bin", file);

    // The login stands before the bar in front of the address. It must come out as the
    // Authorization line and appear neither in the request line nor in the panel label.
    QueueRecord line = fileLine("anna:secret|" + server.url("file.bin"), dl() + "file.bin");
    line.referer = "http://example.com/page.htm#/docs/api";  // found on a view: no fragment goes out
    // The header needs GMT: 13:05:09 local time less one hour is 12:05:09.
    line.modifiedMode = "24.12.1998 13:05:09";  // local time, UTC+1
    // The second number is added to the start and the end is inclusive, so 0|100 asks for bytes 0
    // to 100, which are 101 bytes.
    line.range = "0|100";
    queue(line);
    ASSERT_TRUE(waitFinished(1));

    // A link found on a page: its server's robots.txt is asked for first, with the same lines but
    // no referer, login, date or range.
    ASSERT_EQ(server.requests().size(), 2u);
    // The whole head is compared as one text, so a changed order, an extra line or a missing one
    // fails the test. Only the port and the user agent are filled in.
    EXPECT_EQ(server.requests()[0].head,
              "GET /robots.txt HTTP/1.1\r\n"
              "Accept-Language: de,en\r\n"
              "Accept-Charset: iso-8859-1,*,utf-8\r\n"
              "Accept-Encoding: gzip\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "User-Agent: " +
                  defaultUserAgent() +
                  "\r\n"
                  "Host: 127.0.0.1:" +
                  std::to_string(server.port()) + "\r\n\r\n");
    // The login goes out with the first request for the file, without waiting for the server to
    // ask; with robots.txt that makes exactly two requests.
    EXPECT_EQ(server.requests()[1].head,
              "GET /file.bin HTTP/1.1\r\n"
              "Accept-Language: de,en\r\n"
              "Accept-Charset: iso-8859-1,*,utf-8\r\n"
              "Accept-Encoding: gzip\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "Referer: http://example.com/page.htm\r\n"
              "User-Agent: " +
                  defaultUserAgent() +
                  "\r\n"
                  "Host: 127.0.0.1:" +
                  std::to_string(server.port()) +
                  "\r\n"
                  "If-Modified-Since: Thu, 24 Dec 1998 12:05:09 GMT\r\n"
                  "Authorization: Basic YW5uYTpzZWNyZXQ=\r\n"
                  "Range: bytes=0-100\r\n"
                  "\r\n");
    EXPECT_EQ(dir.read("dl/file.bin"), bytes(101));
    EXPECT_EQ(observer.labels[0].second, server.url("file.bin"));  // the panel never shows the login
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Saved});
}

TEST_F(EngineRequestTest, RangesCountFromTheStartOrAfterAHeadRequestFromTheEnd) {
    struct Case {
        std::string range;
        std::size_t fileSize;
        std::string expected;
    };
    // A plain start gives start to start + second number: 50 and 100 make 50-150. A negative start
    // counts back from the size: 1000 - 10 - 100 = 890, and 890 + 100 = 990. For a file of 50
    // bytes that would be -60, so the start is held at 0 and the range becomes 0-100.
    const std::vector<Case> cases{{"0|100", 1000, "bytes=0-100"},
                                  {"50|100", 1000, "bytes=50-150"},
                                  {"-10|100", 1000, "bytes=890-990"},
                                  {"-10|100", 50, "bytes=0-100"}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.range + " of " + std::to_string(c.fileSize));
        const std::string name = "r" + std::to_string(i) + ".bin";
        HttpResponse file = HttpResponse::ok(bytes(c.fileSize), "application/octet-stream");
        file.ranges = true;
        server.serve("/" + name, file);
        // The server's list is emptied for each case, but the observer's is not, which is why the
        // wait below asks for i + 1 finished transfers.
        server.clearRequests();

        QueueRecord line = fileLine(server.url(name), dl() + name);
        line.range = c.range;
        queue(line);
        ASSERT_TRUE(waitFinished(i + 1));

        const auto& requests = server.requests();
        // Only a start counted from the end needs the file size first, and the engine learns it by
        // a HEAD request. That request carries no range, as the range is still to be worked out.
        const bool fromEnd = c.range.front() == '-';
        ASSERT_EQ(requests.size(), fromEnd ? 2u : 1u);
        if (fromEnd) {
            EXPECT_EQ(requests[0].requestLine, "HEAD /" + name + " HTTP/1.1");
            EXPECT_FALSE(requests[0].header("Range"));
        }
        EXPECT_EQ(requests.back().requestLine, "GET /" + name + " HTTP/1.1");
        EXPECT_EQ(requests.back().header("Range").value_or(""), c.expected);
        // Holds for the 50-byte file too, although its range reaches past the end.
        EXPECT_EQ(observer.finished.back().result, TransferResult::Saved);
    }
}

// The files of one server come over one kept connection, one after the other; with Http10 each
// request asks in HTTP/1.0 on a connection of its own, even when the server would keep it.
TEST_F(EngineRequestTest, AServersFilesShareAKeptConnectionUnlessHttp10IsOn) {
    server.setKeepAlive(true);
    // With one transfer at a time, a second connection cannot come from files loading in parallel,
    // so the number of connections shows reuse alone.
    settings.setInteger(Setting::Connections, 1);
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) server.serve(std::string("/") + name, HttpResponse::ok(name));
    for (const bool http10 : {false, true}) {
        SCOPED_TRACE(http10 ? "Http10" : "kept");
        settings.setBool(Setting::Http10, http10);
        server.clearRequests();
        // The observer keeps the results of the first round, so the second has to wait for three
        // more than it finds here.
        const std::size_t before = observer.finished.size();
        // Each round saves into its own directory; otherwise the last check could read a file left
        // by the round before.
        for (const char* name : {"a.bin", "b.bin", "c.bin"})
            queue(fileLine(server.url(name), dl() + (http10 ? "10/" : "11/") + name));
        ASSERT_TRUE(waitFinished(before + 3));
        ASSERT_EQ(server.requests().size(), 3u);
        // Holds each connection number once: one entry when all three requests share a connection,
        // three when each has its own.
        std::set<int> connections;
        for (const auto& request : server.requests()) {
            EXPECT_EQ(request.version, http10 ? "HTTP/1.0" : "HTTP/1.1") << request.requestLine;
            connections.insert(request.connection);
        }
        EXPECT_EQ(connections.size(), http10 ? 3u : 1u);
        EXPECT_EQ(dir.read(std::string("dl/") + (http10 ? "10/" : "11/") + "c.bin"), "c.bin");
    }
}

// Connections kept between two batches: when every transfer of a batch has ended, the next batch
// finds the connections of the first still open, so a mirror opens about as many as it has slots.
TEST_F(EngineRequestTest, ConnectionsAreKeptForTheNextBatchOfTransfers) {
    server.setKeepAlive(true);
    // Three waves of 12 make 36 requests over at most 12 connections. Without reuse between the
    // waves there could be up to 36.
    constexpr int Slots = 12;
    settings.setInteger(Setting::Connections, Slots);
    for (int wave = 0; wave < 3; ++wave) {
        for (int n = 0; n < Slots; ++n) {
            const std::string name = "w" + std::to_string(wave) + "-" + std::to_string(n) + ".bin";
            server.serve("/" + name, HttpResponse::ok(name));
            queue(fileLine(server.url(name), dl() + name));
        }
        // The total runs over all waves: 12, then 24, then 36.
        ASSERT_TRUE(waitFinished(static_cast<std::size_t>((wave + 1) * Slots)));
        // All transfers must be over before the next wave, or its lines would be queued while
        // connections are still in use and the test would not show a gap between batches.
        ASSERT_TRUE(waitNoTransfers());
    }
    std::set<int> connections;
    for (const auto& request : server.requests()) connections.insert(request.connection);
    EXPECT_EQ(server.requests().size(), 3u * Slots);
    // An upper limit and not an exact number, because a quick transfer may free its connection for
    // another line of the same wave.
    EXPECT_LE(connections.size(), static_cast<std::size_t>(Slots)) << "connections for 3 batches of " << Slots;
}

TEST_F(EngineRequestTest, DoubleQuestionMarkSendsThePartAfterItAsPostBody) {
    server.serve("/find", HttpResponse::ok("<html>found</html>"));
    // Everything after the two question marks becomes the body as it stands. The %20 is not
    // decoded, so the body has 11 characters, which is the Content-Length expected below.
    const std::string address = server.url("find") + "??q=1&r=a%20b";
    queue(fileLine(address, dl() + "find.htm"));
    ASSERT_TRUE(waitFinished(1));

    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.requestLine, "POST /find HTTP/1.1");
    EXPECT_EQ(request.body, "q=1&r=a%20b");
    EXPECT_EQ(request.header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("Content-Length").value_or(""), "11");
    // The panel shows the address without the posted part, while the finished entry keeps it.
    EXPECT_EQ(observer.labels.back().second, server.url("find"));
    EXPECT_EQ(observer.finished[0].address, address);  // a retry would post again
    EXPECT_EQ(dir.read("dl/find.htm"), "<html>found</html>");
}

TEST_F(EngineRequestTest, ProxyGetsTheWholeAddressAndNoRefererWhenSwitchedOff) {
    server.serve("/x.bin", HttpResponse::ok("x", "application/octet-stream"));
    settings.setBool(Setting::Proxies, true);
    settings.setText(Setting::HTTPProxy, "127.0.0.1");
    settings.setText(Setting::HTTPProxyPort, std::to_string(server.port()));
    settings.setBool(Setting::AdressAsReferer, false);
    // Names under .invalid never resolve, so the file can arrive only if the request went to the
    // proxy. The test server plays that part.
    QueueRecord line = fileLine("http://www.example.invalid/x.bin", dl() + "x.bin");
    // Set on purpose: the missing Referer line then comes from the switched-off setting and not
    // from an empty field. The robots.txt request is still made.
    line.referer = "http://www.example.invalid/";
    queue(line);
    ASSERT_TRUE(waitFinished(1));

    // The robots.txt of the link's server goes through the proxy too.
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].requestLine, "GET http://www.example.invalid/robots.txt HTTP/1.1");
    EXPECT_EQ(server.requests()[1].requestLine, "GET http://www.example.invalid/x.bin HTTP/1.1");
    EXPECT_FALSE(server.requests()[1].header("Referer"));
    EXPECT_EQ(dir.read("dl/x.bin"), "x");
}

TEST_F(EngineRequestTest, AddressesOtherThanWebAddressesNeverReachTheClient) {
    // The file really exists, so a client that followed the file address would copy its text to
    // the save path and fail the check below.
    dir.write("secret.txt", "private");
    queue(fileLine("file://" + dir.path() + "secret.txt", dl() + "secret.txt"));
    ASSERT_TRUE(waitFinished(1));
    // The refused line still ends with a report to the observer, so a caller waiting for it is not
    // left hanging, and it leaves neither a connection nor a panel behind.
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::GivenUp});
    EXPECT_EQ(dir.read("dl/secret.txt"), "");
    EXPECT_EQ(engine.ActiveConnections(), 0);
    EXPECT_EQ(engine.PanelCount(), 0);
}

}  // namespace
}  // namespace pagoro
