#include "render/DevToolsClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <memory>

#include "text/StringHelpers.h"

namespace pagoro {

namespace {

// The list of pages is short; an answer above this is no list.
constexpr qint64 MaxListBytes = 4 << 20;
// The largest document taken from the browser.
constexpr qint64 MaxDocumentBytes = 512ll << 20;

// One HTTP request to the endpoint, waited for on a local loop; the body of a 200 answer.
std::optional<QByteArray> request(const QUrl& url, const QByteArray& verb, int timeoutMs) {
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, verb));
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);  // a coarse timer may end a wait up to 5 % early
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > MaxListBytes) reply->abort();
    });
    limit.start(timeoutMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!reply->isFinished()) {
        reply->abort();
        return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return std::nullopt;
    return reply->readAll();
}

// A page's WebSocket with its commands answered one at a time.
class PageSocket {
public:
    PageSocket() {
        m_socket.setProxy(QNetworkProxy::NoProxy);
        m_socket.setMaxAllowedIncomingMessageSize(static_cast<quint64>(MaxDocumentBytes));
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_loop, [this](const QString& message) {
            const QJsonObject answer = QJsonDocument::fromJson(message.toUtf8()).object();
            if (answer.value("id").toInt(-1) != m_waitingFor) return;  // an event, or an old answer
            m_answer = answer;
            m_loop.quit();
        });
        // Connected, closed or failed: the waiting caller looks again.
        QObject::connect(&m_socket, &QWebSocket::stateChanged, &m_loop, [this](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState) m_loop.quit();
        });
        m_limit.setSingleShot(true);
        m_limit.setTimerType(Qt::PreciseTimer);  // the waits are the browser's time, not less
        QObject::connect(&m_limit, &QTimer::timeout, &m_loop, [this] {
            m_timedOut = true;
            m_loop.quit();
        });
    }
    ~PageSocket() { m_socket.abort(); }

    bool open(const QUrl& url) {
        m_socket.open(url);
        wait();
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }

    // The answer to the command; nothing when the time ran out or the connection closed.
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& parameters) {
        m_answer.reset();
        m_waitingFor = ++m_lastId;
        const QJsonObject command{{"id", m_waitingFor}, {"method", method}, {"params", parameters}};
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
        while (!m_answer && !m_timedOut && m_socket.state() == QAbstractSocket::ConnectedState) wait();
        return m_answer;
    }

    void setDeadline(int ms) {
        m_timedOut = false;
        m_limit.start(ms);
    }
    bool timedOut() const { return m_timedOut; }

private:
    void wait() {
        if (!m_timedOut) m_loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    QWebSocket m_socket;
    QEventLoop m_loop;
    QTimer m_limit;
    bool m_timedOut = false;
    int m_lastId = 0;
    int m_waitingFor = -1;
    std::optional<QJsonObject> m_answer;
};

std::string errorOf(const QJsonObject& answer) {
    const QJsonObject error = answer.value("error").toObject();
    return QString("%1 %2").arg(error.value("code").toInt()).arg(error.value("message").toString()).toStdString();
}

}  // namespace

std::optional<DebugAddress> loopbackDebugAddress(std::string_view setting) {
    const QString text = QString::fromStdString(trim(setting));
    QString host;
    QString port;
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf("]:");
        if (close < 0) return std::nullopt;
        host = text.mid(1, close - 1);
        port = text.mid(close + 2);
    } else {
        const qsizetype colon = text.lastIndexOf(':');
        if (colon < 0 || text.indexOf(':') != colon) return std::nullopt;
        host = text.left(colon);
        port = text.mid(colon + 1);
    }
    bool number = false;
    const uint value = port.toUInt(&number);
    if (!number || value == 0 || value > 65535 || port.startsWith('+')) return std::nullopt;
    // The name is not looked up: a hosts file could send it elsewhere.
    if (host.compare("localhost", Qt::CaseInsensitive) == 0) host = QStringLiteral("127.0.0.1");
    const QHostAddress address(host);
    if (address.isNull() || !address.isLoopback()) return std::nullopt;
    return DebugAddress{address.toString(), static_cast<quint16>(value)};
}

QString DevToolsClient::httpBase() const {
    const QHostAddress address(m_address.host);
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + m_address.host + "]"
                                                                               : m_address.host;
    return host + ":" + QString::number(m_address.port);
}

std::optional<std::vector<DevToolsTarget>> DevToolsClient::pages(int timeoutMs) const {
    const auto body = request(QUrl("http://" + httpBase() + "/json/list"), "GET", timeoutMs);
    if (!body) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*body);
    if (!document.isArray()) return std::nullopt;
    std::vector<DevToolsTarget> pages;
    for (const QJsonValue& item : document.array()) {
        const QJsonObject target = item.toObject();
        if (target.value("type").toString() != "page") continue;
        // Only the path of the page's socket is taken: the host stays the one asked.
        const QUrl socket(target.value("webSocketDebuggerUrl").toString());
        pages.push_back(DevToolsTarget{target.value("id").toString().toStdString(), "page",
                                       target.value("url").toString().toStdString(),
                                       target.value("title").toString().toStdString(),
                                       socket.path(QUrl::FullyEncoded).toStdString()});
    }
    return pages;
}

