#pragma once
// An HTTPS server on 127.0.0.1 for certificate tests: `openssl s_server -WWW` in a child process,
// serving the files of one directory with the given certificate. It answers one connection at a
// time with HTTP/1.0 and ends with this object.

#include <QtGlobal>
#include <memory>
#include <string>
#include <string_view>

class QProcess;

namespace pagoro::test {

class TestTlsServer {
public:
    TestTlsServer();
    ~TestTlsServer();
    TestTlsServer(const TestTlsServer&) = delete;
    TestTlsServer& operator=(const TestTlsServer&) = delete;

    // Serves rootDirectory with the certificate and key (PEM files) on a free port. False when the
    // openssl program is missing or the server does not come up; failure() then says why.
    bool start(const std::string& rootDirectory, const std::string& certificateFile,
               const std::string& keyFile);
    const std::string& failure() const { return m_failure; }
    quint16 port() const { return m_port; }
    // "https://127.0.0.1:PORT" + path.
    std::string url(std::string_view path) const;
    void stop();

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    std::string m_failure;
};

}  // namespace pagoro::test
