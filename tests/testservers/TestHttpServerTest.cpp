#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpSocket>
#include <thread>
#include <vector>

#include "support/EventLoop.h"
#include "support/Gzip.h"
#include "support/TestHttpServer.h"
#include "testservers/CurlClient.h"

namespace pagoro::test {
namespace {

class TestHttpServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    TestHttpServer server;
};

TEST_F(TestHttpServerTest, AnswersRoutesHeadProxyFormAndUnknownPaths) {
    server.serve("/page", HttpResponse::ok("<p>hello</p>"));
    server.serve("/find", HttpResponse::ok("any query"));
    server.serve("/find?a=1", HttpResponse::ok("first query"));

    const CurlResult page = fetch(server.url("/page"));
    EXPECT_EQ(page.code, CURLE_OK);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<p>hello</p>");
    EXPECT_EQ(page.header("Content-Type"), "text/html");
    EXPECT_EQ(page.header("Content-Length"), "12");

    EXPECT_EQ(fetch(server.url("/find?a=1")).body, "first query");
    EXPECT_EQ(fetch(server.url("/find?a=2")).body, "any query");

    const CurlResult missing = fetch(server.url("/nothing-here"));
    EXPECT_EQ(missing.status, 404);

    // The answer speaks the version of the request.
    const CurlResult old = fetch(server.url("/page"), [](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    });
    EXPECT_EQ(old.httpVersion, CURL_HTTP_VERSION_1_0);
    EXPECT_EQ(old.body, "<p>hello</p>");

    // HEAD announces the length of the body without sending it.
    const CurlResult head =
        fetch(server.url("/page"), [&](CURL* curl) { curl_easy_setopt(curl, CURLOPT_NOBODY, 1L); });
    EXPECT_EQ(head.code, CURLE_OK);
    EXPECT_EQ(head.header("Content-Length"), "12");
    EXPECT_EQ(head.body, "");

    // Used as a proxy, the server gets the whole URL and answers with the route of its path.
    const CurlResult proxied = fetch("http://www.example.invalid/page", [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_PROXY, server.url("").c_str());
    });
    EXPECT_EQ(proxied.body, "<p>hello</p>");

    ASSERT_EQ(server.requests().size(), 7u);
    EXPECT_EQ(server.requests()[0].requestLine, "GET /page HTTP/1.1");
    EXPECT_EQ(server.requests()[1].target, "/find?a=1");
    EXPECT_EQ(server.requests()[4].version, "HTTP/1.0");
    EXPECT_EQ(server.requests()[5].method, "HEAD");
    EXPECT_EQ(server.requests()[6].target, "http://www.example.invalid/page");
}

