#pragma once
// One WebSocket to a browser's DevTools endpoint on loopback, spoken without waiting: commands
// carry an id and their answer comes back to the callback given with them; events go to the
// handler of the session they belong to (tabs attached with flatten share the browser's socket).
// Everything is delivered from the event loop. A connection that closes fails every command still
// waiting and tells each session.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QWebSocket>
#include <functional>
#include <map>
#include <set>

namespace pagoro {

class DevToolsConnection : public QObject {
public:
    // error is empty when the command succeeded; result is then its answer.
    using Answer = std::function<void(const QJsonObject& result, const QString& error)>;
    // method empty: the connection closed.
    using EventHandler = std::function<void(const QString& method, const QJsonObject& params)>;

    DevToolsConnection();
    ~DevToolsConnection() override;

    // Opens ws://127.0.0.1:port<path>; opened(true) once it is open, opened(false) when it failed.
    void open(quint16 port, const QString& path, std::function<void(bool)> opened);
    // The same on another loopback host ("::1").
    void open(const QString& host, quint16 port, const QString& path, std::function<void(bool)> opened);
    bool isOpen() const { return m_open; }
    // Every command sent has had its answer (also those sent without a callback).
    bool allAnswered() const { return m_unanswered.empty(); }
    void send(const QString& method, const QJsonObject& params, const QString& session, Answer answer);
    void listen(const QString& session, EventHandler handler) { m_handlers[session] = std::move(handler); }
    void forget(const QString& session) { m_handlers.erase(session); }

private:
    void received(const QString& message);
    void closed();

    QWebSocket m_socket;
    bool m_open = false;
    std::function<void(bool)> m_opened;
    int m_nextId = 1;
    std::map<int, Answer> m_waiting;
    std::set<int> m_unanswered;
    std::map<QString, EventHandler> m_handlers;
};

}  // namespace pagoro
