#include "HeadlessProcess.h"

#include <QProcessEnvironment>
#include <QStringList>

#include "support/EventLoop.h"

namespace pagoro::test {

HeadlessProcess::HeadlessProcess(std::string configHome) : m_configHome(std::move(configHome)) {
    ensureCoreApplication();
}

HeadlessProcess::~HeadlessProcess() {
    if (running()) kill();
}

void HeadlessProcess::start(const std::vector<std::string>& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(m_configHome));
    m_process.setProcessEnvironment(environment);
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    m_process.start(QString::fromStdString(m_program), list);
    m_started = m_process.waitForStarted(5000);
}

HeadlessResult HeadlessProcess::wait(int deadlineMs) {
    const bool ended = spinUntil([this] { return !running(); }, deadlineMs);
    if (!ended) {
        m_process.kill();
        spinUntil([this] { return !running(); }, 5000);
    }
    return collect(ended);
}

HeadlessResult HeadlessProcess::kill() {
    m_process.kill();
    spinUntil([this] { return !running(); }, 5000);
    return collect(false);
}

HeadlessResult HeadlessProcess::collect(bool ended) {
    HeadlessResult result;
    // A program that never started did not end either.
    result.ended = ended && m_started && m_process.exitStatus() == QProcess::NormalExit;
    result.exitCode = result.ended ? m_process.exitCode() : -1;
    result.out = m_process.readAllStandardOutput().toStdString();
    result.err = m_process.readAllStandardError().toStdString();
    return result;
}

HeadlessResult runHeadlessProgram(const std::string& configHome, const std::vector<std::string>& arguments,
                                  int deadlineMs) {
    HeadlessProcess process(configHome);
    process.start(arguments);
    return process.wait(deadlineMs);
}

}  // namespace pagoro::test
