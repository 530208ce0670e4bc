// Answers that do not arrive whole, sent by the fault server in every framing: each is broken or
// failed, tried again as TryAgain says, reported with its reason, and never stands under its real
// name or in the cache as if it were whole. Only a body shorter than its announced length is kept
// (SaveBroken), and then reported as broken.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "EngineFixture.h"
#include "support/Gzip.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpFault;
using test::HttpResponse;

// Every file below the directory, as a path relative to it, but the cache's list.
std::vector<std::string> filesBelow(const std::string& directory) {
    std::vector<std::string> found;
    std::error_code error;
    if (!fs::exists(directory, error)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(directory, error))
        if (entry.is_regular_file() && entry.path().filename() != "files.lst")
            found.push_back(fs::relative(entry.path(), directory).string());
    return found;
}

// A body that is no HTML, so it is saved as it came.
std::string bytes(std::size_t size) {
    return std::string(size, 'b');
}

HttpResponse raw(int status, std::string reason, test::HeaderList headers, std::string body) {
    HttpResponse response;
    response.status = status;
    response.reason = std::move(reason);
    response.headers = std::move(headers);
    response.headers.emplace_back("Content-Type", "application/octet-stream");
    response.body = std::move(body);
    response.sendLength = false;
    return response;
}

HttpResponse chunked(std::string chunks) {
    return raw(200, "OK", {{"Transfer-Encoding", "chunked"}}, std::move(chunks));
}

class BrokenTransferTest : public test::EngineTest {
protected:
    BrokenTransferTest() { settings.setInteger(Setting::TryAgain, 1); }

    // Fetches path into dl()/name and waits for its last report.
    const test::RecordingObserver::Finished& fetch(const std::string& path, const std::string& name) {
        server.clearRequests();
        observer.finished.clear();
        queue(fileLine(server.url(path), dl() + name));
        EXPECT_TRUE(waitFinished(1, 30000));
        // A retry reports Retried first; the last report is the attempt that counts.
        while (!observer.finished.empty() && observer.finished.back().result == TransferResult::Retried) {
            const std::size_t seen = observer.finished.size();
            EXPECT_TRUE(waitFinished(seen + 1, 30000));
            if (observer.finished.size() == seen) break;
        }
        EXPECT_TRUE(waitNoTransfers());
        static const test::RecordingObserver::Finished none{};
        return observer.finished.empty() ? none : observer.finished.back();
    }
};

