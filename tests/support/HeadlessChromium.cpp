/*
 * Runs Chromium as a child process in two ways: once to completion, collecting the document it
 * prints, or kept alive with a debugging port until its owner is destroyed. Both put the browser
 * in a session of its own, so that killing the negative process id reaches its helpers, and both
 * give it a temporary profile. The text helpers at the end serve the callers: one picks an
 * element's text out of a dumped document, the other turns a path into an address to load.
 */
#include "support/HeadlessChromium.h"

#include <signal.h>
#include <unistd.h>

#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include "support/EventLoop.h"

namespace pagoro::test {

// The fixed path wins over PATH; an empty string means neither place has an executable.
std::string HeadlessChromium::program() {
    const QFileInfo debian(QStringLiteral("/usr/bin/chromium"));
    if (debian.isExecutable()) return debian.filePath().toStdString();
    return QStandardPaths::findExecutable(QStringLiteral("chromium")).toStdString();
}

ChromiumPage HeadlessChromium::dumpDom(const std::string& url, int virtualTimeMs,
                                       std::chrono::milliseconds hardLimit) {
    ensureCoreApplication();
    // The early returns below leave ended false and exitCode -1, with the reason in log.
    ChromiumPage page;
    const std::string browser = program();
    if (browser.empty()) {
        page.log = "chromium is not installed";
        return page;
    }
    // A fresh profile per run: nothing remembered from an earlier page, no lock held by another test.
    QTemporaryDir profile;
    if (!profile.isValid()) {
        page.log = "no temporary directory for the browser profile";
        return page;
    }
    const QStringList arguments{
        QStringLiteral("--headless"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--allow-file-access-from-files"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-extensions"),
        QStringLiteral("--disable-popup-blocking"),  // a harness may open the page in a window of its own
        QStringLiteral("--user-data-dir=") + profile.path(),
        QStringLiteral("--virtual-time-budget=") + QString::number(virtualTimeMs),
        QStringLiteral("--dump-dom"),
        QString::fromStdString(url),
    };

    QProcess process;
    // Its own process group, so the hard limit ends the renderer and helper processes too.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(QString::fromStdString(browser), arguments);
    if (!process.waitForStarted(10000)) {
        page.log = "chromium did not start: " + process.errorString().toStdString();
        return page;
    }
    // Taken while the browser runs, since QProcess reports 0 once it has ended. After setsid()
    // this process id is also the group id.
    const qint64 group = process.processId();
    page.ended = process.waitForFinished(static_cast<int>(hardLimit.count()));
    if (!page.ended) {
        // The group leader still runs, so the group is still the one started here.
        ::kill(-static_cast<pid_t>(group), SIGKILL);
        process.waitForFinished(5000);
    }
    // A crash counts as not ended, just like the hard limit, and then exitCode is -1 whatever the
    // process reported. The output is still read, so a failure message can show what came before.
    page.ended = page.ended && process.exitStatus() == QProcess::NormalExit;
    page.exitCode = page.ended ? process.exitCode() : -1;
    page.dom = process.readAllStandardOutput().toStdString();
    page.log = process.readAllStandardError().toStdString();
    return page;
}

// Members are destroyed in reverse order: the process goes before the profile directory it writes
// to. Keep profile declared first.
struct DebuggedChromium::Running {
    QTemporaryDir profile;
    QProcess process;
};

DebuggedChromium::~DebuggedChromium() {
    if (!m_running) return;
    QProcess& process = m_running->process;
    if (process.state() != QProcess::NotRunning) {
        // Its own process group: the renderer and helper processes end with it.
        ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
        // Waits for the killed browser to be gone before its profile directory is removed with
        // m_running.
        process.waitForFinished(5000);
    }
    delete m_running;
}

bool DebuggedChromium::start(const std::string& url) {
    ensureCoreApplication();
    const std::string browser = HeadlessChromium::program();
    // One object starts at most one browser: a second call returns false and leaves the first
    // running. After a failure further down, m_running stays set, so log() can still read the
    // browser's errors.
    if (browser.empty() || m_running) return false;
    m_running = new Running;
    {
        // The system picks the port because 0 is asked for. The probe closes at the end of this
        // block, which frees the port for the browser to listen on.
        QTcpServer probe;  // a port free at this moment
        if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
        m_port = probe.serverPort();
    }
    const QStringList arguments{
        QStringLiteral("--headless"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-extensions"),
        QStringLiteral("--remote-debugging-address=127.0.0.1"),
        QStringLiteral("--remote-debugging-port=") + QString::number(m_port),
        QStringLiteral("--user-data-dir=") + m_running->profile.path(),
        QString::fromStdString(url),
    };
    QProcess& process = m_running->process;
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(QString::fromStdString(browser), arguments);
    if (!process.waitForStarted(10000)) return false;
    // The endpoint answers once the browser is up.
    return spinUntil(
        [&] {
            // Each poll tries a new connection and waits up to 200 ms for it. Success shows only
            // that something accepts connections on the port; no request is sent.
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
            return socket.waitForConnected(200);
        },
        60000);
}

std::string DebuggedChromium::address() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string DebuggedChromium::log() const {
    // Reading empties the process's buffer, so a second call returns only what arrived since the
    // first.
    return m_running ? m_running->process.readAllStandardError().toStdString() : std::string();
}

// Finds the first id="..." in the text and takes what lies between the end of that tag and the
// next '<'. For <pre id="log">a &lt; b</pre> and the id log the result is "a < b". Text after a
// nested tag is not included.
std::string elementText(const std::string& dom, const std::string& id) {
    const std::size_t attribute = dom.find("id=\"" + id + "\"");
    if (attribute == std::string::npos) return {};
    const std::size_t start = dom.find('>', attribute);
    if (start == std::string::npos) return {};
    const std::size_t end = dom.find('<', start + 1);
    std::string text = dom.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    // &amp; comes last, so that "&amp;lt;" ends as "&lt;" and not as "<". Moving on by one after
    // each replacement keeps a new '&' from being matched again, so "&amp;amp;" becomes "&amp;".
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += 1)
            text.replace(at, std::string(entity).size(), character);
    }
    return text;
}

std::string fileUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace pagoro::test