std::optional<DevToolsTarget> DevToolsClient::frontPage(int timeoutMs) const {
    const auto all = pages(timeoutMs);
    if (!all) return std::nullopt;
    for (const DevToolsTarget& page : *all) {
        if (startsWithNoCase(page.url, "devtools:") || startsWithNoCase(page.url, "chrome-extension:")) continue;
        return page;
    }
    return std::nullopt;
}

bool DevToolsClient::openInNewTab(const std::string& url, int timeoutMs) const {
    // The endpoint takes the whole query, unescaped, as the address.
    const QByteArray escaped = QUrl::toPercentEncoding(QString::fromStdString(url));
    const QUrl created("http://" + httpBase() + "/json/new?" + QString::fromLatin1(escaped), QUrl::StrictMode);
    const auto body = request(created, "PUT", timeoutMs);
    if (!body) return false;
    const QString id = QJsonDocument::fromJson(*body).object().value("id").toString();
    if (id.isEmpty()) return false;
    request(QUrl("http://" + httpBase() + "/json/activate/" + QUrl::toPercentEncoding(id)), "GET", timeoutMs);
    return true;
}

DocumentAnswer DevToolsClient::document(const DevToolsTarget& page, int firstAnswerMs, int wholeMs) const {
    DocumentAnswer answer;
    if (!page.webSocketPath.starts_with("/devtools/")) return answer;
    PageSocket socket;
    socket.setDeadline(firstAnswerMs);
    if (!socket.open(QUrl("ws://" + httpBase() + QString::fromStdString(page.webSocketPath)))) {
        if (socket.timedOut()) answer.result = DocumentAnswer::Result::TimedOut;
        return answer;
    }
    const auto root = socket.call("DOM.getDocument", QJsonObject{{"depth", 0}});
    if (!root) {
        answer.result = socket.timedOut() ? DocumentAnswer::Result::TimedOut : DocumentAnswer::Result::NoConnection;
        return answer;
    }
    if (root->contains("error")) {
        answer.result = DocumentAnswer::Result::Refused;
        answer.error = errorOf(*root);
        return answer;
    }
    const int nodeId = root->value("result").toObject().value("root").toObject().value("nodeId").toInt();
    socket.setDeadline(wholeMs);
    const auto markup = socket.call("DOM.getOuterHTML", QJsonObject{{"nodeId", nodeId}});
    if (!markup) {
        answer.result = socket.timedOut() ? DocumentAnswer::Result::TimedOut : DocumentAnswer::Result::NoConnection;
        return answer;
    }
    if (markup->contains("error")) {
        answer.result = DocumentAnswer::Result::Refused;
        answer.error = errorOf(*markup);
        return answer;
    }
    answer.result = DocumentAnswer::Result::Saved;
    answer.html = markup->value("result").toObject().value("outerHTML").toString().toStdString();
    return answer;
}

std::vector<BrowserCookie> DevToolsClient::cookies(const DevToolsTarget& page, const std::string& url,
                                                   int timeoutMs) const {
    std::vector<BrowserCookie> cookies;
    if (!page.webSocketPath.starts_with("/devtools/")) return cookies;
    PageSocket socket;
    socket.setDeadline(timeoutMs);
    if (!socket.open(QUrl("ws://" + httpBase() + QString::fromStdString(page.webSocketPath)))) return cookies;
    const auto answer =
        socket.call("Network.getCookies", QJsonObject{{"urls", QJsonArray{QString::fromStdString(url)}}});
    if (!answer) return cookies;
    for (const QJsonValue& entry : answer->value("result").toObject().value("cookies").toArray()) {
        const QJsonObject found = entry.toObject();
        BrowserCookie cookie;
        cookie.name = found.value("name").toString().toStdString();
        cookie.value = found.value("value").toString().toStdString();
        cookie.domain = found.value("domain").toString().toStdString();
        cookie.path = found.value("path").toString("/").toStdString();
        cookie.secure = found.value("secure").toBool();
        cookie.httpOnly = found.value("httpOnly").toBool();
        // A session cookie has none (-1, and "session" true).
        const double expires = found.value("expires").toDouble(-1);
        cookie.expires = found.value("session").toBool() || expires <= 0 ? 0 : static_cast<std::int64_t>(expires);
        if (!cookie.name.empty() && !cookie.domain.empty()) cookies.push_back(std::move(cookie));
    }
    return cookies;
}

}  // namespace pagoro
