// Large answers: a body that is not a page goes to a temporary file beside its target while it
// arrives, so the process stays small, and the completion rules hold for it as for one in memory.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "EngineFixture.h"
#include "engine/ReceivedBody.h"
#include "import/ImportCopies.h"
#include "platform/FileSystem.h"
#include "support/Gzip.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpFault;
using test::HttpResponse;

// Bytes with the high bit set: never a line break, never "html".
char patternByte(std::size_t offset, unsigned salt) {
    return static_cast<char>(0x80 | (((offset * 7919) ^ (offset >> 11) ^ salt) & 0x7f));
}

void fillPattern(std::size_t offset, char* out, std::size_t count, unsigned salt = 0) {
    for (std::size_t k = 0; k < count; ++k) out[k] = patternByte(offset + k, salt);
}

std::string pattern(std::size_t size, unsigned salt) {
    std::string data(size, '\0');
    fillPattern(0, data.data(), size, salt);
    return data;
}

// FNV-1a, fed piece by piece.
struct Checksum {
    std::uint64_t value = 14695981039346656037ull;
    void add(const char* data, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            value ^= static_cast<unsigned char>(data[k]);
            value *= 1099511628211ull;
        }
    }
};

std::uint64_t checksumOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> piece(1 << 20);
    Checksum sum;
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        sum.add(piece.data(), static_cast<std::size_t>(in.gcount()));
    return sum.value;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), -1 when missing.
std::int64_t statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    return -1;
}

// Temporary files anywhere below the directory.
std::vector<std::string> temporaries(const std::string& directory) {
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(".pagoro-", 0) == 0) found.push_back(it->path().string());
    return found;
}

class LargeBodyTest : public test::EngineTest {};

TEST_F(LargeBodyTest, AFileOfHundredsOfMegabytesArrivesWholeWhileTheProcessStaysSmall) {
    constexpr std::size_t size = 200u * 1024 * 1024;
    settings.setBool(Setting::Cache, false);  // one copy on disk is enough here
    server.serve("/big.bin", HttpResponse::generated(size, [](std::size_t offset, char* out, std::size_t count) {
                     fillPattern(offset, out, count);
                 }));
    Checksum expected;
    std::vector<char> piece(1 << 20);
    for (std::size_t offset = 0; offset < size; offset += piece.size()) {
        fillPattern(offset, piece.data(), piece.size());
        expected.add(piece.data(), piece.size());
    }

    // The peak is measured from here: writing 5 to clear_refs resets it to the current size.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = statusKb("VmHWM");
    ASSERT_GT(before, 0);
    QElapsedTimer clock;
    clock.start();
    queue(fileLine(server.url("big.bin"), dl() + "big.bin"));
    ASSERT_TRUE(waitFinished(1, 120000));
    const std::int64_t growthKb = statusKb("VmHWM") - before;
    std::cout << "[ MEMORY   ] " << size / (1024 * 1024) << " MiB body: peak grew by " << growthKb / 1024
              << " MiB in " << clock.elapsed() << " ms\n";

    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Saved});
    EXPECT_EQ(sizeOfFile(dl() + "big.bin"), static_cast<std::int64_t>(size));
    EXPECT_EQ(checksumOfFile(dl() + "big.bin"), expected.value);
    EXPECT_LT(growthKb, 48 * 1024);  // held in memory it would be 200 MiB and more
    EXPECT_TRUE(temporaries(dl()).empty());
}

// A page that unpacks to a gigabyte from about a megabyte on the wire: decoded, it goes to the
// temporary file like any large body, and being larger than MaxScanSize it is saved as it came,
// its link never fetched, with a note saying so.
TEST_F(LargeBodyTest, ACompressedGigabytePageIsSavedUnscannedWhileTheProcessStaysSmall) {
    constexpr std::size_t size = 1024u * 1024 * 1024;
    settings.setBool(Setting::Cache, false);
    const std::string head = "<html><head><title>large</title></head><body>\n";
    const std::string line = "<p><a href=\"next.htm\">next</a> words and more words</p>\n";
    const auto fill = [&](std::size_t offset, char* out, std::size_t count) {
        while (count > 0) {
            const bool inHead = offset < head.size();
            const std::string& source = inHead ? head : line;
            const std::size_t from = inHead ? offset : (offset - head.size()) % line.size();
            const std::size_t n = std::min(count, source.size() - from);
            std::memcpy(out, source.data() + from, n);
            out += n;
            offset += n;
            count -= n;
        }
    };
    HttpResponse page = HttpResponse::ok(test::gzipGenerated(size, fill), "text/html");
    page.headers.emplace_back("Content-Encoding", "gzip");
    server.serve("/big.htm", page);
    server.serve("/next.htm", HttpResponse::ok("<html>next</html>"));

    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = statusKb("VmHWM");
    ASSERT_GT(before, 0);
    queue(fileLine(server.url("big.htm"), dl()));
    ASSERT_TRUE(waitFinished(1, 180000));
    const std::int64_t growthKb = statusKb("VmHWM") - before;
    std::cout << "[ MEMORY   ] 1 GiB page from " << page.body.size() / 1024 << " KiB gzip: peak grew by "
              << growthKb / 1024 << " MiB\n";
    ASSERT_TRUE(waitNoTransfers());

    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::Saved});
    EXPECT_LT(growthKb, 100 * 1024);
    EXPECT_EQ(sizeOfFile(dl() + "big.htm"), static_cast<std::int64_t>(size));
    std::string start(200, '\0'), expectedStart(200, '\0');
    std::ifstream(dl() + "big.htm", std::ios::binary).read(start.data(), 200);
    fill(0, expectedStart.data(), 200);
    EXPECT_EQ(start, expectedStart);  // as it came, not rewritten
    EXPECT_EQ(requestTargets(), std::vector<std::string>{"/big.htm"});
    ASSERT_EQ(observer.notes.size(), 1u);
    EXPECT_EQ(observer.notes[0].first, dl() + "big.htm");
    EXPECT_EQ(observer.notes[0].second, "page of 1024 MB saved without scanning its links (more than 64 MB)");
    EXPECT_EQ(observer.labels.back(), std::make_pair(1, observer.notes[0].second));
    EXPECT_TRUE(temporaries(dl()).empty());
}

