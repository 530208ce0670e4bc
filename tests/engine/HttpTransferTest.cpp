#include "engine/HttpTransfer.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTimeZone>

#include <memory>
#include <vector>

#include "engine/CurlMulti.h"
#include "support/EventLoop.h"
#include "support/TempDirectory.h"
#include "support/TestHttpServer.h"

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;

// What a transfer reported, in order: "header", "location <url>", "data", "done".
struct Events {
    std::vector<std::string> seen;
    std::vector<std::pair<std::int64_t, std::int64_t>> data;
    int done = 0;

    void attach(HttpTransfer& transfer) {
        transfer.onHeaderEnd = [this] { seen.push_back("header"); };
        transfer.onLocation = [this](std::string location) { seen.push_back("location " + location); };
        transfer.onData = [this](std::int64_t received, std::int64_t announced) {
            if (seen.empty() || seen.back() != "data") seen.push_back("data");
            data.emplace_back(received, announced);
        };
        transfer.onDone = [this] {
            seen.push_back("done");
            ++done;
        };
    }
};

std::string repeated(std::string_view piece, std::size_t length) {
    std::string text;
    while (text.size() < length) text.append(piece);
    text.resize(length);
    return text;
}

class HttpTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureCoreApplication();
        ASSERT_TRUE(server.start());
        multi = std::make_unique<CurlMulti>();
    }

    std::unique_ptr<HttpTransfer> transfer(HttpRequest request, Events& events) {
        auto result = std::make_unique<HttpTransfer>(*multi, std::move(request));
        events.attach(*result);
        return result;
    }

    // Runs the transfer to its end and a little longer, so that a second onDone would show.
    void run(HttpTransfer& transfer, Events& events) {
        transfer.start();
        ASSERT_TRUE(test::spinUntil([&] { return events.done > 0; }, 10000)) << transfer.request().url;
        test::spinFor(30);
    }

    std::string hostLine() const { return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"; }

    test::TestHttpServer server;
    std::unique_ptr<CurlMulti> multi;
};

constexpr const char* commonHead =
    "Accept-Language: de,en\r\n"
    "Accept-Charset: iso-8859-1,*,utf-8\r\n"
    "Accept-Encoding: gzip\r\n"
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n";

