/*
 * Plays an HTTP server on the test's own event loop, driven by socket signals. Each accepted
 * socket gets a record in which incoming bytes gather until a request is complete; the request is
 * then recorded, matched to a route whose rules may replace or alter the answer, and written out
 * in the way the answer's fault asks for. Slow and generated bodies and delayed resets go on from
 * timers or write signals after the handler has returned. A count of unfinished answers goes up
 * with each request and down when its connection is reused or its socket destroyed.
 */
#include "support/TestHttpServer.h"

#include <sys/socket.h>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <memory>

#include "support/EventLoop.h"
#include "support/Gzip.h"

namespace pagoro::test {

namespace {

// The four-iterator form of std::equal returns false for different lengths instead of reading past
// the shorter text. The casts are needed because tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks only must leave here, as substr would throw on npos.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Takes the text only as a whole: "", "12x", "-1" and a value too large for size_t give nullopt.
// Content-Length and byte ranges both rely on this.
std::optional<std::size_t> number(std::string_view digits) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Where the head of a request ends (after its blank line); npos while it is incomplete.
std::size_t headEnd(const std::string& input) {
    const auto crlf = input.find("\r\n\r\n");
    const auto lf = input.find("\n\n");
    // npos is the largest size_t, so min picks whichever blank line was found, or the earlier of
    // two. The 4 or 2 is added only to a real position, since npos + 4 would wrap round to 3.
    return std::min(crlf == std::string::npos ? crlf : crlf + 4, lf == std::string::npos ? lf : lf + 2);
}

// A request whose request line is not "METHOD TARGET VERSION" keeps an empty method.
ReceivedRequest parseHead(std::string head) {
    ReceivedRequest request;
    request.head = std::move(head);
    // The views below point into request.head, so it must stay unchanged while the loop runs; the
    // fields get copies.
    std::string_view rest = request.head;
    bool first = true;
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            first = false;
            request.requestLine = line;
            const auto space1 = line.find(' ');
            const auto space2 = space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
            // Exactly two spaces are required. "GET /a b HTTP/1.1" has three and leaves the method
            // empty, which responseFor() answers with 400.
            if (space2 != std::string_view::npos && line.find(' ', space2 + 1) == std::string_view::npos) {
                request.method = line.substr(0, space1);
                request.target = line.substr(space1 + 1, space2 - space1 - 1);
                request.version = line.substr(space2 + 1);
            }
            continue;
        }
        const auto colon = line.find(':');
        // The blank line that ends the head is skipped here too.
        if (colon == std::string_view::npos) continue;
        request.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    return request;
}

HttpResponse plainAnswer(int status, std::string reason) {
    // The body is built from reason before reason is moved away below. For 404 it reads "404 Not
    // Found\n".
    HttpResponse response = HttpResponse::ok(std::to_string(status) + " " + reason + "\n", "text/plain");
    response.status = status;
    response.reason = std::move(reason);
    return response;
}

// Turns the answer into a 206 (or 416) for a single byte range; other forms are ignored,
// as a server may do, and the whole body goes out.
void applyRange(HttpResponse& response, std::string_view range) {
    constexpr std::string_view unit = "bytes=";
    // The size is checked first, so a shorter value is not taken for a prefix; "Bytes=" is
    // accepted as well.
    if (range.size() < unit.size() || !equalsIgnoringCase(range.substr(0, unit.size()), unit)) return;
    const std::string_view byteRange = trimmed(range.substr(unit.size()));
    const auto dash = byteRange.find('-');
    if (dash == std::string_view::npos || byteRange.find(',') != std::string_view::npos) return;
    const std::string_view from = byteRange.substr(0, dash);
    const std::string_view to = byteRange.substr(dash + 1);
    const std::size_t size = response.body.size();
    std::size_t first = 0;
    // Guards an empty body, where size - 1 would wrap round to the largest size_t.
    std::size_t last = size == 0 ? 0 : size - 1;
    bool satisfiable = size > 0;
    if (from.empty()) {  // the last n bytes
        const auto count = number(to);
        if (!count) return;
        // For a body of 1000 bytes, "-200" gives first 800 and last 999. A count of the body's
        // size or more gives the whole body, still as a 206, while "-0" asks for nothing and ends
        // as 416.
        first = *count >= size ? 0 : size - *count;
        satisfiable = satisfiable && *count > 0;
    } else {
        const auto start = number(from);
        const auto end = to.empty() ? std::optional<std::size_t>(last) : number(to);
        // A malformed or reversed range such as "5-2" is ignored and the whole body goes out. The
        // order is checked only for an end the client named: "1000-" on 1000 bytes has the default
        // end 999 and must reach the 416 below.
        if (!start || !end || (!to.empty() && *end < *start)) return;
        first = *start;
        // An end past the body is cut back: "900-2000" on 1000 bytes sends 900 to 999, announced
        // as "bytes 900-999/1000".
        last = std::min(*end, last);
        satisfiable = satisfiable && first < size;
    }
    const std::string total = "/" + std::to_string(size);
    if (!satisfiable) {
        response.status = 416;
        response.reason = "Range Not Satisfiable";
        response.headers.emplace_back("Content-Range", "bytes *" + total);
        response.body.clear();
        // The refusal goes out plainly, without the route's fault.
        response.fault = HttpFault::Normal;
        return;
    }
    response.status = 206;
    response.reason = "Partial Content";
    response.headers.emplace_back("Content-Range",
                                  "bytes " + std::to_string(first) + "-" + std::to_string(last) + total);
    // The fault stays set, so its faultBytes now count from the start of the range and not of the
    // whole body.
    response.body = response.body.substr(first, last - first + 1);
}

// An If-Range that names the answer's ETag or Last-Modified (or none at all) lets a range be sent.
bool stillTheSame(const HttpResponse& response, const std::optional<std::string>& ifRange) {
    if (!ifRange) return true;
    // The comparison is exact and looks at the headers, so the route's validators must have been
    // added to them before this is called.
    for (const auto& [name, value] : response.headers)
        if ((equalsIgnoringCase(name, "ETag") || equalsIgnoringCase(name, "Last-Modified")) && value == *ifRange)
            return true;
    return false;
}

void write(QTcpSocket* socket, std::string_view data) {
    if (!data.empty()) socket->write(data.data(), static_cast<qint64>(data.size()));
}

// A zero linger time makes the close send RST instead of FIN.
void resetConnection(QTcpSocket* socket) {
    const linger hard{1, 0};
    setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    // abort() closes the descriptor, so the linger option has to be in place by now.
    socket->abort();
}

// Resets once everything written has left for the client, and a moment later, so that the
// client has read it before the reset arrives.
void resetWhenSent(QTcpSocket* socket) {
    // Being the socket's child, the timer cannot outlive it.
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
        } else if (socket->bytesToWrite() == 0) {
            timer->stop();
            resetConnection(socket);
        }
    });
    timer->start(20);
}

