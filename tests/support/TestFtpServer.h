#pragma once
// An FTP server on 127.0.0.1 for transfer tests: Debian's pyftpdlib in a child process, serving
// one directory to anonymous users (read only) and optionally to one user with a password.
// Passive mode and active mode (PORT to 127.0.0.1) work; a quirk makes it misbehave on purpose. The process ends with this object, or with the test
// program: it quits when its standard input closes.

#include <QtGlobal>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QProcess;

namespace pagoro::test {

// Faults of the server side that a client must not fall for.
enum class FtpServerQuirk {
    None,
    ForeignDataFirst,  // in active mode, 127.0.0.2 connects to the announced port (and sends bytes) first
    PasvElsewhere,     // EPSV refused; PASV replies name 127.0.0.2, where nothing listens
    Throttled,         // files go out at about 200 KB a second
    ThrottledNoRest,   // as slowly, and REST is not understood ("502")
};

class TestFtpServer {
public:
    TestFtpServer();
    ~TestFtpServer();
    TestFtpServer(const TestFtpServer&) = delete;
    TestFtpServer& operator=(const TestFtpServer&) = delete;

    // Starts serving rootDirectory on a free port. False when python3 with pyftpdlib is missing
    // or the server does not come up; failure() then says why.
    bool start(const std::string& rootDirectory, std::optional<std::pair<std::string, std::string>> login = {},
               FtpServerQuirk quirk = FtpServerQuirk::None);
    const std::string& failure() const { return m_failure; }
    quint16 port() const { return m_port; }
    // "ftp://127.0.0.1:PORT" + path ("/" added in front when missing).
    std::string url(std::string_view path) const;

    // Ends the server process, as a server that went away; the port then refuses connections.
    void stop();

    // The command lines received so far on all control connections, in order
    // ("USER anonymous", "PORT 127,0,0,1,...", "RETR a.txt"); passwords included.
    const std::vector<std::string>& commands();
    void clearCommands();

private:
    bool startWith(const std::string& python, const std::string& rootDirectory,
                   const std::optional<std::pair<std::string, std::string>>& login);
    void readOutput();

    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    FtpServerQuirk m_quirk = FtpServerQuirk::None;
    std::string m_failure;
    std::string m_output;  // an incomplete last line
    std::vector<std::string> m_commands;
};

}  // namespace pagoro::test
