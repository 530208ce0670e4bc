// Partial files and resumed transfers: an answer that does not arrive whole leaves its bytes only
// in "name.part" beside its target (never under the real name, never in the cache); the next
// attempt, automatic or later, asks for the rest with Range and If-Range and ends byte-equal to the
// server's file, or starts again when the server does not give the asked rest.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/PartialFile.h"
#include "support/EventLoop.h"
#include "support/Gzip.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpFault;
using test::HttpResponse;

// Bytes that differ from place to place, so a piece put at the wrong offset shows.
std::string fileBytes(std::size_t size, unsigned seed = 7) {
    std::string bytes(size, '\0');
    unsigned value = seed;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

HttpResponse file(const std::string& body, test::HeaderList validators) {
    HttpResponse response = HttpResponse::ok(body, "application/octet-stream");
    for (auto& header : validators) response.headers.push_back(std::move(header));
    response.ranges = true;
    return response;
}

std::string partialText(const std::string& path) {
    char buffer[4096];
    const ssize_t length = ::getxattr(path.c_str(), PartialAttribute, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A partial file as an earlier run left it.
void leavePartial(const std::string& path, const std::string& bytes, const PartialInfo& info) {
    writeFile(path, bytes);
    const std::string text = partialInfoText(info);
    ASSERT_EQ(::setxattr(path.c_str(), PartialAttribute, text.data(), text.size(), 0), 0);
}

std::vector<std::string> filesBelow(const std::string& directory) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(directory, error))
        if (entry.is_regular_file() && entry.path().filename() != "files.lst")
            found.push_back(fs::relative(entry.path(), directory).string());
    std::sort(found.begin(), found.end());
    return found;
}

class ResumeTest : public test::EngineTest {
protected:
    ResumeTest() { settings.setInteger(Setting::TryAgain, 1); }

    // Fetches path into dl()/name; the last report counts.
    TransferResult fetch(const std::string& path, const std::string& name) {
        observer.finished.clear();
        queue(fileLine(server.url(path), dl() + name));
        EXPECT_TRUE(waitQueueDone(0, 30000));
        return observer.finished.empty() ? TransferResult::Failed : observer.finished.back().result;
    }
};

TEST(PartialFileTest, TheRestMustStartWhereThePartialEndsAndReachTheEnd) {
    struct Case {
        std::string contentRange;
        std::int64_t from, announced;
        bool continues;
    };
    const std::vector<Case> cases{
        {"bytes 100-999/1000", 100, 900, true},  {"bytes 100-999/1000", 100, -1, true},
        {"BYTES 100-999/1000", 100, 900, true},  {"bytes 0-999/1000", 100, 1000, false},
        {"bytes 100-998/1000", 100, 899, false}, {"bytes 100-999/*", 100, 900, false},
        {"bytes 100-999/1000", 100, 800, false}, {"bytes 101-999/1000", 100, 899, false},
        {"bytes */1000", 100, -1, false},        {"", 100, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentRange);
        EXPECT_EQ(rangeContinues(c.contentRange, c.from, c.announced), c.continues);
    }
    // A weak ETag cannot ask for a range; Last-Modified stands in.
    EXPECT_EQ(rangeValidator("\"abc\"", "Sat, 02 Jan 2027 10:00:00 GMT"), "\"abc\"");
    EXPECT_EQ(rangeValidator("W/\"abc\"", "Sat, 02 Jan 2027 10:00:00 GMT"), "Sat, 02 Jan 2027 10:00:00 GMT");
    EXPECT_EQ(rangeValidator("", ""), "");
    // The attribute reads back, and nothing else passes for it.
    const PartialInfo info{"http://host/a.bin", "\"v1\""};
    const auto back = parsePartialInfo(partialInfoText(info));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->url, info.url);
    EXPECT_EQ(back->validator, info.validator);
    EXPECT_FALSE(parsePartialInfo("pagoro-partial 1\nhttp://host/a.bin\n"));
    EXPECT_FALSE(parsePartialInfo("something else\nhttp://host/a.bin\n\"v1\"\n"));
}