void sendSlowly(QTcpSocket* socket, std::string body, std::size_t chunkSize, int delayMs) {
    auto* timer = new QTimer(socket);
    // A chunk of zero bytes would never shrink the rest, and the timer would run for as long as
    // the client stayed.
    chunkSize = std::max<std::size_t>(chunkSize, 1);
    QObject::connect(timer, &QTimer::timeout, socket,
                     [socket, timer, rest = std::move(body), chunkSize]() mutable {
                         if (socket->state() != QAbstractSocket::ConnectedState) {  // the client went away
                             timer->stop();
                             return;
                         }
                         // With 250 bytes and chunks of 100, three ticks send 100, 100 and 50, and
                         // the third one also closes. The first chunk leaves one delay after the
                         // head; an empty body just closes on the first tick.
                         const std::size_t count = std::min(chunkSize, rest.size());
                         write(socket, std::string_view(rest).substr(0, count));
                         rest.erase(0, count);
                         if (rest.empty()) {
                             timer->stop();
                             socket->disconnectFromHost();
                         }
                     });
    timer->start(delayMs);
}

// Keeps about a megabyte queued on the socket, refilled as it drains, then closes.
void sendGenerated(QTcpSocket* socket, std::size_t length,
                   std::function<void(std::size_t, char*, std::size_t)> generate) {
    static constexpr std::size_t pieceSize = 256 * 1024;
    static constexpr qint64 queued = 1024 * 1024;
    struct State {
        std::size_t sent = 0;
        std::string piece;
        QMetaObject::Connection drained;
    };
    // Shared, because the connection below holds its own copy of pump: both copies must see the
    // same progress, and the handle in drained is assigned only after that copy was made.
    auto state = std::make_shared<State>();
    auto pump = [socket, length, generate = std::move(generate), state] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            QObject::disconnect(state->drained);
            return;
        }
        // The limit is tested before each piece, so the queue can exceed one megabyte by less than
        // one piece, however long the body is.
        while (state->sent < length && socket->bytesToWrite() < queued) {
            const std::size_t count = std::min(pieceSize, length - state->sent);
            state->piece.resize(count);
            generate(state->sent, state->piece.data(), count);
            write(socket, state->piece);
            state->sent += count;
        }
        if (state->sent == length) {
            // Cut before closing: the queued rest still produces bytesWritten signals while it
            // drains, and pump has no more to do for them.
            QObject::disconnect(state->drained);
            socket->disconnectFromHost();
        }
    };
    state->drained = QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    // The first call is made by hand, after drained is set. A short body is finished within this
    // call and needs the handle to disconnect; a length of zero closes right away.
    pump();
}

}  // namespace

