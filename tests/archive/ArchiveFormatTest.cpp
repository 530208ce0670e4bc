// The pieces of the archive formats that readers depend on byte for byte: SURT keys, base32
// digests, credentials kept out of a recorded request, and a WARC file that stays readable when a
// record cannot be written whole or a run was killed in the middle of one.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "archive/CdxjIndex.h"
#include "archive/ImportArchive.h"
#include "archive/WarcDigest.h"
#include "archive/WarcFile.h"
#include "archive/WireRecorder.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

TEST(ArchiveFormat, SurtKeysSortAddressesByReversedHost) {
    const struct {
        const char* url;
        const char* key;
    } cases[] = {
        {"http://www.Example.com/", "com,example)/"},
        {"http://example.com", "com,example)/"},
        {"https://a.b.example.com:8443/Path/X.htm", "com,example,b,a:8443)/path/x.htm"},
        {"http://example.com:80/a", "com,example)/a"},
        {"https://example.com:443/a", "com,example)/a"},
        {"http://127.0.0.1:8080/x?b=2&a=1", "1,0,0,127:8080)/x?a=1&b=2"},
        {"http://user@example.com/p#frag", "com,example)/p"},
        {"http://example.com?q=1", "com,example)/?q=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(surtKey(c.url), c.key) << c.url;
}

TEST(ArchiveFormat, DigestsAreSha1InBase32) {
    EXPECT_EQ(base32(""), "");
    EXPECT_EQ(base32("f"), "MY======");
    EXPECT_EQ(base32("foobar"), "MZXW6YTBOI======");
    EXPECT_EQ(sha1Label(""), "sha1:3I42H3S6NNFQ2MSVX7XZKYAYSCX5QBYJ");
}

TEST(ArchiveFormat, RecordedRequestsCarryNoLoginOrCookie) {
    const std::string sent =
        "GET /a HTTP/1.1\r\nHost: x\r\nAuthorization: Basic YW5uYTpwdw==\r\ncookie: id=7\r\n"
        "Proxy-Authorization: Basic cDpx\r\nAccept: */*\r\n\r\n";
    EXPECT_EQ(withoutCredentials(sent), "GET /a HTTP/1.1\r\nHost: x\r\nAccept: */*\r\n\r\n");
}

TEST(ArchiveFormat, ARecordThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
    test::TempDirectory dir;
    WarcFile file(dir.path(), "run", 1 << 30, "software: test\r\n");
    ASSERT_TRUE(file.write("WARC-Type: resource\r\n", "first", "", nullptr));
    const std::string path = dir.path() + file.fileNames().front();
    const auto before = std::filesystem::file_size(path);
    // The disk fills in the middle of a record (a file size limit stands for it): the part
    // written goes again.
    std::string noise(1 << 20, '\0');
    std::uint32_t state = 7;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = before + 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const bool written = file.write("WARC-Type: resource\r\n", noise, "", &error).has_value();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(std::filesystem::file_size(path), before);
    const auto placed = file.write("WARC-Type: resource\r\n", "third", "", nullptr);
    ASSERT_TRUE(placed);
    EXPECT_EQ(static_cast<std::uintmax_t>(placed->offset), before);
}

// Each record is one gzip member, whichever way it was packed (stored by hand, as pictures and
// small records are, or deflated): zlib inflates every member to the record's exact bytes and
// checks its CRC and length, and the places given are the members' own.
TEST(ArchiveFormat, EveryPackingWritesOneGzipMemberPerRecordThatInflatesToItsBytes) {
    test::TempDirectory dir;
    std::string noise(200000, '\0');  // several stored blocks of at most 64 KB
    std::uint32_t state = 11;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    std::string text;
    while (text.size() < 50000) text += "<p>a line of a page that deflates well</p>\n";
    dir.write("spooled.bin", noise.substr(0, 70000));
    const struct {
        std::string block;
        std::string bodyFile;
        WarcFile::Packing packing;
    } records[] = {
        {"GET / HTTP/1.1\r\n\r\n", "", WarcFile::Packing::Fast},  // small: stored
        {text, "", WarcFile::Packing::Fast},
        {noise, "", WarcFile::Packing::Stored},
        {"HTTP/1.1 200 OK\r\n\r\n", dir.path() + "spooled.bin", WarcFile::Packing::Stored},
        {"", "", WarcFile::Packing::Stored},
    };
    WarcFile file(dir.path(), "run", 1 << 30, "software: test\r\n");
    std::vector<WarcFile::Placed> placed;
    for (const auto& record : records) {
        std::string error;
        const auto at = file.write("WARC-Type: resource\r\n", record.block, record.bodyFile, &error, record.packing);
        ASSERT_TRUE(at) << error;
        placed.push_back(*at);
    }
    const std::string packed = test::readFile(dir.path() + file.fileNames().front());
    EXPECT_EQ(placed.back().offset + placed.back().length, static_cast<std::int64_t>(packed.size()));
    EXPECT_LT(placed[1].length, static_cast<std::int64_t>(text.size() / 4)) << "the page is deflated";
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const std::string member = packed.substr(static_cast<std::size_t>(placed[i].offset),
                                                 static_cast<std::size_t>(placed[i].length));
        z_stream stream{};
        ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
        std::string out(records[i].block.size() + 75000, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
        stream.avail_in = static_cast<uInt>(member.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END) << "record " << i;
        EXPECT_EQ(stream.avail_in, 0u) << "record " << i << " ends its member";
        out.resize(out.size() - stream.avail_out);
        inflateEnd(&stream);
        const std::string block = records[i].block + (records[i].bodyFile.empty() ? "" : noise.substr(0, 70000));
        const std::string head = "WARC/1.1\r\nWARC-Type: resource\r\nContent-Length: " + std::to_string(block.size()) +
                                 "\r\n\r\n";
        EXPECT_TRUE(out == head + block + "\r\n\r\n") << "record " << i;
    }
}

// A run killed in the middle of a record leaves a cut gzip member and no index: the next archive
// of the import cuts that file back to its whole records and indexes them, so the new run refers
// to their captures. A file with its index is left alone.
TEST(ArchiveFormat, AKilledRunsFileIsCutToWholeRecordsAndIndexedWhenTheImportIsArchivedAgain) {
    test::TempDirectory dir;
    const std::string archive = dir.path() + "Site/archive/";
    std::filesystem::create_directories(archive);
    const std::string page = "<html><title>Start</title>start</html>";
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n";
    const auto writeTwo = [&](const std::string& base) {
        WarcFile file(archive, base, 1 << 30, "software: test\r\n");
        EXPECT_TRUE(file.write("WARC-Type: resource\r\nWARC-Record-ID: <urn:uuid:r1>\r\nWARC-Date: "
                               "2027-01-03T12:00:00.000001Z\r\nWARC-Target-URI: ftp://127.0.0.1/a.txt\r\n"
                               "Content-Type: application/octet-stream\r\nWARC-Payload-Digest: " +
                                   sha1Label("first") + "\r\n",
                               "first", "", nullptr));
        const auto last = file.write("WARC-Type: response\r\nWARC-Record-ID: <urn:uuid:r2>\r\nWARC-Date: "
                                     "2027-01-03T12:00:01.000001Z\r\nWARC-Target-URI: http://127.0.0.1/index.htm\r\n"
                                     "Content-Type: application/http;msgtype=response\r\nWARC-Payload-Digest: " +
                                         sha1Label(page) + "\r\n",
                                     head + page, "", nullptr);
        EXPECT_TRUE(last);
        return last ? *last : WarcFile::Placed{};
    };
    const WarcFile::Placed killed = writeTwo("Site-1");
    const WarcFile::Placed ended = writeTwo("Site-2");
    const std::string killedPath = archive + "Site-1.warc.gz";
    const std::string endedPath = archive + "Site-2.warc.gz";
    const auto whole = static_cast<std::uintmax_t>(killed.offset + killed.length);
    ASSERT_EQ(std::filesystem::file_size(killedPath), whole);
    // The killed run had begun a third record: half of a member (a copy of the last one's start).
    const std::string half = test::readFile(killedPath).substr(static_cast<std::size_t>(killed.offset),
                                                               static_cast<std::size_t>(killed.length / 2));
    for (const std::string& path : {killedPath, endedPath}) {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << half;
    }
    dir.write("Site/archive/Site-2.cdxj", "");  // Site-2's run ended: its index is there
    const auto members = wholeMembers(killedPath);
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 3u) << "warcinfo and two records; the cut one is not whole";
    EXPECT_EQ(members->back().offset + members->back().length, static_cast<std::int64_t>(whole));

    auto again = std::make_shared<ImportArchive>(dir.path() + "Site/", "http://127.0.0.1/", ArchiveOptions{});
    // The same page again in this run: a revisit of the killed run's capture.
    WireExchange exchange;
    exchange.url = "http://127.0.0.1/index.htm";
    exchange.requestHead = "GET /index.htm HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    exchange.responseHead = head;
    exchange.body = page;
    exchange.bodySize = static_cast<std::int64_t>(page.size());
    again->store(exchange);
    again->finish();
    EXPECT_TRUE(again->lastError().empty()) << again->lastError();
    EXPECT_EQ(std::filesystem::file_size(killedPath), whole);
    EXPECT_EQ(std::filesystem::file_size(endedPath), static_cast<std::uintmax_t>(ended.offset + ended.length) + half.size());
    const std::string index = test::readFile(archive + "Site-1.cdxj");
    EXPECT_EQ(index, cdxjText({{"ftp://127.0.0.1/a.txt", "2027-01-03T12:00:00.000001Z", "application/octet-stream", 200,
                                sha1Label("first"), "<urn:uuid:r1>", "Site-1.warc.gz", (*members)[1].offset,
                                (*members)[1].length},
                               {"http://127.0.0.1/index.htm", "2027-01-03T12:00:01.000001Z", "text/html", 200,
                                sha1Label(page), "<urn:uuid:r2>", "Site-1.warc.gz", killed.offset, killed.length}}));
    ASSERT_EQ(again->warcFiles().size(), 1u);
    const auto written = wholeMembers(archive + again->warcFiles()[0]);
    ASSERT_TRUE(written);
    std::string records;
    for (const WarcMember& member : *written) records += member.start;
    EXPECT_NE(records.find("WARC-Type: revisit\r\n"), std::string::npos) << records;
    EXPECT_NE(records.find("WARC-Refers-To: <urn:uuid:r2>\r\n"), std::string::npos) << records;
}

}  // namespace
}  // namespace pagoro
