/*
 * Starts the program with its own user directories, waits while the event loop turns, and gathers
 * exit status and output into one result. The order is start, then wait or kill; both finish in
 * collect, which decides whether the run counts as ended.
 */
#include "HeadlessProcess.h"

#include <QProcessEnvironment>
#include <QStringList>

#include "support/EventLoop.h"

namespace pagoro::test {

HeadlessProcess::HeadlessProcess(UserDirectories directories) : m_directories(std::move(directories)) {
    ensureCoreApplication();
}

HeadlessProcess::~HeadlessProcess() {
    // A test that returns early must not leave its child running.
    if (running()) kill();
}

void HeadlessProcess::start(const std::vector<std::string>& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty directory leaves its variable unset: the program takes the place below HOME.
    const auto set = [&](const char* name, const std::string& value) {
        // Removing matters because the copied system environment may already hold a value.
        if (value.empty())
            environment.remove(name);
        else
            environment.insert(name, QString::fromStdString(value));
    };
    set("HOME", m_directories.home);
    set("XDG_CONFIG_HOME", m_directories.configHome);
    set("XDG_DATA_HOME", m_directories.dataHome);
    m_process.setProcessEnvironment(environment);
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    m_process.start(QString::fromStdString(m_program), list);
    // Kept for collect: a program that failed to start is also not running, so wait alone would
    // take it for ended.
    m_started = m_process.waitForStarted(5000);
}

HeadlessResult HeadlessProcess::wait(int deadlineMs) {
    const bool ended = spinUntil([this] { return !running(); }, deadlineMs);
    if (!ended) {
        m_process.kill();
        // The kill only sends the signal; this second wait lets the process object notice the end
        // before its output is read.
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
    // Reading empties the buffers, so a later collect returns only output that arrived since.
    result.out = m_process.readAllStandardOutput().toStdString();
    result.err = m_process.readAllStandardError().toStdString();
    return result;
}

HeadlessResult runHeadlessProgram(const UserDirectories& directories, const std::vector<std::string>& arguments,
                                  int deadlineMs) {
    HeadlessProcess process(directories);
    process.start(arguments);
    return process.wait(deadlineMs);
}

}  // namespace pagoro::test