HttpResponse HttpResponse::generated(std::size_t length,
                                     std::function<void(std::size_t offset, char* out, std::size_t count)> generate,
                                     std::string contentType) {
    // The body stays empty; answer() takes the length from generatedLength and the bytes from
    // generate.
    HttpResponse response = ok(std::string(), std::move(contentType));
    response.generatedLength = length;
    response.generate = std::move(generate);
    return response;
}

HttpResponse HttpResponse::ok(std::string body, std::string contentType) {
    HttpResponse response;
    response.headers.emplace_back("Content-Type", std::move(contentType));
    response.body = std::move(body);
    return response;
}

HttpResponse HttpResponse::redirect(int status, std::string location) {
    HttpResponse response = ok("<html><body>moved</body></html>");
    response.status = status;
    // A status other than 301 gets the reason "Found", whatever its number.
    response.reason = status == 301 ? "Moved Permanently" : "Found";
    response.headers.emplace_back("Location", std::move(location));
    return response;
}

HttpResponse HttpResponse::gzipped(std::string_view plainBody, std::string contentType) {
    // What is stored is the compressed form, so Content-Length, byte ranges and faultBytes count
    // compressed bytes.
    HttpResponse response = ok(gzip(plainBody), std::move(contentType));
    response.headers.emplace_back("Content-Encoding", "gzip");
    return response;
}

std::optional<std::string> ReceivedRequest::header(std::string_view name) const {
    for (const auto& [headerName, value] : headers)
        if (equalsIgnoringCase(headerName, name)) return value;
    return std::nullopt;
}

TestHttpServer::TestHttpServer() {
    ensureCoreApplication();
    m_server = std::make_unique<QTcpServer>();
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] { accept(); });
}

TestHttpServer::~TestHttpServer() {
    // The sockets are the server's children; cut them off from this object before they go.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
    m_server.reset();
}

bool TestHttpServer::start() {
    // Port 0 lets the system choose a free one; the number is known only once listening has
    // succeeded.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) return false;
    m_port = m_server->serverPort();
    return true;
}

std::string TestHttpServer::url(std::string_view path) const {
    std::string result = "http://127.0.0.1:" + std::to_string(m_port);
    if (path.empty() || path.front() != '/') result += '/';
    return result.append(path);
}

void TestHttpServer::serve(const std::string& path, HttpResponse response) {
    // Replaces an earlier answer for the path, but the path's count in m_faultsGiven goes on from
    // where it was.
    m_routes[path] = std::move(response);
}

bool TestHttpServer::waitForRequests(std::size_t count, int timeoutMs) {
    // The count includes requests that are already recorded, so after clearRequests() it starts
    // from zero again.
    return spinUntil([&] { return m_requests.size() >= count; }, timeoutMs);
}

void TestHttpServer::accept() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_connections[socket].number = ++m_connectionCount;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { receive(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The pointer serves only as a key here, as the socket is already being destroyed. For an
        // answer that ends in a close, this is where m_answering goes down again.
        QObject::connect(socket, &QObject::destroyed, m_server.get(), [this, socket] {
            if (const auto found = m_connections.find(socket); found != m_connections.end()) {
                if (found->second.answering) --m_answering;
                m_connections.erase(found);
            }
        });
        // Bytes may have arrived before readyRead was connected, and no signal would announce them
        // again.
        receive(socket);
    }
}