TEST_F(BrokenTransferTest, FaultyAnswersAreBrokenOrFailedWithTheirReasonAndNeverStandAsWhole) {
    const std::string plain(3000, 'p');
    const std::string packed = test::gzip(plain);
    HttpResponse cutWithoutLength = raw(200, "OK", {}, bytes(4000));
    cutWithoutLength.fault = HttpFault::ConnectionReset;
    cutWithoutLength.faultBytes = 1000;
    HttpResponse shortAnswer = HttpResponse::ok(bytes(2000), "application/octet-stream");
    shortAnswer.fault = HttpFault::Truncated;
    shortAnswer.faultBytes = 500;

    const struct {
        const char* what;
        HttpResponse response;
        std::size_t requests;  // TryAgain is 1: a broken answer is asked for twice
        std::string reason;
        bool kept;  // SaveBroken keeps it under its name: shorter than announced
    } cases[] = {
        {"a body without length cut by a reset", cutWithoutLength, 2, "broken after 1,000 bytes", false},
        {"a chunk cut short", chunked("400\r\n" + bytes(100)), 2, "broken after", false},
        {"the last chunk missing", chunked("64\r\n" + bytes(100) + "\r\n"), 2, "broken after", false},
        {"a chunk longer than its size line", chunked("5\r\n" + bytes(50) + "\r\n0\r\n\r\n"), 2,
         "broken after", false},
        {"gzip announced on plain bytes",
         raw(200, "OK", {{"Content-Encoding", "gzip"}, {"Content-Length", "3000"}}, plain), 2,
         "not decodable (gzip)", false},
        {"a gzip stream cut before its end, with the length of the cut",
         raw(200, "OK", {{"Content-Encoding", "gzip"}, {"Content-Length", std::to_string(packed.size() / 2)}},
             packed.substr(0, packed.size() / 2)),
         2, "not decodable (gzip)", false},
        {"an encoding never asked for",
         raw(200, "OK", {{"Content-Encoding", "br"}, {"Content-Length", "10"}}, bytes(10)), 2,
         "not decodable (br)", false},
        {"two different Content-Length lines",
         raw(200, "OK", {{"Content-Length", "300"}, {"Content-Length", "100"}}, bytes(300)), 2,
         "two different Content-Length lines", false},
        {"a part answered to a request for the whole",
         raw(206, "Partial Content", {{"Content-Range", "bytes 100-199/1000"}, {"Content-Length", "100"}},
             bytes(100)),
         2, "a part not asked for (bytes 100-199/1000)", false},
        {"a redirect without Location", raw(302, "Found", {{"Content-Length", "40"}}, bytes(40)), 1,
         "redirect (HTTP 302) without a usable Location", false},
        {"an error answer", raw(404, "Not Found", {{"Content-Length", "40"}}, bytes(40)), 1,
         "HTTP 404 Not Found", false},
        {"shorter than announced", shortAnswer, 2, "broken, kept: 500 of 2,000 bytes", true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "f" + std::to_string(++number) + ".bin";
        server.serve("/" + name, c.response);
        const auto& last = fetch("/" + name, name);

        EXPECT_EQ(server.requests().size(), c.requests);
        EXPECT_EQ(last.result, TransferResult::GivenUp);
        EXPECT_NE(last.reason.find(c.reason), std::string::npos) << last.reason;
        EXPECT_EQ(fs::exists(dl() + name), c.kept);
        if (c.kept) {
            EXPECT_EQ(dir.read("dl/" + name), bytes(500));
        }
        // Nothing of it in the cache, no temporary file left beside it.
        EXPECT_EQ(filesBelow(dl()), c.kept ? std::vector<std::string>{name} : std::vector<std::string>{});
        if (c.kept) fs::remove(dl() + name);
    }
    EXPECT_EQ(engine.DoneCount, 0);
}

TEST_F(BrokenTransferTest, SaveBrokenOffKeepsNothingOfAShortAnswer) {
    settings.setBool(Setting::SaveBroken, false);
    HttpResponse shortAnswer = HttpResponse::ok(bytes(2000), "application/octet-stream");
    shortAnswer.fault = HttpFault::Truncated;
    shortAnswer.faultBytes = 500;
    server.serve("/short.bin", shortAnswer);
    const auto& last = fetch("/short.bin", "short.bin");
    EXPECT_EQ(last.result, TransferResult::GivenUp);
    EXPECT_EQ(last.reason, "broken after 500 of 2,000 bytes");
    EXPECT_FALSE(fs::exists(dl() + "short.bin"));
}

TEST_F(BrokenTransferTest, ReasonsAreInTheUsersLanguage) {
    settings.setText(Setting::Language, "g");
    server.serve("/gone.bin", raw(404, "Not Found", {{"Content-Length", "4"}}, bytes(4)));
    server.serve("/cut.bin", chunked("5DC\r\n" + bytes(1000)));
    EXPECT_EQ(fetch("/gone.bin", "gone.bin").reason, "HTTP 404 Not Found");
    EXPECT_EQ(fetch("/cut.bin", "cut.bin").reason, "abgebrochen nach 1.000 Bytes");
}

// Connection failures: the reason names them; a new attempt follows as for any failure.
TEST_F(BrokenTransferTest, ARefusedConnectionSaysSo) {
    std::string closed;
    {
        test::TestHttpServer gone;
        ASSERT_TRUE(gone.start());
        closed = gone.url("/file.bin");
    }
    observer.finished.clear();
    queue(fileLine(closed, dl() + "file.bin"));
    ASSERT_TRUE(waitFinished(2, 30000));
    ASSERT_TRUE(waitNoTransfers());
    EXPECT_EQ(observer.results(),
              (std::vector<TransferResult>{TransferResult::Retried, TransferResult::GivenUp}));
    EXPECT_EQ(observer.finished.back().reason, "connection refused");
    EXPECT_FALSE(fs::exists(dl() + "file.bin"));
}

// MaxFileSize ends an answer larger than the limit, announced or not, and keeps nothing of it:
// neither the file nor the temporary file it was growing in.
TEST_F(BrokenTransferTest, MaxFileSizeEndsALargerAnswerAsFailedAndRemovesItsPart) {
    settings.setInteger(Setting::MaxFileSize, 1);
    const auto fill = [](std::size_t, char* out, std::size_t count) { std::fill(out, out + count, 'x'); };
    constexpr std::size_t endless = std::size_t{64} * 1024 * 1024;
    HttpResponse unannounced = HttpResponse::generated(endless, fill);
    unannounced.sendLength = false;
    const HttpResponse announced = HttpResponse::generated(endless, fill);
    HttpResponse packed = HttpResponse::ok(test::gzipGenerated(endless, fill), "application/octet-stream");
    packed.headers.emplace_back("Content-Encoding", "gzip");
    const struct {
        const char* what;
        HttpResponse response;
    } cases[] = {
        {"an endless body without length", unannounced},
        {"a body announced larger", announced},
        {"a small gzip body that unpacks larger", packed},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "big" + std::to_string(++number) + ".bin";
        server.serve("/" + name, c.response);
        const auto& last = fetch("/" + name, name);
        EXPECT_EQ(server.requests().size(), 1u);  // a new attempt would be as large
        EXPECT_EQ(last.result, TransferResult::GivenUp);
        EXPECT_EQ(last.reason, "larger than 1 MB");
        EXPECT_EQ(filesBelow(dl()), std::vector<std::string>{}) << name;
    }
}

// A server that sends a byte now and then, never quiet for the stall limit, yet slower than a
// byte a second: the low-speed limit ends it.
TEST_F(BrokenTransferTest, ATricklingServerIsEndedByTheLowSpeedLimit) {
    settings.setInteger(Setting::StallLimit, 2);
    settings.setInteger(Setting::TryAgain, 0);
    HttpResponse trickle = raw(200, "OK", {}, bytes(60));
    trickle.fault = HttpFault::Slow;
    trickle.chunkSize = 1;
    trickle.chunkDelayMs = 1500;
    server.serve("/trickle.bin", trickle);
    const auto& last = fetch("/trickle.bin", "trickle.bin");
    EXPECT_EQ(last.result, TransferResult::GivenUp);
    EXPECT_EQ(last.reason, "timeout");
    EXPECT_FALSE(fs::exists(dl() + "trickle.bin"));
}

}  // namespace
}  // namespace pagoro