TEST_F(HttpTransferTest, SendsExactlyTheDescribedHeaderLinesInOrder) {
    HttpResponse secret = HttpResponse::ok("0123456789abcdefghij");
    secret.login = std::make_pair(std::string("anna"), std::string("s3cret:x"));
    secret.ranges = true;
    server.serve("/page.htm", HttpResponse::ok("<p>page</p>"));
    server.serve("/secret/file.bin", secret);
    server.serve("/form.cgi", HttpResponse::ok("thanks"));

    HttpRequest plain{.url = server.url("/page.htm?a=1")};
    HttpRequest full{.url = server.url("/secret/file.bin"), .referer = "http://example.org/from.htm"};
    full.userName = "anna";
    full.password = "s3cret:x";
    full.modifiedSinceUtc = QDateTime(QDate(1994, 11, 6), QTime(9, 49, 37), QTimeZone(3600));
    full.rangeBegin = "5";
    full.rangeEnd = "9";
    HttpRequest post{.url = server.url("/form.cgi"), .method = "POST", .referer = "http://example.org/"};
    post.postBody = "name=x&text=a%20b";
    HttpRequest head{.url = server.url("/page.htm"), .method = "HEAD"};
    // An earlier copy's validators, as its server sent them.
    HttpResponse tagged = HttpResponse::ok("<p>tagged</p>");
    tagged.entityTag = "\"v1\"";
    tagged.lastModified = "Sat, 02 Jan 2027 10:00:00 GMT";
    server.serve("/tagged.htm", tagged);
    HttpRequest earlier{.url = server.url("/tagged.htm")};
    earlier.ifNoneMatch = tagged.entityTag;
    earlier.ifModifiedSince = tagged.lastModified;

    struct Case {
        HttpRequest request;
        std::string expectedHead;
        int status;
        std::string body;
        std::int64_t announced;
    };
    const std::string ua = "User-Agent: Mozilla/3.0 (compatible)\r\n";
    // The same header lines in both versions; only the request line's version differs.
    for (const bool http10 : {false, true}) {
        const std::string version = http10 ? " HTTP/1.0\r\n" : " HTTP/1.1\r\n";
        std::vector<Case> cases{
            {plain, "GET /page.htm?a=1" + version + std::string(commonHead) + ua + hostLine() + "\r\n", 200,
             "<p>page</p>", 11},
            {full,
             "GET /secret/file.bin" + version + std::string(commonHead) + "Referer: http://example.org/from.htm\r\n" +
                 ua + hostLine() + "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n" +
                 "Authorization: Basic YW5uYTpzM2NyZXQ6eA==\r\n" + "Range: bytes=5-9\r\n\r\n",
             206, "56789", 5},
            {post,
             "POST /form.cgi" + version + std::string(commonHead) + "Referer: http://example.org/\r\n" +
                 "Content-Type: application/x-www-form-urlencoded\r\n" + ua + hostLine() +
                 "Content-Length: 17\r\n\r\n",
             200, "thanks", 6},
            {head, "HEAD /page.htm" + version + std::string(commonHead) + ua + hostLine() + "\r\n", 200, "", 11},
            {earlier,
             "GET /tagged.htm" + version + std::string(commonHead) + ua + hostLine() +
                 "If-Modified-Since: Sat, 02 Jan 2027 10:00:00 GMT\r\nIf-None-Match: \"v1\"\r\n\r\n",
             304, "", -1},
        };
        for (Case& c : cases) {
            c.request.http10 = http10;
            SCOPED_TRACE(c.request.method + " " + c.request.url + version);
            server.clearRequests();
            Events events;
            auto http = transfer(c.request, events);
            run(*http, events);
            ASSERT_EQ(server.requests().size(), 1u);
            EXPECT_EQ(server.requests()[0].head, c.expectedHead);
            EXPECT_EQ(server.requests()[0].body, c.request.postBody);
            EXPECT_EQ(http->statusCode(), c.status);
            EXPECT_EQ(http->body(), c.body);
            EXPECT_EQ(http->announcedLength(), c.announced);
            EXPECT_EQ(http->errorText(), "");
            EXPECT_EQ(events.done, 1);
            // The answer's validators, kept for the next request of the copy.
            const bool validated = c.request.url == earlier.url;
            EXPECT_EQ(http->entityTag(), validated ? tagged.entityTag : "");
        }
    }
}

TEST_F(HttpTransferTest, ThroughAProxyTheRequestNamesTheFullUrl) {
    test::TestHttpServer proxy;
    ASSERT_TRUE(proxy.start());
    proxy.serve("/page.htm", HttpResponse::ok("via proxy"));
    const std::string url = server.url("/page.htm");

    Events events;
    auto http = transfer({.url = url, .proxyHost = "127.0.0.1", .proxyPort = std::to_string(proxy.port())}, events);
    run(*http, events);

    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0].head, "GET " + url + " HTTP/1.1\r\n" + commonHead +
                                            "User-Agent: Mozilla/3.0 (compatible)\r\n" + hostLine() + "\r\n");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(http->body(), "via proxy");
}

TEST_F(HttpTransferTest, GzipBodiesArriveDecodedAndCountAsSentOnTheWire) {
    const std::string plain = repeated("<p>compressible text</p>\n", 20000);
    server.serve("/big.htm", HttpResponse::gzipped(plain));

    Events events;
    auto http = transfer({.url = server.url("/big.htm")}, events);
    run(*http, events);

    EXPECT_EQ(http->body(), plain);
    EXPECT_GT(http->announcedLength(), 0);
    EXPECT_LT(http->announcedLength(), static_cast<std::int64_t>(plain.size()));
    EXPECT_EQ(http->receivedCount(), http->announcedLength());
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string& head = server.requests()[0].head;
    EXPECT_EQ(head.find("Accept-Encoding"), head.rfind("Accept-Encoding"));
}

