#pragma once
// An HTTP/1.0 and 1.1 server on 127.0.0.1 for transfer tests. It runs on the test's Qt event loop
// (the test spins the loop while it waits), answers from routes the test sets, misbehaves on
// request and records every request it receives. Each connection carries one request and is
// closed by the server after its answer ("Connection: close"), unless keep-alive is switched on:
// then an HTTP/1.1 request answered normally leaves its connection open for the next one. A request body is read by its
// Content-Length (chunked uploads are not understood); "Expect: 100-continue" is answered.

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace pagoro::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// How an answer goes on the wire. faultBytes gives the fault its size.
enum class HttpFault {
    Normal,           // head, body with its Content-Length, then a clean close
    Slow,             // head at once, then the body in chunks of chunkSize bytes, one every chunkDelayMs
    Truncated,        // Content-Length of the whole body, only its first faultBytes sent, then a clean close
    ConnectionReset,  // head and the first faultBytes of the body (0: none), then a reset (RST)
    WrongLength,      // Content-Length announces faultBytes, the whole body is sent, then a clean close
    NoContentLength,  // no Content-Length: the close ends the body
    Hang,             // the request is read and recorded but never answered; the connection stays open
};

struct HttpResponse {
    int status = 200;
    std::string reason = "OK";
    HeaderList
        headers;  // sent in this order, then Content-Length (unless given here) and "Connection: close"
    std::string body;
    HttpFault fault = HttpFault::Normal;
    std::size_t faultBytes = 0;
    std::size_t chunkSize = 100;
    int chunkDelayMs = 50;
    // False: no Content-Length is added, whatever the fault (headers may still name one or two).
    // With a body written in chunked form by the test and "Transfer-Encoding: chunked" among the
    // headers, this sends every framing fault: a cut chunk, a missing last chunk, a chunk longer
    // than its size line.
    bool sendLength = true;

    // Route rules, applied in this order; their 401 and 304 go out without the fault. A HEAD
    // request gets the head of the answer only.
    std::optional<std::pair<std::string, std::string>> login;  // user and password of basic
                                                               // authorization; else 401
    // "name=value" that the request's Cookie line must hold; else 403 (a page that needs a login
    // or a session).
    std::string needsCookie;
    bool notModifiedWhenAsked = false;  // 304 when the request carries If-Modified-Since
    // Validators of the answer, sent as ETag and Last-Modified. A request whose If-None-Match
    // names the tag gets 304 (If-Modified-Since is then not looked at, as servers do), one without
    // If-None-Match whose If-Modified-Since is the date gets 304. So a changed answer (another tag
    // or date set by the test) is sent whole.
    std::string entityTag;
    std::string lastModified;
    bool ranges = false;  // a single "Range: bytes=a-b", "a-" or "-n" gives 206 (416 past the end),
                          // unless an If-Range names another ETag or Last-Modified than these headers
    // The fault goes with the route's first faultTimes answers only (0: with every one), so that
    // a retry finds the server mended.
    int faultTimes = 0;

    // A body of generatedLength bytes made piece by piece as the connection takes them, never held
    // whole (for very large answers): generate(offset, out, count) fills each piece. When set,
    // body, the fault and ranges are not used.
    std::size_t generatedLength = 0;
    std::function<void(std::size_t offset, char* out, std::size_t count)> generate;

    static HttpResponse ok(std::string body, std::string contentType = "text/html");
    // 301 or 302 with a Location header; chains and loops are just several routes.
    static HttpResponse redirect(int status, std::string location);
    // The body compressed as gzip with "Content-Encoding: gzip".
    static HttpResponse gzipped(std::string_view plainBody, std::string contentType = "text/html");
    static HttpResponse generated(std::size_t length,
                                  std::function<void(std::size_t offset, char* out, std::size_t count)> generate,
                                  std::string contentType = "application/octet-stream");
};

struct ReceivedRequest {
    std::string head;         // the request line and header lines exactly as received, blank line included
    std::string requestLine;  // "GET /path HTTP/1.0"
    std::string method;
    std::string target;   // as sent: a path (with query) or a full URL when used as a proxy
    std::string version;  // "HTTP/1.0"
    HeaderList headers;   // in the order received; values without the blanks around them
    std::string body;
    int connection = 0;   // which connection carried it: 1 for the server's first, and so on
    // When it was complete (steady clock, ms) and how many answers of other requests were still
    // being sent then: the overlap of a client's transfers to this server.
    std::int64_t arrivedMs = 0;
    int alongside = 0;
    // The answer's status and the size of the body it meant to send (all of it, or the range).
    int answerStatus = 0;
    std::size_t answerBodyBytes = 0;

    // The value of the first header of that name (ignoring case).
    std::optional<std::string> header(std::string_view name) const;
};

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Listens on 127.0.0.1 on a free port.
    bool start();
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path ("/" added in front when missing).
    std::string url(std::string_view path) const;

    // Answers requests for path. A route with a query ("/find?a=1") matches only that query;
    // one without matches the path with any query. Unknown paths give 404.
    void serve(const std::string& path, HttpResponse response);

    // Keeps HTTP/1.1 connections open after a normal answer ("Connection: keep-alive").
    void setKeepAlive(bool on) { m_keepAlive = on; }

    const std::vector<ReceivedRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until count requests have been received in all; false on time-out.
    bool waitForRequests(std::size_t count, int timeoutMs = 5000);

private:
    struct Connection {
        std::string input;
        std::optional<ReceivedRequest> request;  // once its head is complete
        std::size_t bodyLength = 0;
        bool answered = false;
        bool answering = false;  // its answer is still being sent
        int number = 0;
    };

    void accept();
    void receive(QTcpSocket* socket);
    HttpResponse responseFor(const ReceivedRequest& request);
    // True when the connection stays open for another request; the answer's status and size go
    // to the recorded request at index.
    bool answer(QTcpSocket* socket, const ReceivedRequest& request, std::size_t index);

    std::map<std::string, HttpResponse> m_routes;
    std::map<std::string, int> m_faultsGiven;  // per route, for faultTimes
    std::vector<ReceivedRequest> m_requests;
    std::map<QTcpSocket*, Connection> m_connections;
    bool m_keepAlive = false;
    int m_connectionCount = 0;
    int m_answering = 0;
    quint16 m_port = 0;
    std::unique_ptr<QTcpServer> m_server;  // last: its sockets go before the state they use
};

}  // namespace pagoro::test