// A page below MaxScanSize, dense with links: it is read through a mapping of its temporary file
// and written as it is rewritten, so neither it nor its rewritten copy is ever held whole, in
// complete copies and in the description's scan alike.
class DensePageTest : public test::EngineTest, public ::testing::WithParamInterface<bool> {
protected:
    DensePageTest() { pageSaving.copies = &copies; }
    ImportCopies copies;
};

TEST_P(DensePageTest, IsScannedAndRewrittenWhileTheProcessStaysSmall) {
    settings.setBool(Setting::Cache, false);
    settings.setBool(Setting::CompleteCopy, GetParam());
    const std::string head = "<html><head><title>dense</title></head><body><ul>\n";
    // Lines of one length, so any offset names its line: 2,000 pages and 50 pictures, linked over
    // and over.
    const auto lineOf = [](std::size_t n) {
        char line[96];
        std::snprintf(line, sizeof line, "<li><a href=\"p%04zu.htm\">page %04zu</a> <img src=\"i%02zu.gif\"></li>\n",
                      n % 2000, n % 2000, n % 50);
        return std::string(line);
    };
    const std::size_t lineLength = lineOf(0).size();
    const std::size_t size = head.size() + 40u * 1024 * 1024 / lineLength * lineLength;
    const auto fill = [&](std::size_t offset, char* out, std::size_t count) {
        while (count > 0) {
            std::size_t n = 0;
            std::string source;
            std::size_t from = 0;
            if (offset < head.size()) {
                source = head;
                from = offset;
            } else {
                n = (offset - head.size()) / lineLength;
                source = lineOf(n);
                from = (offset - head.size()) % lineLength;
            }
            const std::size_t take = std::min(count, source.size() - from);
            std::memcpy(out, source.data() + from, take);
            out += take;
            offset += take;
            count -= take;
        }
    };
    HttpResponse page = HttpResponse::ok(test::gzipGenerated(size, fill), "text/html");
    page.headers.emplace_back("Content-Encoding", "gzip");
    server.serve("/dense.htm", page);
    for (int i = 0; i < 50; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/i%02d.gif", i);
        server.serve(name, HttpResponse::ok(std::string(200, 'G'), "image/gif"));
    }

    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = statusKb("VmHWM");
    ASSERT_GT(before, 0);
    QueueRecord line = fileLine(server.url("dense.htm"), dl());
    line.thumbs = true;
    queue(line);
    ASSERT_TRUE(waitQueueDone(0, 120000));
    const std::int64_t growthKb = statusKb("VmHWM") - before;
    std::cout << "[ MEMORY   ] 40 MiB page of " << (size / lineLength) * 2 << " links"
              << (GetParam() ? ", complete copy" : "") << ": peak grew by " << growthKb / 1024 << " MiB\n";

    EXPECT_LT(growthKb, 100 * 1024);  // held whole, the page and its copy took more than 200 MiB
    const auto saved = readWholeFile(dl() + "dense.htm");
    ASSERT_TRUE(saved);
    EXPECT_GT(saved->size(), size);  // every local name is longer than its link
    EXPECT_TRUE(saved->starts_with(head));
    EXPECT_EQ(saved->find("src=\"i07.gif\""), std::string::npos);
    EXPECT_NE(saved->find("src=\"dense.htm-img/i07.gif\""), std::string::npos);
    EXPECT_TRUE(saved->ends_with("</li>\n"));
    EXPECT_EQ(sizeOfFile(dl() + "dense.htm-img/i49.gif"), 200);
    EXPECT_TRUE(temporaries(dl()).empty());
    if (GetParam()) {
        // The import's copies end with the page pointed at what arrived, rewritten once more.
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::int64_t beforeFinish = statusKb("VmHWM");
        copies.finish();
        EXPECT_LT(statusKb("VmHWM") - beforeFinish, 100 * 1024);
        EXPECT_EQ(sizeOfFile(dl() + "dense.htm"), static_cast<std::int64_t>(saved->size()));
    }
}