// A raw client that sends its request in pieces: the server must put them together, keep the
// headers in the order and spelling sent, and answer only once the body is complete.
TEST_F(TestHttpServerTest, RecordsRequestSentInPiecesExactlyAsSent) {
    server.serve("/form", HttpResponse::ok("thanks"));
    QTcpSocket client;
    client.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(client.waitForConnected(5000));
    const std::vector<std::string> pieces{"PO", "ST /form HTTP/1.0\r\nX-Zeta: 1\r\nHo",
                                          "st: h\r\nx-alpha:   two words  \r\nContent-Len",
                                          "gth: 7\r\nAccept-Encoding: gzip\r\n\r\nabc", "defg"};
    for (const std::string& piece : pieces) {
        EXPECT_TRUE(server.requests().empty()) << "answered before the request was complete";
        client.write(piece.data(), static_cast<qint64>(piece.size()));
        client.flush();
        spinFor(30);
    }
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    ASSERT_TRUE(spinUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(client.readAll().startsWith("HTTP/1.0 200 OK\r\n"));

    const ReceivedRequest& request = server.requests().front();
    EXPECT_EQ(request.head,
              "POST /form HTTP/1.0\r\nX-Zeta: 1\r\nHost: h\r\nx-alpha:   two words  \r\nContent-Length: 7\r\n"
              "Accept-Encoding: gzip\r\n\r\n");
    EXPECT_EQ(request.requestLine, "POST /form HTTP/1.0");
    const HeaderList expected{{"X-Zeta", "1"},
                              {"Host", "h"},
                              {"x-alpha", "two words"},
                              {"Content-Length", "7"},
                              {"Accept-Encoding", "gzip"}};
    EXPECT_EQ(request.headers, expected);
    EXPECT_EQ(request.header("X-ALPHA"), "two words");
    EXPECT_EQ(request.body, "abcdefg");
}

TEST_F(TestHttpServerTest, RedirectsChainsAndLoops) {
    server.serve("/old", HttpResponse::redirect(302, "/middle"));
    server.serve("/middle", HttpResponse::redirect(301, server.url("/new")));
    server.serve("/new", HttpResponse::ok("arrived"));
    server.serve("/loop1", HttpResponse::redirect(302, "/loop2"));
    server.serve("/loop2", HttpResponse::redirect(302, "/loop1"));

    const CurlResult first = fetch(server.url("/old"));
    EXPECT_EQ(first.status, 302);
    EXPECT_EQ(first.header("Location"), "/middle");

    const auto follow = [](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    };
    const CurlResult followed = fetch(server.url("/old"), follow);
    EXPECT_EQ(followed.code, CURLE_OK);
    EXPECT_EQ(followed.body, "arrived");
    ASSERT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(server.requests()[2].target, "/middle");
    EXPECT_EQ(server.requests()[3].target, "/new");

    EXPECT_EQ(fetch(server.url("/loop1"), follow).code, CURLE_TOO_MANY_REDIRECTS);
}

TEST_F(TestHttpServerTest, GzipBodyIsRealGzip) {
    std::string plain;
    for (int i = 0; i < 200; ++i) plain += "line " + std::to_string(i) + " of a compressible page\n";
    server.serve("/packed", HttpResponse::gzipped(plain));

    const CurlResult raw = fetch(server.url("/packed"));
    EXPECT_EQ(raw.header("Content-Encoding"), "gzip");
    EXPECT_EQ(raw.body, gzip(plain));
    EXPECT_LT(raw.body.size(), plain.size());
    ASSERT_GE(raw.body.size(), 2u);
    EXPECT_EQ(raw.body.substr(0, 2), "\x1f\x8b");

    const CurlResult decoded = fetch(
        server.url("/packed"), [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip"); });
    EXPECT_EQ(decoded.code, CURLE_OK);
    EXPECT_EQ(decoded.body, plain);
}

TEST_F(TestHttpServerTest, RangesGivePartialContent) {
    HttpResponse digits = HttpResponse::ok("0123456789", "text/plain");
    digits.ranges = true;
    server.serve("/digits", digits);
    server.serve("/plain", HttpResponse::ok("0123456789", "text/plain"));

    struct Case {
        const char* path;
        const char* range;  // after "bytes="; nullptr sends none
        long status;
        const char* body;
        const char* contentRange;  // nullptr: none expected
    };
    const Case cases[] = {
        {"/digits", nullptr, 200, "0123456789", nullptr},
        {"/digits", "2-5", 206, "2345", "bytes 2-5/10"},
        {"/digits", "7-", 206, "789", "bytes 7-9/10"},
        {"/digits", "-3", 206, "789", "bytes 7-9/10"},
        {"/digits", "-30", 206, "0123456789", "bytes 0-9/10"},
        {"/digits", "5-100", 206, "56789", "bytes 5-9/10"},
        {"/digits", "10-", 416, "", "bytes */10"},
        {"/digits", "5-2", 200, "0123456789", nullptr},
        {"/plain", "2-5", 200, "0123456789", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + (c.range ? c.range : "(none)"));
        const CurlResult result = fetch(server.url(c.path), [&](CURL* curl) {
            if (c.range) curl_easy_setopt(curl, CURLOPT_RANGE, c.range);
        });
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.body, c.body);
        EXPECT_EQ(result.header("Content-Range"),
                  c.contentRange ? std::optional<std::string>(c.contentRange) : std::nullopt);
    }
    EXPECT_EQ(server.requests()[1].header("Range"), "bytes=2-5");
}

TEST_F(TestHttpServerTest, BasicAuthorizationAndNotModified) {
    HttpResponse secret = HttpResponse::ok("the secret");
    secret.login = std::make_pair("anna", "pass:word");
    server.serve("/secret", secret);
    HttpResponse dated = HttpResponse::ok("fresh copy");
    dated.notModifiedWhenAsked = true;
    server.serve("/dated", dated);

    const CurlResult anonymous = fetch(server.url("/secret"));
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.header("WWW-Authenticate"), "Basic realm=\"pagoro-test\"");
    const auto login = [](const char* user, const char* password) {
        return [=](CURL* curl) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user);
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password);
        };
    };
    EXPECT_EQ(fetch(server.url("/secret"), login("anna", "wrong")).status, 401);
    const CurlResult admitted = fetch(server.url("/secret"), login("anna", "pass:word"));
    EXPECT_EQ(admitted.status, 200);
    EXPECT_EQ(admitted.body, "the secret");
    EXPECT_EQ(server.requests().back().header("Authorization"), "Basic YW5uYTpwYXNzOndvcmQ=");

    EXPECT_EQ(fetch(server.url("/dated")).body, "fresh copy");
    const CurlResult unchanged = fetch(server.url("/dated"), [](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
        curl_easy_setopt(curl, CURLOPT_TIMEVALUE, 946684800L);
    });
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_EQ(unchanged.body, "");
    EXPECT_EQ(server.requests().back().header("If-Modified-Since"), "Sat, 01 Jan 2000 00:00:00 GMT");
}

