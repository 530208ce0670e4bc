// saveDocument's waits and failure answers against a stand-in endpoint on 127.0.0.1 that serves the
// list of pages and the page's WebSocket on one port, answering the document requests as told.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <filesystem>

#include "browser/BrowserText.h"
#include "browser/DesktopBrowser.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

// The list of pages is served alike for all four values; they differ only from the WebSocket
// handshake on.
enum class Behaviour {
    NoUpgrade,         // the WebSocket handshake is never answered
    RootOnly,          // the document's root is given, its markup never
    RefusesDocument,   // the root is refused with an error
    Complete,          // events first, then the root and the markup
};

// The Ä takes two bytes in UTF-8, so a save in another encoding would show in the comparison. The
// head declares no charset, so the saved file must also gain one.
const QString Markup = QStringLiteral("<html><head><title>Ä</title></head><body>as seen</body></html>");

// Only m_server listens. It looks at each request and either answers with the list of pages or
// passes the socket to m_sockets, which completes the handshake and hands the finished WebSocket
// to talk().
class StandInEndpoint {
public:
    explicit StandInEndpoint(Behaviour behaviour) : m_behaviour(behaviour) {
        // Port 0 lets the system pick a free port, so address() is meaningful only after this
        // call.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) accept(socket);
        });
        QObject::connect(&m_sockets, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket* socket = m_sockets.nextPendingConnection()) talk(socket);
        });
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_server.serverPort()); }

private:
    void accept(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Peeking leaves the request in the socket's buffer, because the WebSocket server has
            // to read the handshake itself. If the header is not complete yet, the next readyRead
            // looks at it again from the start.
            const QByteArray head = socket->peek(64 * 1024);
            if (!head.contains("\r\n\r\n")) return;
            if (head.toLower().contains("upgrade: websocket")) {
                // This cuts every receiver of the signal, so it must come before handleConnection,
                // which listens to the same socket. Left connected, this handler would go on
                // inspecting the WebSocket's own traffic.
                QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
                // With NoUpgrade the socket stays open and silent, so the client gets neither an
                // answer nor a disconnect and only its own wait can end the attempt.
                if (m_behaviour != Behaviour::NoUpgrade) m_sockets.handleConnection(socket);
                return;
            }
            socket->readAll();
            // The socket's address names another host: the client must keep to the one it asked.
            const QByteArray list = R"([{"id":"A","type":"page","url":"http://shop.example/","title":"Shop",)"
                                    R"("webSocketDebuggerUrl":"ws://203.0.113.9:1/devtools/page/A"}])";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(list.size()) + "\r\nConnection: close\r\n\r\n" + list);
            // Closes only once the written bytes have been sent, so the answer is not cut short.
            socket->disconnectFromHost();
        });
    }

    void talk(QWebSocket* socket) {
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this, socket](const QString& text) {
            const QJsonObject command = QJsonDocument::fromJson(text.toUtf8()).object();
            const int id = command.value("id").toInt();
            const QString method = command.value("method").toString();
            const auto send = [socket](const QJsonObject& message) {
                socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
            };
            if (method == "DOM.getDocument") {
                if (m_behaviour == Behaviour::RefusesDocument) {
                    send({{"id", id}, {"error", QJsonObject{{"code", -32000}, {"message", "No document"}}}});
                    return;
                }
                // An event carries no id, and the next message carries a foreign one. The client
                // has to pass over both and keep waiting for the answer with the id it sent.
                send({{"method", "DOM.documentUpdated"}, {"params", QJsonObject{}}});
                send({{"id", id + 100}, {"result", QJsonObject{}}});  // an answer to nothing asked
                // The markup is given only to a request that names node 7 again, which proves that
                // the client uses the root it was told. Any other request stays unanswered and
                // runs into the wait.
                send({{"id", id}, {"result", QJsonObject{{"root", QJsonObject{{"nodeId", 7}}}}}});
            } else if (method == "DOM.getOuterHTML" && m_behaviour == Behaviour::Complete &&
                       command.value("params").toObject().value("nodeId").toInt() == 7) {
                send({{"id", id}, {"result", QJsonObject{{"outerHTML", Markup}}}});
            }
        });
    }

    Behaviour m_behaviour;
    QTcpServer m_server;
    QWebSocketServer m_sockets{QStringLiteral("stand-in"), QWebSocketServer::NonSecureMode};
};

TEST(DevToolsWaitTest, SaveDocumentWaitsFiveThenFifteenSecondsAndTellsFailures) {
    // The endpoint and the browser share this thread, so the endpoint can answer only while
    // saveDocument lets Qt process events.
    test::ensureCoreApplication();
    struct Case {
        Behaviour behaviour;
        bool saved;
        int minimumMs;  // with the waits shortened to 300 and 600 ms below
        std::string message;
    };
    const Case cases[] = {
        {Behaviour::NoUpgrade, false, 300, ""},
        {Behaviour::RootOnly, false, 600, ""},  // the second wait, from the first answer on
        {Behaviour::RefusesDocument, false, 0, "Error -32000 No document"},
        {Behaviour::Complete, true, 0, ""},
    };
    for (const Case& c : cases) {
        // Prints the enumerator's number, from 0 for NoUpgrade to 3 for Complete.
        SCOPED_TRACE(static_cast<int>(c.behaviour));
        // Declared before the browser and therefore destroyed after it, so the port stays served
        // as long as the browser exists.
        StandInEndpoint endpoint(c.behaviour);
        test::TempDirectory dir;
        test::ScriptedDialogs dialogs;
        ConfigSettings settings;
        settings.setText(Setting::BrowserDebugAddress, endpoint.address());
        DesktopBrowser browser(dialogs);
        browser.useSettings(settings);
        browser.documentAnswerMs = 300;
        browser.documentCompleteMs = 600;
        // A file already stands at the target, so a failed save must remove it and a successful
        // one must replace it.
        const std::string target = dir.write("page.htm", "an older copy");

        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(browser.saveDocument(target), c.saved);
        EXPECT_GE(timer.elapsed(), c.minimumMs);
        // A loose upper bound: even both shortened waits together come to 900 ms, which leaves
        // room for a slow machine.
        EXPECT_LT(timer.elapsed(), 5000);
        if (c.saved) {
            EXPECT_EQ(test::readFile(target), declaredUtf8(Markup.toStdString()));
        } else {
            EXPECT_FALSE(std::filesystem::exists(target)) << "no older copy passes for the browser's page";
        }
        if (c.message.empty()) {
            // Running out of time is reported by the return value alone; only a refusal from the
            // endpoint brings up a message.
            EXPECT_TRUE(dialogs.asked.empty());
        } else {
            // Must end the test on a mismatch, since the next lines read the first entry.
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0].text, c.message);
            EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
        }
    }
}

}  // namespace
}  // namespace pagoro