TEST_F(ResumeTest, ABrokenTransferIsRetriedFromWhereItEndedWithEitherValidator) {
    const std::string body = fileBytes(300000);
    const std::vector<test::HeaderList> validators{
        {{"ETag", "\"v1\""}}, {{"ETag", "W/\"weak\""}, {"Last-Modified", "Sat, 02 Jan 2027 10:00:00 GMT"}}};
    for (std::size_t i = 0; i < validators.size(); ++i) {
        SCOPED_TRACE(i);
        server.clearRequests();
        const std::string name = "cut" + std::to_string(i) + ".bin";
        HttpResponse cut = file(body, validators[i]);
        cut.fault = HttpFault::Truncated;
        cut.faultBytes = 100000;
        cut.faultTimes = 1;
        server.serve("/" + name, cut);

        EXPECT_EQ(fetch("/" + name, name), TransferResult::Saved);
        ASSERT_EQ(server.requests().size(), 2u);
        const auto& again = server.requests()[1];
        EXPECT_FALSE(server.requests()[0].header("Range"));
        EXPECT_EQ(again.header("Range"), "bytes=100000-");
        EXPECT_EQ(again.header("If-Range"), i == 0 ? "\"v1\"" : "Sat, 02 Jan 2027 10:00:00 GMT");
        EXPECT_EQ(again.header("Accept-Encoding"), "identity");
        EXPECT_EQ(again.answerStatus, 206);
        EXPECT_EQ(again.answerBodyBytes, 200000u);  // only the rest came
        EXPECT_EQ(test::readFile(dl() + name), body);
        EXPECT_FALSE(fs::exists(dl() + name + ".part"));
        EXPECT_TRUE(partialText(dl() + name).empty());  // the saved file is no partial
    }
}

TEST_F(ResumeTest, WithoutTheAskedRestTheNextAttemptStartsAgainAndStillEndsWhole) {
    const std::string body = fileBytes(200000, 3);
    struct Case {
        std::string what;
        HttpResponse response;
        bool asksRange;
    };
    HttpResponse ignoresRange = file(body, {{"ETag", "\"v1\""}});
    ignoresRange.ranges = false;  // a server without ranges sends the whole file again
    HttpResponse noValidator = file(body, {});
    HttpResponse compressed = HttpResponse::gzipped(body, "application/octet-stream");
    compressed.headers.emplace_back("ETag", "\"gz\"");
    compressed.ranges = true;
    std::vector<Case> cases{{"ignores Range", ignoresRange, true},
                            {"no validator", noValidator, false},
                            {"gzip", compressed, false}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        c.response.fault = HttpFault::ConnectionReset;
        c.response.faultBytes = c.what == "gzip" ? 2000 : 90000;
        c.response.faultTimes = 1;
        const std::string name = "again-" + std::to_string(&c - cases.data()) + ".bin";
        server.serve("/" + name, c.response);
        EXPECT_EQ(fetch("/" + name, name), TransferResult::Saved);
        ASSERT_EQ(server.requests().size(), 2u);
        EXPECT_EQ(server.requests()[1].header("Range").has_value(), c.asksRange);
        EXPECT_EQ(server.requests()[1].answerStatus, 200);
        EXPECT_EQ(test::readFile(dl() + name), body);
        EXPECT_FALSE(fs::exists(dl() + name + ".part"));
    }
}

TEST_F(ResumeTest, ALeftPartialIsContinuedOnlyWhileItsFileIsTheSame) {
    const std::string body = fileBytes(150000, 5);
    server.serve("/same.bin", file(body, {{"ETag", "\"now\""}}));
    server.serve("/changed.bin", file(body, {{"ETag", "\"now\""}}));
    server.serve("/other.bin", file(body, {{"ETag", "\"now\""}}));
    // Left by an earlier run: the first bytes of the same file; bytes of an older file; a file of
    // that name which is not Pagoro's partial at all.
    leavePartial(dl() + "same.bin.part", body.substr(0, 50000), {server.url("/same.bin"), "\"now\""});
    leavePartial(dl() + "changed.bin.part", std::string(70000, 'o'), {server.url("/changed.bin"), "\"old\""});
    writeFile(dl() + "other.bin.part", "not a partial");
    // The partial of another address that took the same name: it stays for that address.
    server.serve("/elsewhere.bin", file(body, {{"ETag", "\"now\""}}));
    leavePartial(dl() + "elsewhere.bin.part", body.substr(0, 80000),
                 {server.url("/dir/elsewhere.bin"), "\"now\""});

    EXPECT_EQ(fetch("/same.bin", "same.bin"), TransferResult::Saved);
    EXPECT_EQ(server.requests().back().header("Range"), "bytes=50000-");
    EXPECT_EQ(server.requests().back().answerBodyBytes, 100000u);
    EXPECT_EQ(fetch("/changed.bin", "changed.bin"), TransferResult::Saved);
    EXPECT_EQ(server.requests().back().header("If-Range"), "\"old\"");
    EXPECT_EQ(server.requests().back().answerStatus, 200);
    EXPECT_EQ(fetch("/other.bin", "other.bin"), TransferResult::Saved);
    EXPECT_FALSE(server.requests().back().header("Range"));
    EXPECT_EQ(fetch("/elsewhere.bin", "elsewhere.bin"), TransferResult::Saved);
    EXPECT_FALSE(server.requests().back().header("Range"));
    EXPECT_EQ(test::readFile(dl() + "elsewhere.bin.part"), body.substr(0, 80000));
    EXPECT_EQ(partialText(dl() + "elsewhere.bin.part"),
              partialInfoText({server.url("/dir/elsewhere.bin"), "\"now\""}));
    for (const char* name : {"same.bin", "changed.bin", "other.bin", "elsewhere.bin"})
        EXPECT_EQ(test::readFile(dl() + name), body) << name;
    EXPECT_EQ(test::readFile(dl() + "other.bin.part"), "not a partial");
    ASSERT_TRUE(cache.cleanUpAtClose(nullptr, 'e'));  // the cache's copies are written for the close
    EXPECT_EQ(filesBelow(dl()),
              (std::vector<std::string>{"cache/changed.bin", "cache/elsewhere.bin", "cache/other.bin",
                                        "cache/same.bin", "changed.bin", "elsewhere.bin",
                                        "elsewhere.bin.part", "other.bin", "other.bin.part", "same.bin"}));
}

