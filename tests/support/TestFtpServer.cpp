/*
 * Runs a Python FTP server as a child process and learns about it only through the child's output.
 * Starting tries one interpreter after another, hands each the script with its settings, and waits
 * for the line that names the port. One reader takes the child's standard output apart and fills
 * both the port and the command list, so the methods that need fresh data call it first. Stopping
 * drains that output before the kill, which keeps the recorded commands readable until the next
 * start.
 */
#include "support/TestFtpServer.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include "support/EventLoop.h"

namespace pagoro::test {

namespace {

// Prints "PORT n" once listening and "CMD line" for every command received. It quits when its
// standard input closes, so that a test program that dies takes its server with it.
constexpr const char* serverScript = R"(
import logging, os, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

logging.basicConfig(level=logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_anonymous(sys.argv[1])
if len(sys.argv) > 3:
    authorizer.add_user(sys.argv[2], sys.argv[3], sys.argv[1], perm="elr")

quirk = os.environ.get("PAGORO_FTP_QUIRK", "")

class Handler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        print("CMD " + line, flush=True)
        return super().pre_process_command(line, cmd, arg)

    # Another address (127.0.0.2, loopback too) reaches the announced data port first.
    def foreign_connect(self, host, port):
        if quirk != "foreign-data-first":
            return
        import socket
        intruder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        intruder.bind(("127.0.0.2", 0))
        intruder.connect((host, port))
        intruder.sendall(b"FOREIGN BYTES")
        threading.Timer(0.5, intruder.close).start()  # open until the client has taken it

    def ftp_PORT(self, line):
        numbers = line.split(",")
        self.foreign_connect(".".join(numbers[:4]), int(numbers[4]) * 256 + int(numbers[5]))
        return super().ftp_PORT(line)

    def ftp_EPRT(self, line):
        fields = line[1:-1].split(line[0])
        self.foreign_connect(fields[1], int(fields[2]))
        return super().ftp_EPRT(line)

    # No EPSV, and PASV names an address where nothing listens: only its port may be taken.
    def ftp_EPSV(self, line):
        if quirk == "pasv-elsewhere":
            self.respond("500 EPSV not understood.")
            return
        return super().ftp_EPSV(line)

    def ftp_REST(self, line):
        if quirk == "throttled-no-rest":
            self.respond("502 Command not implemented.")
            return
        return super().ftp_REST(line)

Handler.authorizer = authorizer
if quirk.startswith("throttled"):
    class SlowData(ThrottledDTPHandler):
        write_limit = 200 * 1024
    Handler.dtp_handler = SlowData
if quirk == "pasv-elsewhere":
    Handler.masquerade_address = "127.0.0.2"
Handler.auth_failed_timeout = 0.1  # a wrong login is answered at once, not after 3 s
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT %d" % server.address[1], flush=True)

def quit_when_parent_goes():
    sys.stdin.read()
    os._exit(0)

threading.Thread(target=quit_when_parent_goes, daemon=True).start()
server.serve_forever()
)";

// Python ends a traceback with the exception itself, so the last line is the useful one. Trimming
// first keeps a final newline from counting as an empty last line: "a\nb\n" gives "b".
std::string lastLine(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? std::string() : lines.last().trimmed().toStdString();
}

}  // namespace

TestFtpServer::TestFtpServer() {
    ensureCoreApplication();
}

TestFtpServer::~TestFtpServer() {
    stop();
}

bool TestFtpServer::start(const std::string& rootDirectory,
                          std::optional<std::pair<std::string, std::string>> login, FtpServerQuirk quirk) {
    // Must come before the clearing below: stop() still moves the old server's last lines into
    // m_commands, and they would otherwise show up among the new server's commands.
    stop();
    m_quirk = quirk;
    m_failure.clear();
    m_commands.clear();
    // Debian's interpreter first: the package lives there, and a python3 found earlier on PATH
    // (a virtual environment, pyenv) may lack it.
    std::vector<std::string> interpreters{"/usr/bin/python3"};
    const std::string onPath = QStandardPaths::findExecutable("python3").toStdString();
    // The paths are compared as text, so one interpreter reached under two names is tried twice.
    if (!onPath.empty() && onPath != interpreters.front()) interpreters.push_back(onPath);
    // A first interpreter that failed leaves its reason in m_failure even when the second one
    // works, so the return value alone tells success.
    for (const std::string& python : interpreters)
        if (startWith(python, rootDirectory, login)) return true;
    return false;
}

bool TestFtpServer::startWith(const std::string& python, const std::string& rootDirectory,
                              const std::optional<std::pair<std::string, std::string>>& login) {
    m_process = std::make_unique<QProcess>();
    // Zero means "not listening yet" to the waiting loop below; a port left from an earlier run
    // would end it at once.
    m_port = 0;
    m_output.clear();
    // With -c, Python puts "-c" in sys.argv[0], so the directory is argv[1] and the login argv[2]
    // and argv[3]. The script's test for more than three entries is therefore true just when a
    // login is given.
    QStringList arguments{"-c", serverScript, QString::fromStdString(rootDirectory)};
    if (login) arguments << QString::fromStdString(login->first) << QString::fromStdString(login->second);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PYTHONIOENCODING", "utf-8");
    // Set for None as well, so that a value inherited from the test's own environment cannot
    // switch a quirk on. The names must match those the script compares with; "throttled-no-rest"
    // also starts with "throttled" and so gets the slow data handler too.
    environment.insert("PAGORO_FTP_QUIRK", m_quirk == FtpServerQuirk::ForeignDataFirst ? "foreign-data-first"
                                           : m_quirk == FtpServerQuirk::PasvElsewhere  ? "pasv-elsewhere"
                                           : m_quirk == FtpServerQuirk::Throttled      ? "throttled"
                                           : m_quirk == FtpServerQuirk::ThrottledNoRest ? "throttled-no-rest"
                                                                                        : "");
    m_process->setProcessEnvironment(environment);
    m_process->start(QString::fromStdString(python), arguments);

    // One budget of ten seconds covers both the launch and the wait for the port: a launch that
    // takes 2 s leaves 8 s for the PORT line.
    const QDeadlineTimer deadline(10000);
    if (m_process->waitForStarted(deadline.remainingTime())) {
        while (m_port == 0 && m_process->waitForReadyRead(deadline.remainingTime())) readOutput();
        // The loop also ends when the wait fails, by time-out or because the process exited, and
        // then the port is still 0.
        if (m_port != 0) return true;
    }
    // Read before stop() below destroys the process object. An interpreter that could not be
    // launched printed nothing, and Qt's own error text stands in.
    std::string reason = lastLine(m_process->readAllStandardError());
    if (reason.empty()) reason = m_process->errorString().toStdString();
    m_failure += (m_failure.empty() ? "" : "; ") + python + ": " + reason;
    stop();
    return false;
}

std::string TestFtpServer::url(std::string_view path) const {
    std::string result = "ftp://127.0.0.1:" + std::to_string(m_port);
    if (path.empty() || path.front() != '/') result += '/';
    return result.append(path);
}

// m_port keeps its value, so url() still names the port of the server that went away. Calling this
// again does nothing.
void TestFtpServer::stop() {
    if (!m_process) return;
    readOutput();
    m_process->kill();
    // Waits for the killed child to be gone, for at most five seconds, before its object is
    // destroyed.
    m_process->waitForFinished(5000);
    m_process.reset();
}

// The reference is to the live list: a later call here, clearCommands() or start() changes what it
// shows.
const std::vector<std::string>& TestFtpServer::commands() {
    readOutput();
    return m_commands;
}

void TestFtpServer::clearCommands() {
    // Reads first, so that lines already printed are dropped too and do not turn up in the next
    // commands().
    readOutput();
    m_commands.clear();
}

// Takes what the server printed so far; a command line is printed before it is answered, so a
// client that has its answer finds the line here.
void TestFtpServer::readOutput() {
    if (!m_process) return;
    // A zero time-out takes in what is waiting in the pipe without blocking and without a running
    // event loop.
    while (m_process->waitForReadyRead(0)) {
    }
    const QByteArray data = m_process->readAllStandardOutput();
    m_output.append(data.constData(), static_cast<std::size_t>(data.size()));
    std::size_t newline;
    // Only complete lines are used; the rest waits in m_output. "CMD RE" followed later by "TR
    // a.txt\n" becomes the one command "RETR a.txt".
    while ((newline = m_output.find('\n')) != std::string::npos) {
        std::string line = m_output.substr(0, newline);
        m_output.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // rfind with position 0 tests the start of the line only. A line with neither prefix is
        // dropped.
        if (line.rfind("CMD ", 0) == 0)
            m_commands.push_back(line.substr(4));
        else if (line.rfind("PORT ", 0) == 0)
            m_port = static_cast<quint16>(std::stoi(line.substr(5)));
    }
}

}  // namespace pagoro::test
