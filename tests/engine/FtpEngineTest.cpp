// FTP addresses through the engine: files, listing pages, the retry after the rest time, proxies.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <algorithm>
#include <filesystem>

#include "EngineFixture.h"
#include "engine/FtpListPage.h"
#include "platform/ContainedPath.h"
#include "support/EventLoop.h"
#include "support/TestFtpServer.h"
#include "support/TreeSnapshot.h"

namespace pagoro {
namespace {

constexpr const char* OddName = "a<b>&\"c.txt";

class FtpEngineTest : public test::EngineTest {
protected:
    void SetUp() override {
        root.write("pub/readme.txt", "hello");
        root.write(std::string("pub/") + OddName, "odd");
        ASSERT_TRUE(
            ftp.start(root.path(), std::make_pair(std::string("anna@files.example"), std::string("secret"))))
            << ftp.failure();
    }

    bool sawCommand(const std::string& command) {
        const auto& commands = ftp.commands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    test::TempDirectory root;
    test::TestFtpServer ftp;
};

TEST_F(FtpEngineTest, FileIsFetchedAnonymouslyAndAListingBecomesAPageOfEscapedLinks) {
    queue(fileLine(ftp.url("pub/readme.txt"), dl() + "ftp/"));
    queue(fileLine(ftp.url("pub/"), dl() + "ftp/list/"));
    ASSERT_TRUE(waitFinished(2, 20000));

    EXPECT_EQ(dir.read("dl/ftp/readme.txt"), "hello");
    const std::string page = dir.read("dl/ftp/list/document.htm");
    EXPECT_EQ(page.rfind("<HTML><HEAD></HEAD><BODY>\r\n", 0), 0u) << page;
    EXPECT_NE(page.find("<A HREF=\"readme.txt\">readme.txt</A><BR>\r\n"), std::string::npos) << page;
    EXPECT_NE(page.find("<A HREF=\"a&lt;b&gt;&amp;&quot;c.txt\">a&lt;b&gt;&amp;&quot;c.txt</A><BR>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find(OddName), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 16), "</BODY></HTML>\r\n");
    EXPECT_TRUE(sawCommand("USER anonymous"));
    EXPECT_TRUE(sawCommand("PASS pagoro@localhost"));
    EXPECT_EQ(observer.results(),
              (std::vector<TransferResult>{TransferResult::Saved, TransferResult::Saved}));
    EXPECT_EQ(engine.DoneCount, 2);
    EXPECT_EQ(engine.PanelCount(), 0);
}

// A local directory that is a link leading out of the download directory takes neither a file nor
// a listing page.
TEST_F(FtpEngineTest, NothingIsSavedThroughALinkLeadingOutOfTheDownloadDirectory) {
    dir.write("outside/readme.txt", "precious");
    std::filesystem::create_directories(dl());
    std::filesystem::create_symlink(dir.path() + "outside", dl() + "ftp");
    const test::TreeSnapshot before = test::snapshotOf(dir.path() + "outside");
    clearContainedRoots();
    addContainedRoot(dl());

    queue(fileLine(ftp.url("pub/readme.txt"), dl() + "ftp/"));
    queue(fileLine(ftp.url("pub/"), dl() + "ftp/list/"));
    ASSERT_TRUE(waitFinished(2, 20000));
    clearContainedRoots();

    EXPECT_EQ(test::snapshotOf(dir.path() + "outside"), before);
    for (const TransferResult result : observer.results()) EXPECT_NE(result, TransferResult::Saved);
    EXPECT_EQ(observer.results().size(), 2u);
}

// MaxFileSize holds for FTP too: a larger file ends as failed and leaves nothing behind.
TEST_F(FtpEngineTest, AFileLargerThanMaxFileSizeFailsAndLeavesNoFile) {
    settings.setInteger(Setting::MaxFileSize, 1);
    root.write("pub/large.bin", std::string(3 * 1024 * 1024, 'l'));
    queue(fileLine(ftp.url("pub/large.bin"), dl() + "large.bin"));
    ASSERT_TRUE(waitFinished(1, 20000));
    ASSERT_TRUE(waitNoTransfers());
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Failed});
    EXPECT_EQ(observer.finished[0].reason, "larger than 1 MB");
    EXPECT_FALSE(std::filesystem::exists(dl() + "large.bin"));
    EXPECT_TRUE(std::filesystem::is_empty(dl()));
}

// FtpPassive (on by default) decides how the data connection is made.
TEST_F(FtpEngineTest, FtpPassiveChoosesPassiveOrActiveMode) {
    const auto sawPrefix = [this](const std::string& prefix) {
        const auto& commands = ftp.commands();
        return std::any_of(commands.begin(), commands.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    queue(fileLine(ftp.url("pub/readme.txt"), dl() + "passive/"));
    ASSERT_TRUE(waitFinished(1, 20000));
    EXPECT_TRUE(sawPrefix("EPSV"));
    EXPECT_FALSE(sawPrefix("EPRT") || sawPrefix("PORT"));

    ftp.clearCommands();
    settings.setBool(Setting::FtpPassive, false);
    queue(fileLine(ftp.url("pub/readme.txt"), dl() + "active/"));
    ASSERT_TRUE(waitFinished(2, 20000));
    EXPECT_TRUE(sawPrefix("EPRT") || sawPrefix("PORT"));
    EXPECT_FALSE(sawPrefix("EPSV") || sawPrefix("PASV"));
    EXPECT_EQ(dir.read("dl/passive/readme.txt"), "hello");
    EXPECT_EQ(dir.read("dl/active/readme.txt"), "hello");
}

TEST_F(FtpEngineTest, ProxyIsAskedForTheRealServerInTheLogin) {
    settings.setBool(Setting::Proxies, true);
    settings.setText(Setting::FTPProxy, "127.0.0.1");
    settings.setText(Setting::FTPProxyPort, std::to_string(ftp.port()));
    queue(fileLine("ftp://anna:secret@files.example/pub/readme.txt", dl() + "proxied.txt"));
    ASSERT_TRUE(waitFinished(1, 20000));
    EXPECT_TRUE(sawCommand("USER anna@files.example"));
    EXPECT_EQ(dir.read("dl/proxied.txt"), "hello");
    // The login went as a prefix: the address reported holds no password.
    EXPECT_EQ(observer.finished[0].address, "ftp://files.example/pub/readme.txt");
}

TEST_F(FtpEngineTest, LoginPrefixInFrontOfAnFtpAddressLogsIn) {
    queue(fileLine("anna@files.example:secret|" + ftp.url("pub/readme.txt"), dl() + "login.txt"));
    ASSERT_TRUE(waitFinished(1, 20000));
    EXPECT_TRUE(sawCommand("USER anna@files.example"));
    EXPECT_TRUE(sawCommand("PASS secret"));
    EXPECT_EQ(dir.read("dl/login.txt"), "hello");
}

TEST_F(FtpEngineTest, UnreachableServerIsRetriedAfterTheRestTimeThenGivenUp) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    settings.setInteger(Setting::FTPTryAgain, 1);
    settings.setInteger(Setting::FTPRestTime, 5);
    QElapsedTimer clock;
    clock.start();
    qint64 secondStart = -1;
    observer.onAppeared = [&](int) {
        if (observer.shown == 2) secondStart = clock.elapsed();
    };
    queue(fileLine("ftp://127.0.0.1:" + std::to_string(closedPort) + "/pub/x.txt", dl() + "x.txt"));
    ASSERT_TRUE(waitFinished(2, 15000));

    EXPECT_GE(secondStart, 5000);
    EXPECT_LT(secondStart, 8000);
    std::vector<std::string> restCount;
    for (const auto& [slot, text] : observer.countTexts)
        if (slot == 1 && text.size() == 1) restCount.push_back(text);
    EXPECT_EQ(restCount, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(observer.results(),
              (std::vector<TransferResult>{TransferResult::Retried, TransferResult::GivenUp}));
    EXPECT_EQ(observer.colourSequence(), (std::vector<PanelColour>{PanelColour::Red, PanelColour::Teal}));
    EXPECT_EQ(engine.DoneCount, 0);
    EXPECT_EQ(engine.ActiveConnections(), 0);
}

TEST_F(FtpEngineTest, CancelDuringTheRestTimeKeepsTheLinkAndStartsNoRetry) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    settings.setBool(Setting::SaveAborteds, true);
    const std::string address = "ftp://127.0.0.1:" + std::to_string(closedPort) + "/pub/x.txt";
    QueueRecord line = fileLine(address, dl() + "ftp/");
    line.referer = "http://example.com/";
    queue(line);
    ASSERT_TRUE(test::spinUntil([&] { return engine.slot(1)->state == TransferState::Retry; }, 10000));

    engine.FTPcanceldownload(1);
    ASSERT_TRUE(waitFinished(1));
    test::spinFor(50);
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Cancelled});
    EXPECT_EQ(observer.shown, 1);  // no retry followed
    ASSERT_EQ(engine.TodoList.size(), 1u);
    EXPECT_EQ(engine.TodoList[0], "\"" + address + "\";\"http://example.com/\";;\"" + dl() + "ftp/\";0;1;0;");
    EXPECT_EQ(engine.title(), "Pagoro 0/0 (1) - test.pgr");
    EXPECT_EQ(engine.ActiveConnections(), 0);
}

// A cancelled FTP file leaves its bytes in its partial file; the next attempt continues them with
// REST where the server takes it, and starts again where it does not. Either way the file ends
// byte-equal to the server's, and nothing cut stands under its name.
TEST_F(FtpEngineTest, ACancelledFileIsContinuedWithRestWhereTheServerTakesIt) {
    std::string content(600 * 1024, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 5);
    struct Case {
        test::FtpServerQuirk quirk;
        bool changed;  // the server's file changes before the next attempt: its MDTM and SIZE differ
    };
    for (const auto [quirk, changed] : {Case{test::FtpServerQuirk::Throttled, false},
                                        Case{test::FtpServerQuirk::ThrottledNoRest, false},
                                        Case{test::FtpServerQuirk::Throttled, true}}) {
        const bool rest = quirk == test::FtpServerQuirk::Throttled && !changed;
        SCOPED_TRACE(rest ? "REST" : changed ? "changed" : "no REST");
        observer.finished.clear();
        test::TestFtpServer slow;
        ASSERT_TRUE(slow.start(root.path(), std::nullopt, quirk)) << slow.failure();
        root.write("pub/big.bin", content);
        const std::string local = dl() + (rest ? "rest/" : changed ? "changed/" : "norest/") + "big.bin";
        queue(fileLine(slow.url("pub/big.bin"), local));
        ASSERT_TRUE(test::spinUntil(
            [&] {
                return std::filesystem::exists(local + ".part") && std::filesystem::file_size(local + ".part") > 150000;
            },
            10000));
        engine.FTPcanceldownload(1, false);
        ASSERT_TRUE(waitFinished(1));
        ASSERT_TRUE(waitNoTransfers());
        EXPECT_FALSE(std::filesystem::exists(local));
        const std::uintmax_t kept = std::filesystem::file_size(local + ".part");
        EXPECT_EQ(test::readFile(local + ".part"), content.substr(0, kept));

        const std::string expected = changed ? content.substr(1000) + "new" : content;
        if (changed) root.write("pub/big.bin", expected);
        slow.clearCommands();
        observer.finished.clear();
        queue(fileLine(slow.url("pub/big.bin"), local));
        ASSERT_TRUE(waitQueueDone(0, 20000));
        EXPECT_EQ(observer.results().back(), TransferResult::Saved);
        const auto& commands = slow.commands();
        const bool askedRest =
            std::find(commands.begin(), commands.end(), "REST " + std::to_string(kept)) != commands.end();
        EXPECT_EQ(askedRest, !changed) << testing::PrintToString(commands);
        // A refused REST ends that attempt before its RETR; a second one fetches the file from its start.
        // A changed file (its MDTM and SIZE differ) ends that attempt before its REST.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR big.bin"), 1) << testing::PrintToString(commands);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "USER anonymous"), rest ? 1 : 2);
        EXPECT_EQ(test::readFile(local), expected);
        EXPECT_FALSE(std::filesystem::exists(local + ".part"));
    }
}

// Two transfers of one file at once (the same line twice): only one continues the partial with
// REST, the other fetches the file whole into a file of its own, and both end saved.
TEST_F(FtpEngineTest, OfTwoTransfersOfOneFileOnlyOneContinuesItsPartial) {
    settings.setInteger(Setting::Connections, 5);
    settings.setInteger(Setting::ServerConnections, 5);
    std::string content(600 * 1024, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 5);
    test::TestFtpServer slow;
    ASSERT_TRUE(slow.start(root.path(), std::nullopt, test::FtpServerQuirk::Throttled)) << slow.failure();
    root.write("pub/big.bin", content);
    const std::string local = dl() + "twice/big.bin";
    queue(fileLine(slow.url("pub/big.bin"), local));
    ASSERT_TRUE(test::spinUntil(
        [&] { return std::filesystem::exists(local + ".part") && std::filesystem::file_size(local + ".part") > 150000; },
        10000));
    engine.FTPcanceldownload(1, false);
    ASSERT_TRUE(waitFinished(1));
    ASSERT_TRUE(waitNoTransfers());
    const std::uintmax_t kept = std::filesystem::file_size(local + ".part");

    slow.clearCommands();
    observer.finished.clear();
    queue(fileLine(slow.url("pub/big.bin"), local));
    queue(fileLine(slow.url("pub/big.bin"), local));
    ASSERT_TRUE(waitQueueDone(0, 30000));
    EXPECT_EQ(observer.results(), (std::vector<TransferResult>{TransferResult::Saved, TransferResult::Saved}));
    const auto& commands = slow.commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "REST " + std::to_string(kept)), 1)
        << testing::PrintToString(commands);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR big.bin"), 2) << testing::PrintToString(commands);
    EXPECT_EQ(test::readFile(local), content);
    EXPECT_FALSE(std::filesystem::exists(local + ".part"));
}