TEST_F(TestHttpServerTest, PostBodiesAreRecorded) {
    server.serve("/form", HttpResponse::ok("posted"));
    const CurlResult small = fetch(
        server.url("/form"), [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "a=1&b=two"); });
    EXPECT_EQ(small.body, "posted");

    // A large body arrives over many reads, after the server's go-ahead to "Expect: 100-continue".
    std::string large(300000, 'x');
    for (std::size_t i = 0; i < large.size(); i += 1000) large[i] = static_cast<char>('a' + i / 1000 % 26);
    curl_slist* expect = curl_slist_append(nullptr, "Expect: 100-continue");
    const CurlResult big = fetch(server.url("/form"), [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, large.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(large.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, expect);
    });
    curl_slist_free_all(expect);
    EXPECT_EQ(big.status, 200);
    EXPECT_NE(big.head.find("HTTP/1.1 100 Continue"), std::string::npos);

    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].body, "a=1&b=two");
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(server.requests()[1].body == large);
}

TEST_F(TestHttpServerTest, FaultsBreakTheAnswerAsAnnounced) {
    struct Case {
        const char* name;
        HttpFault fault;
        std::size_t faultBytes;
        CURLcode code;
        const char* body;
        const char* contentLength;  // nullptr: none sent
    };
    const Case cases[] = {
        {"truncated", HttpFault::Truncated, 4, CURLE_PARTIAL_FILE, "0123", "10"},
        {"announced longer", HttpFault::WrongLength, 25, CURLE_PARTIAL_FILE, "0123456789", "25"},
        {"announced shorter", HttpFault::WrongLength, 4, CURLE_OK, "0123", "4"},
        {"close-delimited", HttpFault::NoContentLength, 0, CURLE_OK, "0123456789", nullptr},
        {"reset after head", HttpFault::ConnectionReset, 0, CURLE_RECV_ERROR, "", "10"},
        {"reset in body", HttpFault::ConnectionReset, 6, CURLE_RECV_ERROR, "012345", "10"},
    };
    for (const Case& c : cases) {
        for (const long version : {CURL_HTTP_VERSION_1_0, CURL_HTTP_VERSION_1_1}) {
            SCOPED_TRACE(std::string(c.name) +
                         (version == CURL_HTTP_VERSION_1_0 ? " HTTP/1.0" : " HTTP/1.1"));
            HttpResponse response = HttpResponse::ok("0123456789", "text/plain");
            response.fault = c.fault;
            response.faultBytes = c.faultBytes;
            server.serve("/faulty", response);
            const CurlResult result = fetch(server.url("/faulty"), [&](CURL* curl) {
                curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, version);
            });
            EXPECT_EQ(result.code, c.code) << curl_easy_strerror(result.code);
            EXPECT_EQ(result.status, 200);
            EXPECT_EQ(result.body, c.body);
            EXPECT_EQ(result.header("Content-Length"),
                      c.contentLength ? std::optional<std::string>(c.contentLength) : std::nullopt);
        }
    }
}

