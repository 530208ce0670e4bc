/*
 * Brings a browser to the point where its DevTools connection is open, then tells everyone who
 * waited. The first whenReady() calls start(), which either launches a private browser and polls
 * for its port file, or asks a running one through attach(). Both ways lead to
 * m_connection.open(), and each outcome of the start goes through settle(), which accepts only the
 * first one and runs the waiting calls. end() stops a launched browser and removes its profile;
 * after a failure the state stays, and the session does not start again.
 */
#include "render/BrowserSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include "render/RenderTexts.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

constexpr int PollMs = 50;
constexpr int StartLimitMs = 30000;
constexpr int AttachLimitMs = 5000;
constexpr int CloseLimitMs = 2000;

// Looks only at the file name, in lower case and for a part of it: "/usr/bin/google-chrome-stable"
// matches through "chrome", while a directory called "chrome" does not count.
bool chromiumFamily(const std::string& program) {
    const std::string name = asciiLower(QFileInfo(QString::fromStdString(program)).fileName().toStdString());
    for (const char* family : {"chromium", "chrome", "brave", "msedge", "microsoft-edge", "vivaldi", "opera"})
        if (name.find(family) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string renderBrowserProgram(const std::string& configuredBrowser) {
    // The setting may hold arguments after the program.
    const std::string configured = configuredBrowser.substr(0, configuredBrowser.find(' '));
    if (!configured.empty() && chromiumFamily(configured)) {
        const QString found = configured.find('/') != std::string::npos
                                  ? QString::fromStdString(configured)
                                  : QStandardPaths::findExecutable(QString::fromStdString(configured));
        if (!found.isEmpty() && QFileInfo(found).isExecutable()) return found.toStdString();
    }
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return found.toStdString();
    }
    return {};
}

BrowserSession::BrowserSession(std::string program, std::function<void(const std::string&)> say, char language)
    : m_program(std::move(program)), m_say(std::move(say)), m_language(language) {
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { checkPortFile(); });
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, ended as a whole; ended by the kernel too should Pagoro die first.
    m_process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    // Matters only while starting: a browser that exits before its endpoint is connected would
    // otherwise be waited for until the time limit.
    connect(&m_process, &QProcess::finished, this, [this] {
        if (m_state == State::Starting) settle(State::Failed, "the browser ended at its start");
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (m_state == State::Starting && error == QProcess::FailedToStart) settle(State::NoBrowser);
    });
}

// No process is started here, so its signals are not connected; the language has no effect because
// there is no m_say to pass a remark to.
BrowserSession::BrowserSession(DebugAddress running) : m_language('e'), m_running(std::move(running)) {}

BrowserSession::~BrowserSession() { end(); }

void BrowserSession::whenReady(std::function<void()> ready) {
    if (m_state != State::Idle && m_state != State::Starting) {
        // The outcome is already known, but the call still goes through the event loop, so the
        // caller's own code finishes first. The timer is tied to this object and lapses with it.
        QTimer::singleShot(0, this, std::move(ready));
        return;
    }
    m_waiting.push_back(std::move(ready));
    if (m_state == State::Idle) start();
}

void BrowserSession::start() {
    m_state = State::Starting;
    if (m_running) return attach();
    if (m_program.empty()) {
        // The zero timer lets whenReady() return before settle() runs the waiting calls.
        QTimer::singleShot(0, this, [this] { settle(State::NoBrowser); });
        return;
    }
    m_profile = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pagoro-render-XXXXXX"));
    if (!m_profile->isValid()) {
        QTimer::singleShot(0, this, [this] { settle(State::Failed, "no temporary directory for its profile"); });
        return;
    }
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--disable-quic"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--disable-extensions"),
                          QStringLiteral("--mute-audio"),
                          QStringLiteral("--remote-debugging-address=127.0.0.1"),
                          QStringLiteral("--remote-debugging-port=0"),
                          QStringLiteral("--user-data-dir=") + m_profile->path()};
    if (::geteuid() == 0) {
        // Chromium refuses to run as root with its sandbox.
        arguments << QStringLiteral("--no-sandbox");
        if (m_say) m_say(pick(texts::render::NoSandbox, m_language));
    }
    arguments << QStringLiteral("about:blank");
    m_polls = 0;
    m_process.start(QString::fromStdString(m_program), arguments);
    m_poll.start();
}