TEST_F(HttpTransferTest, RedirectIsReportedNotFollowed) {
    server.serve("/old.htm", HttpResponse::redirect(302, "/new.htm"));
    server.serve("/new.htm", HttpResponse::ok("new"));

    Events events;
    auto http = transfer({.url = server.url("/old.htm")}, events);
    run(*http, events);

    EXPECT_EQ(events.seen, (std::vector<std::string>{"header", "location /new.htm", "data", "done"}));
    EXPECT_EQ(http->statusCode(), 302);
    EXPECT_EQ(http->location(), "/new.htm");
    EXPECT_EQ(http->finalURL(), server.url("/old.htm"));
    EXPECT_FALSE(http->wasAborted());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpTransferTest, NotModifiedIsAnEmptyAnswer) {
    HttpResponse page = HttpResponse::ok("content");
    page.notModifiedWhenAsked = true;
    server.serve("/page.htm", page);

    Events events;
    HttpRequest request{.url = server.url("/page.htm")};
    request.modifiedSinceUtc = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    auto http = transfer(request, events);
    run(*http, events);

    EXPECT_EQ(events.seen, (std::vector<std::string>{"header", "done"}));
    EXPECT_EQ(http->statusCode(), 304);
    EXPECT_EQ(http->receivedCount(), 0);
    EXPECT_EQ(http->announcedLength(), -1);
    EXPECT_EQ(http->errorText(), "");
}

TEST_F(HttpTransferTest, FaultyAnswersCompleteWithTheirShortfallVisible) {
    struct Case {
        HttpFault fault;
        std::size_t faultBytes;
        std::int64_t received, announced;
        bool error;
    };
    const std::vector<Case> cases{
        {HttpFault::Truncated, 400, 400, 1000, true},
        {HttpFault::ConnectionReset, 300, 300, 1000, true},
        {HttpFault::WrongLength, 1500, 1000, 1500, true},  // announced more than sent
        {HttpFault::WrongLength, 600, 600, 600, false},    // announced less: the rest is not taken
        {HttpFault::NoContentLength, 0, 1000, -1, false},
    };
    const std::string body = repeated("0123456789", 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        HttpResponse answer = HttpResponse::ok(body, "application/octet-stream");
        answer.fault = c.fault;
        answer.faultBytes = c.faultBytes;
        server.serve("/file.bin", answer);

        Events events;
        auto http = transfer({.url = server.url("/file.bin")}, events);
        run(*http, events);
        EXPECT_EQ(http->receivedCount(), c.received);
        EXPECT_EQ(http->announcedLength(), c.announced);
        EXPECT_EQ(http->body(), body.substr(0, static_cast<std::size_t>(c.received)));
        EXPECT_EQ(!http->errorText().empty(), c.error) << http->errorText();
        EXPECT_EQ(events.done, 1);
    }
}

TEST_F(HttpTransferTest, AbortWhileDataArrivesEndsOnceFromTheLoop) {
    HttpResponse slow = HttpResponse::ok(repeated("x", 5000));
    slow.fault = HttpFault::Slow;
    server.serve("/slow.htm", slow);

    Events events;
    auto http = transfer({.url = server.url("/slow.htm")}, events);
    int doneWhenAbortReturned = -1;
    http->onData = [&](std::int64_t, std::int64_t) {
        events.seen.push_back("data");
        if (doneWhenAbortReturned >= 0) return;
        http->abort();
        http->abort();
        doneWhenAbortReturned = events.done;
    };
    run(*http, events);
    test::spinFor(200);  // more chunks arrive at the server's pace; none may be reported

    EXPECT_EQ(doneWhenAbortReturned, 0);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"header", "data", "done"}));
    EXPECT_EQ(events.done, 1);
    EXPECT_TRUE(http->wasAborted());
    EXPECT_EQ(http->errorText(), "Connection aborted on request");
    EXPECT_LT(http->receivedCount(), 5000);
}

// The header check aborts a file it already has: no body may count as received, also when the
// whole answer arrived with its header.
TEST_F(HttpTransferTest, AbortFromTheHeaderEventKeepsNoBody) {
    for (const HttpFault fault : {HttpFault::Slow, HttpFault::Normal}) {
        SCOPED_TRACE(static_cast<int>(fault));
        HttpResponse answer = HttpResponse::ok(repeated("x", 5000), "image/gif");
        answer.fault = fault;
        server.serve("/picture.gif", answer);

        Events events;
        auto http = transfer({.url = server.url("/picture.gif")}, events);
        http->onHeaderEnd = [&] {
            events.seen.push_back("header");
            http->abort();
        };
        run(*http, events);
        test::spinFor(150);

        EXPECT_EQ(events.seen, (std::vector<std::string>{"header", "done"}));
        EXPECT_TRUE(http->wasAborted());
        EXPECT_EQ(http->announcedLength(), 5000);
        EXPECT_EQ(http->statusCode(), 200);
        EXPECT_EQ(http->receivedCount(), 0);
        EXPECT_EQ(http->body(), "");
    }
}