// Collects the request across any number of reads: the head up to its blank line, then
// Content-Length bytes of body.
void TestHttpServer::receive(QTcpSocket* socket) {
    Connection& connection = m_connections[socket];
    const QByteArray data = socket->readAll();
    // The read above still empties the socket. Once a request is being answered on a connection
    // that will close, whatever else the client sends is dropped.
    if (connection.answered) return;
    connection.input.append(data.constData(), static_cast<std::size_t>(data.size()));
    if (!connection.request) {
        const std::size_t end = headEnd(connection.input);
        if (end == std::string::npos) return;
        connection.request = parseHead(connection.input.substr(0, end));
        // From here on, input starts with the body, and later reads skip the head parsing.
        connection.input.erase(0, end);
        // A missing or unreadable Content-Length counts as no body.
        connection.bodyLength =
            number(connection.request->header("Content-Length").value_or("0")).value_or(0);
        const auto expect = connection.request->header("Expect");
        // The client holds its body back until it sees the interim answer; when the body has
        // already come in full, there is nothing to wait for.
        if (expect && equalsIgnoringCase(*expect, "100-continue") &&
            connection.input.size() < connection.bodyLength)
            write(socket, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    if (connection.input.size() < connection.bodyLength) return;
    // Input may hold more than the body: the beginning of a next request sent early.
    connection.request->body = connection.input.substr(0, connection.bodyLength);
    connection.request->connection = connection.number;
    connection.answered = true;
    connection.request->arrivedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count();
    // Taken before the count goes up, so a request does not count itself.
    connection.request->alongside = m_answering;
    ++m_answering;
    connection.answering = true;
    m_requests.push_back(*connection.request);
    // answer() works on a copy of its own, which changes to m_requests or to the connection's
    // record cannot touch. For the same reason it gets an index into m_requests and not a
    // reference.
    const ReceivedRequest request = *connection.request;
    // When the connection is to close or hangs, its record stays marked as answered and answering
    // until the socket is destroyed.
    if (!answer(socket, request, m_requests.size() - 1)) return;
    // Kept open: what came after this request's body is the start of the next one.
    Connection& kept = m_connections[socket];
    --m_answering;
    kept.answering = false;
    kept.input.erase(0, kept.bodyLength);
    kept.request.reset();
    kept.bodyLength = 0;
    kept.answered = false;
    // A request that is already here in part or in full brings no further readyRead, so it is
    // handled now. With a body of 5 bytes, "helloGET /" has left "GET /" to go on with.
    if (!kept.input.empty()) receive(socket);
}

HttpResponse TestHttpServer::responseFor(const ReceivedRequest& request) {
    if (request.method.empty()) return plainAnswer(400, "Bad Request");
    // A proxy request names the whole URL; the route is its path.
    std::string_view path = request.target;
    if (const auto scheme = path.find("://"); scheme != std::string_view::npos && path.front() != '/') {
        const auto slash = path.find('/', scheme + 3);
        path = slash == std::string_view::npos ? "/" : path.substr(slash);
    }
    // The exact target goes first, so a route with a query wins over the one for the bare path.
    auto route = m_routes.find(std::string(path));
    if (route == m_routes.end()) route = m_routes.find(std::string(path.substr(0, path.find('?'))));
    if (route == m_routes.end()) return plainAnswer(404, "Not Found");

    // A copy, so that the changes below do not build up in the stored route.
    HttpResponse response = route->second;
    // The old count is compared: with faultTimes 2 the first two requests see 0 and 1 and keep the
    // fault, the third sees 2 and gets a normal answer. Counting comes before the rules below, so
    // a request answered with 401 or 304 uses up one of them.
    if (response.faultTimes > 0 && m_faultsGiven[route->first]++ >= response.faultTimes)
        response.fault = HttpFault::Normal;
    if (response.login) {
        const std::string credentials = response.login->first + ":" + response.login->second;
        const std::string expected =
            "Basic " + QByteArray::fromStdString(credentials).toBase64().toStdString();
        // A missing header compares unequal to the expected text and is refused as well.
        if (request.header("Authorization") != expected) {
            HttpResponse denied = plainAnswer(401, "Unauthorized");
            denied.headers.emplace_back("WWW-Authenticate", "Basic realm=\"pagoro-test\"");
            return denied;
        }
    }
    if (!response.needsCookie.empty()) {
        // Cookie: a=1; b=2 -- the pair must be one of the line's entries.
        const std::string line = "; " + request.header("Cookie").value_or("") + ";";
        if (line.find("; " + response.needsCookie + ";") == std::string::npos) return plainAnswer(403, "Forbidden");
    }
    // The validators must be among the headers before the range step, which compares If-Range with
    // them.
    if (!response.entityTag.empty()) response.headers.emplace_back("ETag", response.entityTag);
    if (!response.lastModified.empty()) response.headers.emplace_back("Last-Modified", response.lastModified);
    const auto noneMatch = request.header("If-None-Match");
    // The header must equal the tag exactly; a list of tags or "*" does not match.
    const bool tagMatches = !response.entityTag.empty() && noneMatch && *noneMatch == response.entityTag;
    const bool dateMatches = !response.lastModified.empty() && !noneMatch &&
                             request.header("If-Modified-Since") == response.lastModified;
    if (tagMatches || dateMatches) {
        // Built afresh, so neither the route's body and headers nor its fault go along.
        HttpResponse notModified;
        notModified.status = 304;
        notModified.reason = "Not Modified";
        if (!response.entityTag.empty()) notModified.headers.emplace_back("ETag", response.entityTag);
        return notModified;
    }
    if (response.notModifiedWhenAsked && request.header("If-Modified-Since")) {
        HttpResponse notModified;
        notModified.status = 304;
        notModified.reason = "Not Modified";
        return notModified;
    }
    if (response.ranges && !response.generate)
        if (const auto range = request.header("Range"); range && stillTheSame(response, request.header("If-Range")))
            applyRange(response, *range);
    return response;
}

bool TestHttpServer::answer(QTcpSocket* socket, const ReceivedRequest& request, std::size_t index) {
    const HttpResponse response = responseFor(request);
    m_requests[index].answerStatus = response.status;
    // This is the size meant to be sent: a fault that cuts the body short does not lower it, and a
    // HEAD request records it too.
    m_requests[index].answerBodyBytes = response.generate ? response.generatedLength : response.body.size();
    if (response.fault == HttpFault::Hang && !response.generate) return false;

    const bool bodyless =
        response.status == 204 || response.status == 304 || (response.status >= 100 && response.status < 200);
    // A HEAD answer still announces the body's length below, whereas a 1xx, 204 or 304 answer gets
    // no length added at all.
    const bool withoutBody = bodyless || request.method == "HEAD";
    const std::string_view body = withoutBody ? std::string_view() : std::string_view(response.body);
    std::string head = (request.version == "HTTP/1.0" ? "HTTP/1.0 " : "HTTP/1.1 ") +
                       std::to_string(response.status) + " " + response.reason + "\r\n";
    bool ownLength = false;
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
        ownLength = ownLength || equalsIgnoringCase(name, "Content-Length");
    }
    if (!ownLength && !bodyless && response.fault != HttpFault::NoContentLength && response.sendLength) {
        // A truncated answer announces its whole body, which is how the client can notice the
        // loss. For WrongLength, faultBytes 1500 with a body of 1000 bytes announces 1500.
        const std::size_t announced = response.generate                        ? response.generatedLength
                                      : response.fault == HttpFault::WrongLength ? response.faultBytes
                                                                                 : response.body.size();
        head += "Content-Length: " + std::to_string(announced) + "\r\n";
    }
    const auto connectionHeader = request.header("Connection");
    // Faults and generated bodies end with a close or hang, so only a normal answer can leave the
    // connection ready for the next request.
    const bool keep = m_keepAlive && request.version == "HTTP/1.1" && response.fault == HttpFault::Normal &&
                      !response.generate && !(connectionHeader && equalsIgnoringCase(*connectionHeader, "close"));
    head += keep ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    write(socket, head);
    if (keep) {
        write(socket, body);
        return true;
    }

    // Comes before the switch, so a generated body goes out whole whatever fault is set.
    if (response.generate && !withoutBody) {
        sendGenerated(socket, response.generatedLength, response.generate);
        return false;
    }
    // A faultBytes beyond the end of the body stands for the whole of it.
    const std::string_view part = body.substr(0, std::min(response.faultBytes, body.size()));
    switch (response.fault) {
        case HttpFault::Slow:
            sendSlowly(socket, std::string(body), response.chunkSize, response.chunkDelayMs);
            return false;
        case HttpFault::ConnectionReset:
            write(socket, part);
            // A reset at this point could discard what is still queued, so it waits until the
            // socket has passed everything on.
            resetWhenSent(socket);
            return false;
        case HttpFault::Truncated:
            write(socket, part);
            break;
        default:
            // WrongLength and NoContentLength also end up here: they differ from a normal answer
            // only in the head already written.
            write(socket, body);
            break;
    }
    socket->disconnectFromHost();  // after everything written has gone out
    return false;
}

}  // namespace pagoro::test
