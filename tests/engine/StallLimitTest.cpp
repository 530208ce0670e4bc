// The stall limit: a transfer that receives no byte for StallLimit seconds ends as given up (after
// the retries the settings allow); with 0 it waits as long as the server does.

#include <gtest/gtest.h>

#include <QTcpServer>

#include "EngineFixture.h"
#include "platform/FileSystem.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;

class StallLimitTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The head goes out at once, the first byte of the body a minute later.
        HttpResponse dripping = HttpResponse::ok(std::string(1000, 'd'), "application/octet-stream");
        dripping.fault = HttpFault::Slow;
        dripping.chunkSize = 1;
        dripping.chunkDelayMs = 60000;
        server.serve("/drip.bin", dripping);
        // The kernel accepts connections to a listening socket: connected, but never a byte.
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        settings.setBool(Setting::SaveBroken, false);
    }
    std::string silentAddress(const std::string& scheme) const {
        return scheme + "://127.0.0.1:" + std::to_string(silent.serverPort()) + "/x.bin";
    }

    QTcpServer silent;
};

TEST_F(StallLimitTest, ATransferWithoutBytesForTheLimitEndsGivenUpAfterItsRetries) {
    settings.setInteger(Setting::StallLimit, 2);
    struct Case {
        std::string name, address;
        int retries;  // TryAgain, or FTPTryAgain for FTP
        std::vector<TransferResult> results;
    };
    const std::vector<Case> cases{
        {"http body stops", server.url("drip.bin"), 1, {TransferResult::Retried, TransferResult::GivenUp}},
        {"http server never answers", silentAddress("http"), 0, {TransferResult::GivenUp}},
        {"ftp server never greets", silentAddress("ftp"), 0, {TransferResult::GivenUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        observer.finished.clear();
        settings.setInteger(Setting::TryAgain, c.retries);
        settings.setInteger(Setting::FTPTryAgain, c.retries);
        queue(fileLine(c.address, dl() + "x.bin"));
        ASSERT_TRUE(waitFinished(c.results.size(), 30000));
        EXPECT_EQ(observer.results(), c.results);
        EXPECT_TRUE(waitNoTransfers());
        EXPECT_EQ(sizeOfFile(dl() + "x.bin"), -1);  // nothing broken is kept
    }
    EXPECT_EQ(requestTargets(), (std::vector<std::string>{"/drip.bin", "/drip.bin"}));
}

TEST_F(StallLimitTest, WithoutALimitATransferWaitsForItsServer) {
    settings.setInteger(Setting::StallLimit, 0);
    settings.setInteger(Setting::TryAgain, 0);
    queue(fileLine(server.url("drip.bin"), dl() + "x.bin"));
    ASSERT_TRUE(server.waitForRequests(1));
    // Well past a limit of a second or two, the transfer still waits.
    test::spinFor(4000);
    EXPECT_TRUE(observer.finished.empty());
    EXPECT_EQ(engine.ActiveConnections(), 1);
    engine.canceldownload(1);
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Cancelled});
}

}  // namespace
}  // namespace pagoro
