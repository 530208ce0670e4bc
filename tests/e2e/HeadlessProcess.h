#pragma once
// Pagoro's headless binary run as a child process, the way a script runs it. The test's event loop
// spins while the child runs, so servers living in the test process go on answering it.

#include <QProcess>
#include <string>
#include <vector>

namespace pagoro::test {

// The user's directories of a run: each test gives its runs their own, so nothing reaches the
// real home, the build tree or another test's files. An empty one leaves its variable unset.
struct UserDirectories {
    std::string home;        // HOME
    std::string configHome;  // XDG_CONFIG_HOME: the user store
    std::string dataHome;    // XDG_DATA_HOME: default.pgr, results/, the group logs below pagoro/
};

struct HeadlessResult {
    bool ended = false;  // the program ended on its own before the deadline
    int exitCode = -1;   // its exit status when it ended normally; -1 after a crash or a kill
    std::string out;     // standard output
    std::string err;     // standard error
};

class HeadlessProcess {
public:
    explicit HeadlessProcess(UserDirectories directories);
    ~HeadlessProcess();
    HeadlessProcess(const HeadlessProcess&) = delete;
    HeadlessProcess& operator=(const HeadlessProcess&) = delete;

    void start(const std::vector<std::string>& arguments);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    // Runs this program file instead of the built one (a copy elsewhere, say).
    void setProgram(std::string program) { m_program = std::move(program); }
    // Spins the event loop until the program ends; past the deadline it is killed.
    HeadlessResult wait(int deadlineMs);
    // SIGKILL, as a crash or a power cut would end the program; then waits for it.
    HeadlessResult kill();

private:
    HeadlessResult collect(bool ended);

    UserDirectories m_directories;
    std::string m_program = PAGORO_BINARY;
    bool m_started = false;
    QProcess m_process;
};

// Runs the program to its end (or the deadline).
HeadlessResult runHeadlessProgram(const UserDirectories& directories, const std::vector<std::string>& arguments,
                                  int deadlineMs = 20000);

}  // namespace pagoro::test