void BrowserSession::checkPortFile() {
    // After a failure end() has already reset m_profile, so a late tick must stop before the path
    // below is read.
    if (m_state != State::Starting) return m_poll.stop();
    // Counts ticks instead of reading a clock: 600 ticks of 50 ms make 30000 and still pass, the
    // 601st gives up.
    if (++m_polls * PollMs > StartLimitMs) {
        settle(State::Failed, "its DevTools endpoint did not appear");
        return;
    }
    // "PORT\n/devtools/browser/ID\n", written once the endpoint listens.
    QFile file(m_profile->path() + QStringLiteral("/DevToolsActivePort"));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // A file caught half-written is no error, and the next tick reads it again. "41235\n" alone
    // splits into "41235" and an empty part, so it waits for the path.
    if (lines.size() < 2 || lines[1].isEmpty()) return;
    bool number = false;
    const int port = lines[0].trimmed().toInt(&number);
    if (!number || port < 1 || port > 65535) return;
    // Polling ends before connecting, or the next tick would open the connection a second time.
    // The start limit no longer applies from here on.
    m_poll.stop();
    m_connection.open(static_cast<quint16>(port), QString::fromUtf8(lines[1].trimmed()), [this](bool opened) {
        if (opened)
            settle(State::Ready);
        else
            settle(State::Failed, "its DevTools endpoint did not answer");
    });
}

void BrowserSession::attach() {
    const QString host = m_running->host.contains(QLatin1Char(':')) ? QLatin1Char('[') + m_running->host + QLatin1Char(']')
                                                                   : m_running->host;
    const std::string where = host.toStdString() + ":" + std::to_string(m_running->port);
    m_network = new QNetworkAccessManager(this);
    // A proxy set for the application must not receive this request, since the address is meant as
    // seen from this machine.
    m_network->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(m_running->port) +
                                 QStringLiteral("/json/version")));
    // A redirect is not followed, so only the address asked can answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(AttachLimitMs);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, where] {
        reply->deleteLater();
        const QString socket = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("webSocketDebuggerUrl")).toString();
        // Only the path is taken: the socket is on the host and port asked, whatever the answer says.
        const QString path = QUrl(socket).path(QUrl::FullyEncoded);
        // An answer that is not JSON or lacks the field yields an empty path and fails here too.
        if (reply->error() != QNetworkReply::NoError || !path.startsWith(QStringLiteral("/devtools/browser/"))) {
            settle(State::Failed, "the running browser did not answer at " + where);
            return;
        }
        m_connection.open(m_running->host, m_running->port, path, [this, where](bool opened) {
            if (opened)
                settle(State::Ready);
            else
                settle(State::Failed, "the running browser did not answer at " + where);
        });
    });
}

void BrowserSession::settle(State state, const std::string& failure) {
    // Several events can report on the same start, such as the process ending and the connection
    // failing; the first one counts.
    if (m_state != State::Starting) return;
    m_poll.stop();
    m_state = state;
    m_failure = failure;
    // The state and failure text are set before this call, because end() overwrites them with
    // "ended" while the state is still Starting or Ready.
    if (state != State::Ready) end();
    // Taken out of the member first, as a waiting call may use this session again while the loop
    // runs.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& ready : waiting) ready();
}

void BrowserSession::end() {
    m_poll.stop();
    // The running browser stays: the tabs closed last are closed before the connection goes.
    if (m_running && m_connection.isOpen()) {
        // Events are processed here so that outstanding answers can arrive, for about two seconds
        // at most. Other handlers may therefore run inside end().
        QElapsedTimer waited;
        waited.start();
        while (!m_connection.allAnswered() && m_connection.isOpen() && waited.elapsed() < CloseLimitMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    }
    if (m_state == State::Ready || m_state == State::Starting) m_state = State::Failed, m_failure = "ended";
    if (m_process.state() != QProcess::NotRunning) {
        // The child made itself leader of its group, so its process id is also the group's id, and
        // the negative number in kill() addresses the whole group. It is read now because QProcess
        // forgets it once the process has finished.
        const qint64 group = m_process.processId();
        // Without this, the finished signal raised during the wait below would reach the handlers
        // of this object.
        m_process.disconnect(this);
        if (group > 0) ::kill(static_cast<pid_t>(-group), SIGTERM);
        // The browser gets three seconds to close by itself before SIGKILL, then two more to be
        // reaped; the caller is blocked meanwhile.
        if (!m_process.waitForFinished(3000)) {
            if (group > 0) ::kill(static_cast<pid_t>(-group), SIGKILL);
            m_process.waitForFinished(2000);
        }
    }
    // Comes last because a browser still running would go on writing into the directory.
    m_profile.reset();  // the profile goes with the browser
}

}  // namespace pagoro