// A name whose partial file is taken by a file that is not Pagoro's still gets its file, and the
// other file stays; an empty file arrives as an empty file.
TEST_F(FtpEngineTest, AFileArrivesWhateverStandsAtItsPartialName) {
    root.write("pub/empty.txt", "");
    const std::string taken = dir.write("dl/taken/readme.txt.part", "not Pagoro's");
    const std::string local = dl() + "taken/";
    queue(fileLine(ftp.url("pub/readme.txt"), local + "readme.txt"));
    queue(fileLine(ftp.url("pub/empty.txt"), local + "empty.txt"));
    ASSERT_TRUE(waitQueueDone(0, 20000));
    EXPECT_EQ(observer.results(), (std::vector<TransferResult>{TransferResult::Saved, TransferResult::Saved}));
    EXPECT_EQ(test::readFile(local + "readme.txt"), "hello");
    EXPECT_EQ(test::readFile(taken), "not Pagoro's");
    EXPECT_TRUE(std::filesystem::exists(local + "empty.txt"));
    EXPECT_EQ(std::filesystem::file_size(local + "empty.txt"), 0u);
    EXPECT_FALSE(std::filesystem::exists(local + "empty.txt.part"));
}

TEST(FtpListPageTest, EmptyListingGivesOnlyTheFrameAndNamesNeverBecomeAddresses) {
    EXPECT_EQ(listingPage(""), "<HTML><HEAD></HEAD><BODY>\r\n</BODY></HTML>\r\n");
    EXPECT_EQ(listingPage("javascript:alert(1)\r\nb.txt\n"),
              "<HTML><HEAD></HEAD><BODY>\r\n"
              "<A HREF=\"./javascript:alert(1)\">javascript:alert(1)</A><BR>\r\n"
              "<A HREF=\"b.txt\">b.txt</A><BR>\r\n"
              "</BODY></HTML>\r\n");
}

}  // namespace
}  // namespace pagoro
