#include "engine/FtpTransfer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/CurlMulti.h"
#include "engine/FtpResultText.h"
#include "support/EventLoop.h"
#include "support/TempDirectory.h"
#include "support/TestFtpServer.h"

namespace pagoro {
namespace {

std::string firstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

class FtpTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureCoreApplication();
        multi = std::make_unique<CurlMulti>();
        for (int i = 0; i < 100000; ++i) binary.push_back(static_cast<char>((i * 7 + i / 256) % 256));
        root.write("pub/data.bin", binary);
        root.write("pub/readme.txt", "hello\r\n");
        root.write("pub/sub/inner.txt", "inner");
        ASSERT_TRUE(server.start(root.path(), std::make_pair(std::string("anna"), std::string("secret"))))
            << server.failure();
    }

    FtpRequest request(std::string directory, std::string fileName, std::string localName) const {
        return {.hostName = "127.0.0.1",
                .port = server.port(),
                .userName = "anonymous",
                .password = "pagoro@example.org",
                .directory = std::move(directory),
                .fileName = std::move(fileName),
                .listing = false,
                .localFile = local.path() + localName};
    }

    // Runs to the end and a little longer, so that a second onDone would show.
    int run(FtpTransfer& transfer) {
        int done = 0;
        transfer.onDone = [&] { ++done; };
        transfer.start();
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(test::spinUntil([&] { return done > 0; }, 20000)) << transfer.address();
        test::spinFor(30);
        return done;
    }

    std::string binary;
    test::TempDirectory root, local;
    test::TestFtpServer server;
    std::unique_ptr<CurlMulti> multi;
};

TEST_F(FtpTransferTest, FetchesAFileInPassiveModeByDefaultAndInActiveModeWithItsSize) {
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        multi = std::make_unique<CurlMulti>();  // a new control connection, so every command shows
        const std::string localName = passive ? "data.bin" : "active.bin";
        FtpRequest asked = request("/pub/", "data.bin", localName);
        if (!passive) asked.passive = false;
        FtpTransfer ftp(*multi, asked);
        std::vector<std::int64_t> progress;
        ftp.onProgress = [&](std::int64_t count) {
            progress.push_back(count);
            EXPECT_EQ(ftp.serverSize(), 100000);
        };
        EXPECT_EQ(run(ftp), 1);

        EXPECT_EQ(firstWord(ftp.resultText()), "226") << ftp.resultText();
        EXPECT_EQ(local.read(localName), binary);
        EXPECT_EQ(ftp.serverSize(), 100000);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 100000);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

        const std::vector<std::string>& commands = server.commands();
        const auto sent = [&](const std::string& prefix) {
            return std::any_of(commands.begin(), commands.end(),
                               [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        };
        EXPECT_TRUE(sent("CWD /pub"));
        EXPECT_TRUE(sent("TYPE I"));
        EXPECT_TRUE(sent("SIZE data.bin"));
        EXPECT_EQ(sent("EPRT") || sent("PORT"), !passive);
        EXPECT_EQ(sent("EPSV") || sent("PASV"), passive);
        EXPECT_TRUE(sent("RETR data.bin"));
        server.clearCommands();
    }
}

// The data of a file comes from the server alone. Active mode: 127.0.0.2 reaches the announced
// port first and is refused; the listing fails and the local file keeps its old content. Passive mode: a PASV
// reply naming another address is taken for its port only.
TEST_F(FtpTransferTest, DataFromAnotherAddressThanTheServersNeverBecomesTheFile) {
    for (int round = 0; round < 3; ++round) {  // the race, run a few times
        test::TestFtpServer intruded;
        ASSERT_TRUE(intruded.start(root.path(), {}, test::FtpServerQuirk::ForeignDataFirst)) << intruded.failure();
        local.write("kept.bin", "old copy");
        // A listing: no size announced that the intruder's bytes would have to match.
        FtpRequest active = request("/pub/", "", "kept.bin");
        active.listing = true;
        active.port = intruded.port();
        active.passive = false;
        FtpTransfer ftp(*multi, active);
        EXPECT_EQ(run(ftp), 1);
        EXPECT_EQ(firstWord(ftp.resultText()), "425") << ftp.resultText();
        EXPECT_NE(ftp.resultText().find("127.0.0.2"), std::string::npos) << ftp.resultText();
        EXPECT_EQ(local.read("kept.bin"), "old copy");
    }

    test::TestFtpServer elsewhere;
    ASSERT_TRUE(elsewhere.start(root.path(), {}, test::FtpServerQuirk::PasvElsewhere)) << elsewhere.failure();
    FtpRequest passive = request("/pub/", "data.bin", "passive.bin");
    passive.port = elsewhere.port();
    FtpTransfer ftp(*multi, passive);
    EXPECT_EQ(run(ftp), 1);
    EXPECT_EQ(firstWord(ftp.resultText()), "226") << ftp.resultText();
    EXPECT_EQ(local.read("passive.bin"), binary);
    const std::vector<std::string>& commands = elsewhere.commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "PASV"), commands.end());
}

TEST_F(FtpTransferTest, ListsTheNamesOfADirectory) {
    FtpRequest listing = request("/pub/", "", "document.htm");
    listing.listing = true;
    FtpTransfer ftp(*multi, listing);
    EXPECT_EQ(run(ftp), 1);

    EXPECT_EQ(firstWord(ftp.resultText()), "226") << ftp.resultText();
    std::string names = local.read("document.htm");
    std::erase(names, '\r');
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < names.size(); start = end + 1) {
        end = names.find('\n', start);
        if (end == std::string::npos) end = names.size();
        lines.push_back(names.substr(start, end - start));
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"data.bin", "readme.txt", "sub"}));
}