// The engine lets pending events run inside its handlers; the transfer's own later events must
// wait until the handler has returned.
TEST_F(HttpTransferTest, AHandlerRunningTheLoopGetsNoNestedEventsOfItsTransfer) {
    HttpResponse slow = HttpResponse::ok(repeated("y", 3000));
    slow.fault = HttpFault::Slow;
    slow.chunkSize = 1000;
    slow.chunkDelayMs = 20;
    server.serve("/page.htm", slow);

    Events events;
    auto http = transfer({.url = server.url("/page.htm")}, events);
    bool inHandler = false;
    bool nested = false;
    http->onHeaderEnd = [&] {
        events.seen.push_back("header");
        inHandler = true;
        EXPECT_TRUE(test::spinUntil([&] { return http->isFinished(); }, 5000));  // the whole answer arrives
        inHandler = false;
    };
    http->onData = [&](std::int64_t received, std::int64_t) {
        nested = nested || inHandler;
        events.seen.push_back("data " + std::to_string(received));
    };
    const auto countDone = http->onDone;
    http->onDone = [&] {
        nested = nested || inHandler;
        countDone();
    };
    run(*http, events);

    EXPECT_FALSE(nested);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"header", "data 3000", "done"}));
}

TEST_F(HttpTransferTest, HangingServerIsAbortedAndAbortBeforeStartEndsToo) {
    HttpResponse hang;
    hang.fault = HttpFault::Hang;
    server.serve("/hang", hang);

    Events events;
    auto http = transfer({.url = server.url("/hang")}, events);
    http->start();  // a numeric address is looked up and connected within the start
    ASSERT_TRUE(server.waitForRequests(1));
    test::spinFor(100);
    EXPECT_EQ(events.done, 0);
    EXPECT_TRUE(http->isRunning());
    EXPECT_FALSE(http->isResolving());  // connected and waiting
    http->abort();
    EXPECT_EQ(events.done, 0);
    ASSERT_TRUE(test::spinUntil([&] { return events.done > 0; }, 5000));
    EXPECT_TRUE(http->wasAborted());
    EXPECT_FALSE(http->isResolving());

    Events never;
    auto unstarted = transfer({.url = server.url("/hang")}, never);
    unstarted->abort();
    unstarted->start();
    ASSERT_TRUE(test::spinUntil([&] { return never.done > 0; }, 5000));
    test::spinFor(30);
    EXPECT_EQ(never.seen, std::vector<std::string>{"done"});
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpTransferTest, TwentyParallelTransfersAllComplete) {
    std::vector<std::string> bodies;
    for (int i = 0; i < 20; ++i) {
        bodies.push_back(repeated("page " + std::to_string(i) + ";", 20000 + static_cast<std::size_t>(i)));
        HttpResponse answer = HttpResponse::ok(bodies.back());
        if (i % 4 == 0) {  // some slowly, so that transfers overlap for a while
            answer.fault = HttpFault::Slow;
            answer.chunkSize = 4000;
            answer.chunkDelayMs = 10;
        }
        server.serve("/p" + std::to_string(i), answer);
    }
    std::vector<Events> events(20);
    std::vector<std::unique_ptr<HttpTransfer>> transfers;
    for (int i = 0; i < 20; ++i) transfers.push_back(transfer({.url = server.url("/p" + std::to_string(i))}, events[i]));
    for (auto& http : transfers) http->start();

    const auto allDone = [&] {
        for (const Events& e : events)
            if (e.done == 0) return false;
        return true;
    };
    ASSERT_TRUE(test::spinUntil(allDone, 15000));
    test::spinFor(30);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(events[i].done, 1) << i;
        EXPECT_EQ(transfers[i]->body(), bodies[i]) << i;
        EXPECT_EQ(transfers[i]->errorText(), "") << i;
    }
}