// Two transfers of one target at once (the same line twice): only one continues the partial, the
// other fetches the file whole into a file of its own, and both end saved.
TEST_F(ResumeTest, OfTwoTransfersOfOneTargetOnlyOneContinuesItsPartial) {
    settings.setInteger(Setting::Connections, 5);
    settings.setInteger(Setting::ServerConnections, 5);
    const std::string body = fileBytes(200000, 9);
    HttpResponse slow = file(body, {{"ETag", "\"v\""}});
    slow.fault = HttpFault::Slow;
    slow.chunkSize = 8192;
    slow.chunkDelayMs = 10;
    server.serve("/twice.bin", slow);
    leavePartial(dl() + "twice.bin.part", body.substr(0, 60000), {server.url("/twice.bin"), "\"v\""});
    queue(fileLine(server.url("/twice.bin"), dl() + "twice.bin"));
    queue(fileLine(server.url("/twice.bin"), dl() + "twice.bin"));
    ASSERT_TRUE(waitQueueDone(0, 30000));
    ASSERT_EQ(observer.finished.size(), 2u);
    for (const auto& finished : observer.finished)
        EXPECT_EQ(finished.result, TransferResult::Saved) << finished.reason;
    int ranged = 0;
    for (const auto& request : server.requests()) {
        if (request.target != "/twice.bin") continue;
        if (request.header("Range")) {
            ++ranged;
            EXPECT_EQ(request.header("Range"), "bytes=60000-");
        }
    }
    EXPECT_EQ(ranged, 1);
    EXPECT_EQ(test::readFile(dl() + "twice.bin"), body);
    EXPECT_FALSE(fs::exists(dl() + "twice.bin.part"));
}

TEST_F(ResumeTest, AnAnswerThatDoesNotContinueThePartialIsBrokenAndThePartialGoes) {
    settings.setInteger(Setting::TryAgain, 0);
    const std::string body = fileBytes(1000, 9);
    HttpResponse wrongRest = HttpResponse::ok(body.substr(0, 500), "application/octet-stream");
    wrongRest.status = 206;
    wrongRest.reason = "Partial Content";
    wrongRest.headers.emplace_back("Content-Range", "bytes 400-899/1000");  // not where the partial ends
    server.serve("/wrong.bin", wrongRest);
    leavePartial(dl() + "wrong.bin.part", body.substr(0, 400), {server.url("/wrong.bin"), "\"v\""});
    EXPECT_NE(fetch("/wrong.bin", "wrong.bin"), TransferResult::Saved);
    // Asked from 400 but the check is the whole Content-Range: first byte 400 is right, its end is not.
    EXPECT_EQ(server.requests().back().header("Range"), "bytes=400-");
    EXPECT_FALSE(fs::exists(dl() + "wrong.bin"));
    EXPECT_FALSE(fs::exists(dl() + "wrong.bin.part"));  // the next attempt starts again
}

