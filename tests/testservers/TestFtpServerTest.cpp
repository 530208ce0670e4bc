/*
 * Checks the FTP test server from outside with a real libcurl client. The fixture fills a
 * temporary directory, each test starts the server on it, fetches URLs and compares both the data
 * received and the commands the server logged. A last test, without the fixture, covers a start
 * that must fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/TempDirectory.h"
#include "support/TestFtpServer.h"
#include "testservers/CurlClient.h"

namespace pagoro::test {
namespace {

// Active mode as the engine uses it: the client announces its own data port with PORT.
void activeMode(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "127.0.0.1");
    // libcurl would otherwise try EPRT first, and the tests look for PORT in the command log.
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 0L);
}

// Sorting makes the comparison independent of the order in which the server lists entries; the
// carriage return of FTP line ends is dropped.
std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool hasCommandStartingWith(const std::vector<std::string>& commands, std::string_view prefix) {
    // rfind() with position 0 can match only at the start, so this is a prefix test that does not
    // search the whole line.
    return std::any_of(commands.begin(), commands.end(),
                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

class TestFtpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.write("a.bin", fileContent);
        root.write("page.htm", "<html></html>");
        root.write("sub/inner.txt", "inside");
    }

    void startOrSkip(std::optional<std::pair<std::string, std::string>> login = {}) {
        if (!server.start(root.path(), login)) GTEST_SKIP() << "no FTP server: " << server.failure();
    }

    // The length is given because the text contains a NUL, where the plain constructor would stop
    // after 19 bytes. The CR LF, bare LF and 0xFF show up any text conversion on the way.
    const std::string fileContent = std::string("line one\r\nline two\n\0\x01\xff end", 26);
    TempDirectory root;
    // Declared after root, so the server ends before the directory it serves is removed.
    TestFtpServer server;
};

TEST_F(TestFtpServerTest, RetrievesFileInActiveModeAsAnonymous) {
    startOrSkip();
    const CurlResult result = fetch(server.url("/a.bin"), activeMode);
    EXPECT_EQ(result.code, CURLE_OK) << curl_easy_strerror(result.code);
    EXPECT_EQ(result.body, fileContent);

    const std::vector<std::string>& commands = server.commands();
    EXPECT_TRUE(hasCommandStartingWith(commands, "USER anonymous"));
    EXPECT_TRUE(hasCommandStartingWith(commands, "PORT 127,0,0,1,"));
    EXPECT_TRUE(hasCommandStartingWith(commands, "RETR a.bin"));
    // Together with the PORT check this shows that the data connection was opened in active mode.
    EXPECT_FALSE(hasCommandStartingWith(commands, "PASV"));

    EXPECT_EQ(fetch(server.url("/missing.txt"), activeMode).code, CURLE_REMOTE_FILE_NOT_FOUND);
}

TEST_F(TestFtpServerTest, ListsDirectoryNames) {
    startOrSkip();
    const auto nameList = [](CURL* curl) {
        activeMode(curl);
        // Makes libcurl send NLST, which returns bare names, instead of LIST.
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    };
    const CurlResult top = fetch(server.url("/"), nameList);
    EXPECT_EQ(top.code, CURLE_OK) << curl_easy_strerror(top.code);
    EXPECT_EQ(sortedLines(top.body), (std::vector<std::string>{"a.bin", "page.htm", "sub"}));
    EXPECT_EQ(sortedLines(fetch(server.url("/sub/"), nameList).body), std::vector<std::string>{"inner.txt"});
    EXPECT_TRUE(hasCommandStartingWith(server.commands(), "NLST"));
}

TEST_F(TestFtpServerTest, LogsInUserBesideAnonymous) {
    startOrSkip(std::make_pair("anna", "secret"));
    const auto login = [](const char* password) {
        // Copies the password pointer, which stays valid because the callers pass string literals.
        return [=](CURL* curl) {
            activeMode(curl);
            curl_easy_setopt(curl, CURLOPT_USERNAME, "anna");
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password);
        };
    };
    EXPECT_EQ(fetch(server.url("/sub/inner.txt"), login("secret")).body, "inside");
    EXPECT_EQ(fetch(server.url("/sub/inner.txt"), login("wrong")).code, CURLE_LOGIN_DENIED);
    // Anonymous access must go on working beside the named user.
    EXPECT_EQ(fetch(server.url("/sub/inner.txt"), activeMode).body, "inside");
    EXPECT_TRUE(hasCommandStartingWith(server.commands(), "USER anna"));
}

TEST_F(TestFtpServerTest, StoppedServerRefusesConnections) {
    startOrSkip();
    // Proves that the server was reachable, so the refusal below can be put down to stop().
    ASSERT_EQ(fetch(server.url("/a.bin"), activeMode).code, CURLE_OK);
    server.stop();
    EXPECT_EQ(fetch(server.url("/a.bin"), activeMode).code, CURLE_COULDNT_CONNECT);
}

TEST(TestFtpServerStart, MissingDirectoryFailsWithReason) {
    TestFtpServer server;
    EXPECT_FALSE(server.start("/nonexistent/pagoro-ftp-root"));
    // start() also fails where pyftpdlib is not installed. The test is skipped just for that
    // reason; any other message fails the check below.
    if (server.failure().find("no such directory") == std::string::npos &&
        server.failure().find("No module named 'pyftpdlib'") != std::string::npos)
        GTEST_SKIP() << "no FTP server: " << server.failure();
    EXPECT_NE(server.failure().find("no such directory"), std::string::npos) << server.failure();
}

}  // namespace
}  // namespace pagoro::test
