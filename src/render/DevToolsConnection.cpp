#include "render/DevToolsConnection.h"

#include <QJsonDocument>
#include <QNetworkProxy>
#include <QUrl>

namespace pagoro {

DevToolsConnection::DevToolsConnection() {
    // The endpoint is on this machine: no proxy of the environment may stand between.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    // Drawn documents can be large.
    m_socket.setMaxAllowedIncomingMessageSize(512LL * 1024 * 1024);
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        m_open = true;
        if (auto opened = std::exchange(m_opened, nullptr)) opened(true);
    });
    connect(&m_socket, &QWebSocket::disconnected, this, [this] { closed(); });
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
        if (!m_open)
            if (auto opened = std::exchange(m_opened, nullptr)) opened(false);
    });
    connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) { received(text); });
}

DevToolsConnection::~DevToolsConnection() {
    m_handlers.clear();
    m_waiting.clear();
    m_socket.disconnect(this);
    m_socket.abort();
}

void DevToolsConnection::open(quint16 port, const QString& path, std::function<void(bool)> opened) {
    open(QStringLiteral("127.0.0.1"), port, path, std::move(opened));
}

void DevToolsConnection::open(const QString& host, quint16 port, const QString& path, std::function<void(bool)> opened) {
    m_opened = std::move(opened);
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(path);
    m_socket.open(url);
}

void DevToolsConnection::send(const QString& method, const QJsonObject& params, const QString& session,
                              Answer answer) {
    if (!m_open) {
        if (answer) answer({}, QStringLiteral("no connection"));
        return;
    }
    const int id = m_nextId++;
    QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method},
                        {QStringLiteral("params"), params}};
    if (!session.isEmpty()) message.insert(QStringLiteral("sessionId"), session);
    if (answer) m_waiting.emplace(id, std::move(answer));
    m_unanswered.insert(id);
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void DevToolsConnection::received(const QString& text) {
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.contains(QStringLiteral("id"))) {
        m_unanswered.erase(message.value(QStringLiteral("id")).toInt());
        const auto waiting = m_waiting.find(message.value(QStringLiteral("id")).toInt());
        if (waiting == m_waiting.end()) return;
        Answer answer = std::move(waiting->second);
        m_waiting.erase(waiting);
        const QJsonObject error = message.value(QStringLiteral("error")).toObject();
        answer(message.value(QStringLiteral("result")).toObject(),
               error.isEmpty() ? QString()
                               : error.value(QStringLiteral("message")).toString(QStringLiteral("refused")));
        return;
    }
    const auto handler = m_handlers.find(message.value(QStringLiteral("sessionId")).toString());
    if (handler == m_handlers.end()) return;
    EventHandler copy = handler->second;  // the handler may forget its session
    copy(message.value(QStringLiteral("method")).toString(), message.value(QStringLiteral("params")).toObject());
}

void DevToolsConnection::closed() {
    const bool wasOpen = std::exchange(m_open, false);
    if (auto opened = std::exchange(m_opened, nullptr)) opened(false);
    if (!wasOpen) return;
    m_unanswered.clear();
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& [id, answer] : waiting) answer({}, QStringLiteral("connection closed"));
    auto handlers = m_handlers;
    for (auto& [session, handler] : handlers) handler(QString(), {});
}

}  // namespace pagoro