TEST_F(ResumeTest, ACancelledTransferLeavesOnlyItsPartialAndTheNextOneFetchesTheRest) {
    const std::string body = fileBytes(400000, 11);
    HttpResponse slow = file(body, {{"ETag", "\"slow\""}});
    slow.fault = HttpFault::Slow;
    slow.chunkSize = 16384;
    slow.chunkDelayMs = 10;
    server.serve("/slow.bin", slow);
    queue(fileLine(server.url("/slow.bin"), dl() + "slow.bin"));
    // Cancelled past the point where the body goes to its partial file, and before it is whole.
    ASSERT_TRUE(test::spinUntil(
        [&] { return fs::exists(dl() + "slow.bin.part") && fs::file_size(dl() + "slow.bin.part") > 150000; },
        10000));
    engine.canceldownload(1, false);
    ASSERT_TRUE(waitNoTransfers());
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Cancelled});
    EXPECT_EQ(filesBelow(dl()),
              std::vector<std::string>{"slow.bin.part"});  // nothing under the real name or in the cache
    const std::int64_t kept = static_cast<std::int64_t>(fs::file_size(dl() + "slow.bin.part"));
    EXPECT_EQ(test::readFile(dl() + "slow.bin.part"), body.substr(0, static_cast<std::size_t>(kept)));
    EXPECT_EQ(partialText(dl() + "slow.bin.part"), partialInfoText({server.url("/slow.bin"), "\"slow\""}));

    server.clearRequests();
    EXPECT_EQ(fetch("/slow.bin", "slow.bin"), TransferResult::Saved);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Range"), "bytes=" + std::to_string(kept) + "-");
    EXPECT_EQ(server.requests()[0].answerBodyBytes, body.size() - static_cast<std::size_t>(kept));
    EXPECT_EQ(test::readFile(dl() + "slow.bin"), body);
    ASSERT_TRUE(cache.cleanUpAtClose(nullptr, 'e'));
    EXPECT_EQ(filesBelow(dl()), (std::vector<std::string>{"cache/slow.bin", "slow.bin"}));
}

// An answer without a length used to end as whole when cancelled; now nothing of it stands under
// its name, whatever SaveBroken says: with a validator its bytes wait in the partial file, without
// one they go.
TEST_F(ResumeTest, ACancelledAnswerWithoutLengthNeverStandsUnderItsName) {
    settings.setBool(Setting::SaveBroken, true);
    for (const bool validator : {true, false}) {
        SCOPED_TRACE(validator);
        observer.finished.clear();
        const std::string name = validator ? "open-v.bin" : "open.bin";
        HttpResponse open =
            file(fileBytes(300000, 17), validator ? test::HeaderList{{"ETag", "\"o\""}} : test::HeaderList{});
        open.fault = HttpFault::Slow;
        open.sendLength = false;  // the close ends the body
        open.chunkSize = 8192;
        open.chunkDelayMs = 20;
        server.clearRequests();
        server.serve("/" + name, open);
        queue(fileLine(server.url("/" + name), dl() + name));
        ASSERT_TRUE(server.waitForRequests(1));
        test::spinFor(300);  // about a third of it has come
        engine.canceldownload(1, false);
        ASSERT_TRUE(waitNoTransfers());
        EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Cancelled});
        EXPECT_FALSE(fs::exists(dl() + name));
        EXPECT_FALSE(fs::exists(dl() + "cache/" + name));
        EXPECT_EQ(fs::exists(dl() + name + ".part"), validator);
    }
}

// A partial as long as the file (its completion never came): the server cannot send a rest (416),
// and the attempt after it fetches the file whole.
TEST_F(ResumeTest, APartialWithNothingLeftToAskIsFetchedAgainWhole) {
    const std::string body = fileBytes(50000, 19);
    server.serve("/full.bin", file(body, {{"ETag", "\"f\""}}));
    leavePartial(dl() + "full.bin.part", body, {server.url("/full.bin"), "\"f\""});
    EXPECT_EQ(fetch("/full.bin", "full.bin"), TransferResult::Saved);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].answerStatus, 416);
    EXPECT_FALSE(server.requests()[1].header("Range"));
    EXPECT_EQ(test::readFile(dl() + "full.bin"), body);
    EXPECT_FALSE(fs::exists(dl() + "full.bin.part"));
}

TEST_F(ResumeTest, ACancelBeforeTheRestArrivesKeepsTheWholePartial) {
    const std::string body = fileBytes(100000, 13);
    HttpResponse waiting = file(body, {{"ETag", "\"w\""}});
    waiting.fault = HttpFault::Slow;  // the head at once, the first piece of the rest much later
    waiting.chunkDelayMs = 10000;
    server.serve("/wait.bin", waiting);
    leavePartial(dl() + "wait.bin.part", body.substr(0, 60000), {server.url("/wait.bin"), "\"w\""});
    queue(fileLine(server.url("/wait.bin"), dl() + "wait.bin"));
    ASSERT_TRUE(server.waitForRequests(1));
    test::spinFor(300);  // the head of the 206 has arrived
    engine.canceldownload(1, false);
    ASSERT_TRUE(waitNoTransfers());
    EXPECT_EQ(server.requests()[0].answerStatus, 206);
    EXPECT_EQ(test::readFile(dl() + "wait.bin.part"), body.substr(0, 60000));
    EXPECT_FALSE(fs::exists(dl() + "wait.bin"));
}

}  // namespace
}  // namespace pagoro