INSTANTIATE_TEST_SUITE_P(BothScans, DensePageTest, ::testing::Bool());

TEST_F(LargeBodyTest, CompletionRulesWorkOnTheTemporaryFile) {
    constexpr std::size_t big = ReceivedBody::SpillThreshold + 512 * 1024;
    settings.setInteger(Setting::TryAgain, 0);
    const std::string body = pattern(big, 1);
    std::string lastByteChanged = body;
    lastByteChanged.back() = static_cast<char>(body.back() ^ 1);
    server.serve("/file.bin", HttpResponse::ok(body, "application/octet-stream"));
    HttpResponse truncated = HttpResponse::ok(body, "application/octet-stream");
    truncated.fault = HttpFault::Truncated;
    truncated.faultBytes = big - 1000;
    server.serve("/short.bin", truncated);
    HttpResponse notFound = HttpResponse::ok(body, "application/octet-stream");
    notFound.status = 404;
    server.serve("/gone.bin", notFound);
    server.serve("/picture.gif", HttpResponse::ok(body, "image/gif"));
    // Decoded, a compressed body passes the threshold although few bytes come over the wire.
    std::string plain;
    while (plain.size() < big) plain += pattern(4096, 2);
    server.serve("/packed.bin", HttpResponse::gzipped(plain, "application/octet-stream"));

    struct Case {
        std::string name, path;
        std::function<void(QueueRecord&)> prepare;
        TransferResult result;
        std::string savedAs, saved;  // saved: the content expected at savedAs ("" = no file)
    };
    const std::vector<Case> cases{
        {"saved", "file.bin", nullptr, TransferResult::Saved, "a/file.bin", body},
        {"unchanged copy", "file.bin",
         [&](QueueRecord& line) { line.compareFile = dir.write("old/same.bin", body); }, TransferResult::Unchanged,
         "b/file.bin", ""},
        {"changed copy", "file.bin",
         [&](QueueRecord& line) { line.compareFile = dir.write("old/changed.bin", lastByteChanged); },
         TransferResult::Saved, "c/file.bin", body},
        {"numbered name", "file.bin",
         [&](QueueRecord& line) {
             dir.write("dl/d/file.bin", "older");
             line.overwrite = false;
         },
         TransferResult::Saved, "d/file-00001.bin", body},
        {"short kept", "short.bin", [&](QueueRecord&) { settings.setBool(Setting::SaveBroken, true); },
         TransferResult::GivenUp, "e/short.bin", body.substr(0, big - 1000)},
        {"short dropped", "short.bin", [&](QueueRecord&) { settings.setBool(Setting::SaveBroken, false); },
         TransferResult::GivenUp, "f/short.bin", ""},
        {"error answer", "gone.bin", nullptr, TransferResult::GivenUp, "g/gone.bin", ""},
        {"large gif while small ones are avoided", "picture.gif",
         [&](QueueRecord&) { settings.setBool(Setting::LittleGIFs, false); }, TransferResult::Saved,
         "h/picture.gif", body},
        {"compressed", "packed.bin", nullptr, TransferResult::Saved, "i/packed.bin", plain},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string folder = c.savedAs.substr(0, 2);
        QueueRecord line = fileLine(server.url(c.path), dl() + folder);
        if (c.prepare) c.prepare(line);
        queue(line);
        ASSERT_TRUE(waitFinished(i + 1, 30000));
        EXPECT_EQ(observer.finished.back().result, c.result);
        EXPECT_EQ(dir.read("dl/" + c.savedAs), c.saved);
        EXPECT_EQ(sizeOfFile(dl() + c.savedAs) >= 0, !c.saved.empty());
        EXPECT_TRUE(temporaries(dl()).empty());
    }
    EXPECT_EQ(dir.read("dl/d/file.bin"), "older");
    // The cache copy of a spilled body is the whole body too (written for the copies the close keeps).
    ASSERT_TRUE(cache.cleanUpAtClose(nullptr, 'e'));
    EXPECT_EQ(dir.read("dl/cache/file.bin"), body);
}

TEST_F(LargeBodyTest, ALargePageStillGoesToTheLinkLocalizer) {
    // A name that is no page name: only the content tells that it is a page.
    std::string page = "<html><head><title>long</title></head><body>\n";
    while (page.size() < static_cast<std::size_t>(ReceivedBody::SpillThreshold) + 1000) page += "plain words\n";
    page += "</body></html>\n";
    server.serve("/list.dat", HttpResponse::ok(page, "text/html"));
    queue(fileLine(server.url("list.dat"), dl()));
    ASSERT_TRUE(waitFinished(1, 30000));
    EXPECT_EQ(observer.colourSequence(), (std::vector<PanelColour>{PanelColour::Aqua, PanelColour::Lime}));
    EXPECT_EQ(dir.read("dl/list.dat"), page);
    EXPECT_TRUE(temporaries(dl()).empty());
}

}  // namespace
}  // namespace pagoro