TEST_F(HttpTransferTest, RefusedConnectionCompletesWithAnError) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const std::string url = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/x.htm";
    closed.close();

    Events events;
    auto http = transfer({.url = url}, events);
    run(*http, events);

    EXPECT_EQ(events.seen, std::vector<std::string>{"done"});
    EXPECT_FALSE(http->errorText().empty());
    EXPECT_FALSE(http->wasAborted());
    EXPECT_EQ(http->statusCode(), 0);
    EXPECT_EQ(http->receivedCount(), 0);
}

// Whatever reaches the transfer, only http and https are spoken: other schemes fail at once,
// reading no local file and opening no connection.
TEST_F(HttpTransferTest, OtherSchemesFailWithoutReadingAnything) {
    test::TempDirectory dir;
    const std::string secret = dir.write("secret.txt", "do not read");
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const std::string hostPort = "127.0.0.1:" + std::to_string(listener.serverPort());
    for (const std::string& url : {"file://" + secret, "FILE://" + secret, "ftp://" + hostPort + "/x.txt",
                                   "dict://" + hostPort + "/d:word", "gopher://" + hostPort + "/1",
                                   "telnet://" + hostPort}) {
        SCOPED_TRACE(url);
        Events events;
        auto http = transfer({.url = url}, events);
        run(*http, events);
        EXPECT_EQ(events.seen, std::vector<std::string>{"done"});
        EXPECT_NE(http->errorText().find("not supported"), std::string::npos) << http->errorText();
        EXPECT_EQ(http->receivedCount(), 0);
        EXPECT_EQ(http->body(), "");
    }
    test::spinFor(50);
    EXPECT_FALSE(listener.hasPendingConnections());
}

// A large body goes on in a temporary file; when that cannot be written the transfer ends failed.
TEST_F(HttpTransferTest, ALargeBodyThatCannotBeWrittenEndsTheTransfer) {
    test::TempDirectory dir;
    dir.write("plain-file", "x");
    server.serve("/big.bin", HttpResponse::ok(std::string(ReceivedBody::SpillThreshold + 100000, '\x90'),
                                              "application/octet-stream"));
    Events events;
    auto http = transfer({.url = server.url("/big.bin")}, events);
    http->allowSpill(dir.path() + "plain-file/sub/");
    run(*http, events);
    EXPECT_NE(http->errorText().find("plain-file/sub/"), std::string::npos) << http->errorText();
    EXPECT_LT(http->receivedCount(), http->announcedLength());
}

TEST_F(HttpTransferTest, AddressWithBlanksGoesOutEscapedAndKeepsItsNames) {
    server.serve("/my%20page.htm", HttpResponse::ok("blank"));
    const std::string url = server.url("/my page.htm?q=\"a b\"&r=%41");
    Events events;
    auto http = transfer({.url = url}, events);
    run(*http, events);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].requestLine, "GET /my%20page.htm?q=%22a%20b%22&r=%41 HTTP/1.1");
    EXPECT_EQ(server.requests()[0].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(http->body(), "blank");
    // The names the engine derives stay as the page wrote them.
    EXPECT_EQ(http->finalURL(), url);
    EXPECT_EQ(http->documentName(), "my page.htm?q=\"a b\"&r=%41");
}

TEST_F(HttpTransferTest, NamesTakenFromTheRequestUrl) {
    struct Case {
        std::string url, documentName, hostName;
    };
    const std::vector<Case> cases{
        {"http://www.example.org/a/b.htm?x=1/2#part", "b.htm?x=1/2", "www.example.org"},
        {"http://www.example.org:8080/dir/", "", "www.example.org:8080"},
        {"http://www.example.org", "", "www.example.org"},
        {"http://www.example.org:80/x.gif", "x.gif", "www.example.org"},
        {"https://secure.example.org:443/y", "y", "secure.example.org"},
        {"https://secure.example.org:80/y", "y", "secure.example.org:80"},
    };
    for (const Case& c : cases) {
        Events events;
        auto http = transfer({.url = c.url}, events);
        EXPECT_EQ(http->documentName(), c.documentName) << c.url;
        EXPECT_EQ(http->hostName(), c.hostName) << c.url;
    }
}

}  // namespace
}  // namespace pagoro