TEST_F(TestHttpServerTest, SlowBodyArrivesInPiecesAndCanBeCancelled) {
    HttpResponse slow = HttpResponse::ok(std::string(100, 's'), "text/plain");
    slow.fault = HttpFault::Slow;
    slow.chunkSize = 10;
    slow.chunkDelayMs = 40;
    server.serve("/slow", slow);
    server.serve("/page", HttpResponse::ok("still here"));

    QElapsedTimer clock;
    clock.start();
    const CurlResult whole = fetch(server.url("/slow"));
    EXPECT_EQ(whole.code, CURLE_OK);
    EXPECT_EQ(whole.body, std::string(100, 's'));
    EXPECT_GE(clock.elapsed(), 9 * 40);

    // A client that gives up after its first block: the server notices and goes on serving.
    const CurlResult cancelled = fetch(server.url("/slow"), [](CURL* curl) {
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t, size_t, void*) -> size_t { return 0; });
    });
    EXPECT_EQ(cancelled.code, CURLE_WRITE_ERROR);
    spinFor(200);  // several more ticks of the abandoned answer
    EXPECT_EQ(fetch(server.url("/page")).body, "still here");
}

TEST_F(TestHttpServerTest, HangingRouteRecordsButNeverAnswers) {
    HttpResponse hang;
    hang.fault = HttpFault::Hang;
    server.serve("/hang", hang);
    server.serve("/page", HttpResponse::ok("still here"));

    const CurlResult result =
        fetch(server.url("/hang"), [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 400L); });
    EXPECT_EQ(result.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(result.head, "");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/hang");
    EXPECT_EQ(fetch(server.url("/page")).body, "still here");
}

TEST_F(TestHttpServerTest, ServesConcurrentConnections) {
    HttpResponse slow = HttpResponse::ok("abcdefghij", "text/plain");
    slow.fault = HttpFault::Slow;
    slow.chunkSize = 2;
    slow.chunkDelayMs = 100;  // about half a second per answer
    server.serve("/slow", slow);

    constexpr int clients = 4;
    curl_global_init(CURL_GLOBAL_DEFAULT);  // before the threads, which would race to do it
    std::vector<CurlResult> results(clients);
    QElapsedTimer clock;
    clock.start();
    runBesideEventLoop([&] {
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                CURL* curl = curl_easy_init();
                curl_easy_setopt(curl, CURLOPT_URL, server.url("/slow").c_str());
                curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
                curl_easy_setopt(
                    curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* body) {
                        static_cast<std::string*>(body)->append(data, size * count);
                        return size * count;
                    });
                curl_easy_setopt(curl, CURLOPT_WRITEDATA, &results[i].body);
                results[i].code = curl_easy_perform(curl);
                curl_easy_cleanup(curl);
            });
        }
        for (std::thread& thread : threads) thread.join();
    });
    for (const CurlResult& result : results) {
        EXPECT_EQ(result.code, CURLE_OK);
        EXPECT_EQ(result.body, "abcdefghij");
    }
    EXPECT_LT(clock.elapsed(), clients * 400) << "answers were not sent side by side";
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(clients));
}

}  // namespace
}  // namespace pagoro::test