TEST_F(FtpTransferTest, ServerRefusalsGiveTheServerCodeAndKeepTheLocalFile) {
    struct Case {
        std::string user, password, directory, fileName, code;
    };
    const std::vector<Case> cases{
        {"anonymous", "pagoro@example.org", "/pub/", "missing.txt", "550"},
        {"anonymous", "pagoro@example.org", "/nowhere/", "readme.txt", "550"},
        {"anna", "wrong", "/pub/", "readme.txt", "530"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + " " + c.directory + c.fileName);
        const std::string target = local.write("kept.txt", "old copy");
        FtpRequest refused = request(c.directory, c.fileName, "kept.txt");
        refused.userName = c.user;
        refused.password = c.password;
        FtpTransfer ftp(*multi, refused);
        EXPECT_EQ(run(ftp), 1);
        EXPECT_EQ(firstWord(ftp.resultText()), c.code) << ftp.resultText();
        EXPECT_EQ(test::readFile(target), "old copy");
    }

    FtpRequest user = request("/pub/", "readme.txt", "readme.txt");
    user.userName = "anna";
    user.password = "secret";
    FtpTransfer ftp(*multi, user);
    EXPECT_EQ(run(ftp), 1);
    EXPECT_EQ(firstWord(ftp.resultText()), "226") << ftp.resultText();
    EXPECT_EQ(local.read("readme.txt"), "hello\r\n");
}

TEST_F(FtpTransferTest, UnreachableServerGives500) {
    server.stop();
    FtpTransfer ftp(*multi, request("/pub/", "readme.txt", "readme.txt"));
    EXPECT_EQ(run(ftp), 1);
    EXPECT_EQ(firstWord(ftp.resultText()), "500") << ftp.resultText();
    EXPECT_EQ(local.read("readme.txt"), "");
}

TEST_F(FtpTransferTest, AbortAndLocalFailureAreNotConnectionFailures) {
    FtpTransfer aborted(*multi, request("/pub/", "data.bin", "data.bin"));
    int done = 0;
    aborted.onDone = [&] { ++done; };
    aborted.start();
    aborted.abort();
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(test::spinUntil([&] { return done > 0; }, 5000));
    test::spinFor(30);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(aborted.wasAborted());
    EXPECT_EQ(firstWord(aborted.resultText()), "426");
    EXPECT_EQ(local.read("data.bin"), "");

    FtpTransfer unwritable(*multi, request("/pub/", "readme.txt", "no/such/dir/readme.txt"));
    EXPECT_EQ(run(unwritable), 1);
    EXPECT_EQ(firstWord(unwritable.resultText()), "451") << unwritable.resultText();
}

// A control connection that is left idle after a refused directory; the server runs on this
// thread, so it cannot answer while libcurl waits for the answer to its QUIT.
TEST(CurlMultiTest, DestroyingDoesNotWaitForAnAnswerToQuit) {
    test::ensureCoreApplication();
    QTcpServer fake;
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&fake, &QTcpServer::newConnection, &fake, [&fake] {
        QTcpSocket* control = fake.nextPendingConnection();
        control->write("220 ready\r\n");
        QObject::connect(control, &QTcpSocket::readyRead, control, [control] {
            while (control->canReadLine()) {
                const QByteArray command = control->readLine().left(4).toUpper();
                control->write(command == "USER" ? "331 password\r\n"
                               : command == "PASS" ? "230 welcome\r\n"
                               : command == "PWD\r" ? "257 \"/\"\r\n"
                               : command == "CWD " ? "550 no such directory\r\n"
                                                   : "502 not here\r\n");
            }
        });
    });
    test::TempDirectory local;
    auto multi = std::make_unique<CurlMulti>();
    FtpTransfer ftp(*multi, {.hostName = "127.0.0.1", .port = fake.serverPort(), .userName = "anonymous",
                             .password = "x@example.org", .directory = "/gone/", .fileName = "a.txt",
                             .listing = false, .localFile = local.path() + "a.txt"});
    int done = 0;
    ftp.onDone = [&] { ++done; };
    ftp.start();
    ASSERT_TRUE(test::spinUntil([&] { return done > 0; }, 10000));
    EXPECT_EQ(firstWord(ftp.resultText()), "550") << ftp.resultText();

    QElapsedTimer clock;
    clock.start();
    multi.reset();
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(FtpResultTextTest, ConnectionFailuresSay500AndOthersTheServerReply) {
    struct Case {
        CURLcode result;
        long reply;
        std::string line, expected;
    };
    const std::vector<Case> cases{
        {CURLE_OK, 226, "226 Transfer complete.", "226 Transfer complete."},
        {CURLE_REMOTE_FILE_NOT_FOUND, 550, "550 No such file or directory.", "550 No such file or directory."},
        {CURLE_LOGIN_DENIED, 530, "", "530 failure text"},
        {CURLE_PARTIAL_FILE, 150, "150 Opening data connection.", "500 failure text"},  // connection lost
        {CURLE_COULDNT_CONNECT, 0, "", "500 failure text"},
        {CURLE_FTP_ACCEPT_TIMEOUT, 200, "200 Active data connection established.", "500 failure text"},
        {CURLE_WRITE_ERROR, 0, "", "500 failure text"},  // nothing came from the server
    };
    for (const Case& c : cases) EXPECT_EQ(ftpResultText(c.result, c.reply, c.line, "failure text"), c.expected) << c.result;
}

}  // namespace
}  // namespace pagoro
