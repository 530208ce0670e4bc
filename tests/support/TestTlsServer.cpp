#include "support/TestTlsServer.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include "support/EventLoop.h"

namespace pagoro::test {

TestTlsServer::TestTlsServer() {
    ensureCoreApplication();
}

TestTlsServer::~TestTlsServer() {
    stop();
}

bool TestTlsServer::start(const std::string& rootDirectory, const std::string& certificateFile,
                          const std::string& keyFile) {
    stop();
    m_failure.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(QString::fromStdString(rootDirectory));
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start("openssl",
                     {"s_server", "-WWW", "-accept", "127.0.0.1:0", "-cert",
                      QString::fromStdString(certificateFile), "-key", QString::fromStdString(keyFile)});
    // It prints "ACCEPT 127.0.0.1:PORT" once listening.
    std::string output;
    const QDeadlineTimer deadline(10000);
    if (m_process->waitForStarted(deadline.remainingTime())) {
        while (m_process->waitForReadyRead(deadline.remainingTime())) {
            output += m_process->readAll().toStdString();
            const std::size_t accept = output.find("ACCEPT 127.0.0.1:");
            const std::size_t end = accept == std::string::npos ? accept : output.find('\n', accept);
            if (end != std::string::npos) {
                m_port = static_cast<quint16>(std::stoi(output.substr(accept + 17, end - accept - 17)));
                return true;
            }
        }
    }
    m_failure = "openssl s_server: " + (output.empty() ? m_process->errorString().toStdString() : output);
    stop();
    return false;
}

std::string TestTlsServer::url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

void TestTlsServer::stop() {
    if (!m_process) return;
    m_process->kill();
    m_process->waitForFinished(5000);
    m_process.reset();
    m_port = 0;
}

}  // namespace pagoro::test
