// With ArchiveCopy on, a mirror leaves web archives beside its copy: WARC files read back here
// record by record and by npm's warcio, their CDXJ index, the WACZ package read by Python's
// zipfile and replayed in headless Chromium by npm's replaywebpage.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <signal.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "E2eFixture.h"
#include "support/EventLoop.h"
#include "support/HeadlessChromium.h"
#include "support/TestCertificates.h"
#include "support/TestFtpServer.h"
#include "support/TestTlsServer.h"
#include "archive/CdxjIndex.h"
#include "archive/WarcDigest.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;

// The start address and the login check of private.htm both use this text, and the first test
// searches the unpacked archive for it. It must therefore not occur in any page served there, or
// that search would fail for the wrong reason.
constexpr const char* Password = "s3cret-Pw";

// find returns npos only when the part is absent, so an empty part counts as held.
bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every gzip member of the file, one after the other.
std::string gunzipMembers(const std::string& path) {
    const std::string packed = test::readFile(path);
    std::string out;
    // Zeroed fields leave the allocator pointers null, which makes zlib use its own malloc and
    // free.
    z_stream stream{};
    // 15 is the largest window, 32 KB; adding 16 makes zlib expect a gzip header and trailer and
    // check the CRC.
    inflateInit2(&stream, 15 + 16);
    // next_in is not const in zlib's default declaration, hence the cast; inflate only reads from
    // it. packed must stay alive and unchanged until the loop is done.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    char buffer[65536];
    // One turn yields at most one buffer of output, so a member may take several. A member of
    // 70000 bytes comes as 65536 and then 4464. Its trailer is read only after its last output, so
    // input is still left while output is pending.
    while (stream.avail_in > 0) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        const int result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the room left over, so the difference is what this call produced. It is
        // appended before the result is looked at, as the call that ends a member can also deliver
        // bytes.
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (result == Z_STREAM_END) {
            // Resetting keeps next_in and avail_in, so the next member is read from the byte after
            // this one's trailer. Without it, inflate would go on reporting the end of the first
            // member.
            inflateReset(&stream);
        } else if (result != Z_OK) {
            ADD_FAILURE() << "bad gzip member in " << path;
            break;
        }
    }
    inflateEnd(&stream);
    return out;
}

// One gzip member that must end where its bytes end.
std::string gunzipOne(const std::string& packed) {
    // Used to test the slices cut out by an index entry's offset and length: a slice that is too
    // short, too long or starts in the wrong place fails one of the two checks at the end.
    std::string out;
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {  // room for a record of any size
        // Each round adds 1 MB of room behind what is already unpacked. A page of 1228800 bytes
        // takes two: 1048576 bytes in the first, the rest with the record's header lines in the
        // second.
        out.resize(out.size() + (1 << 20));
        // Taken anew each round, because resize may have moved the string's memory. The address is
        // where the newly added megabyte begins.
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + out.size() - (1 << 20));
        stream.avail_out = 1 << 20;
        result = inflate(&stream, Z_FINISH);
        // Cuts off the unused part of the new megabyte, so the next round's data would follow on
        // without a gap and the result ends with the last real byte.
        out.resize(out.size() - stream.avail_out);
        // With Z_FINISH, inflate reports Z_BUF_ERROR whenever it can't reach the end in one call.
        // If the room is used up, another round helps; if room is left, the input ended too early,
        // and the error stays to fail the check below.
        if (result == Z_BUF_ERROR && stream.avail_out == 0) result = Z_OK;
    }
    // These are EXPECTs because gtest's ASSERT macros return without a value and so can't stand in
    // a function that returns a string.
    EXPECT_EQ(result, Z_STREAM_END);
    // Bytes left over mean that the slice reaches past its member into the next one.
    EXPECT_EQ(stream.avail_in, 0u);
    inflateEnd(&stream);
    return out;
}

// One WARC record as read back by readRecords. For HTTP records the block holds the HTTP head, a
// blank line and the body as stored; for resource and conversion records it is the content itself.
struct Record {
    // Names are keyed as spelled in the file, so a lookup must match their case. If a name comes
    // twice in a record, the later value replaces the earlier one.
    std::map<std::string, std::string> headers;
    std::string block;
    // A missing header reads as an empty string. The tests rely on that to state that a header is
    // absent, as with WARC-Truncated, and it spares them a lookup that would insert an entry.
    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// Our own reading of the records: version line, header lines, Content-Length bytes of block, CRLF CRLF.
std::vector<Record> readRecords(const std::string& warc) {
    std::vector<Record> records;
    std::size_t at = 0;
    // The records are walked by their stated lengths and not by searching for the next version
    // line, since a block may hold any bytes, also ones that look like a record's start.
    while (at < warc.size()) {
        EXPECT_EQ(warc.compare(at, 10, "WARC/1.1\r\n"), 0) << "record at " << at;
        const auto headEnd = warc.find("\r\n\r\n", at);
        // Without a blank line there is no head to read a length from, so the walk can't find a
        // further record and gives back those it has.
        if (headEnd == std::string::npos) break;
        Record record;
        // Starts behind the version line. The last header line ends at headEnd itself, so line
        // then becomes headEnd + 2 and the loop stops.
        for (std::size_t line = warc.find("\r\n", at) + 2; line < headEnd;) {
            const auto end = warc.find("\r\n", line);
            const std::string text = warc.substr(line, end - line);
            // Only the first colon divides name from value, so addresses, dates and digests that
            // contain colons stay whole.
            const auto colon = text.find(':');
            record.headers[text.substr(0, colon)] = trim(text.substr(colon + 1));
            line = end + 2;
        }
        // stoul throws on the empty string that a missing Content-Length gives; gtest reports the
        // exception as a failure of the test.
        const std::size_t length = std::stoul(record.header("Content-Length"));
        record.block = warc.substr(headEnd + 4, length);
        EXPECT_EQ(warc.compare(headEnd + 4 + length, 4, "\r\n\r\n"), 0);
        // With a head that ends at 200 and a length of 50, the block covers 204 to 253, its
        // closing CRLF CRLF 254 to 257, and the next record starts at 258.
        at = headEnd + 4 + length + 4;
        records.push_back(std::move(record));
    }
    return records;
}

// Runs the command through the shell and returns what it writes to standard output. The exit
// status is dropped, so a command that fails shows only by its output being empty or not what the
// caller parses.
std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        // Appends exactly the bytes read, so zero bytes survive, and stops when fread returns 0 at
        // the end of the output.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Blank lines are left out, such as the one after the last newline. A line that is not a JSON
// object still adds an empty object, so it counts in the comparisons with the number of records.
std::vector<QJsonObject> jsonLines(const std::string& text) {
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : QByteArray::fromStdString(text).split('\n'))
        if (!line.trimmed().isEmpty()) lines.push_back(QJsonDocument::fromJson(line).object());
    return lines;
}

// The files of the archive directory with this ending, sorted.
std::vector<std::string> archiveFiles(const std::string& directory, const std::string& ending) {
    std::vector<std::string> files;
    // With an error code the iterator doesn't throw when the directory is missing. The list is
    // then empty, and the caller's check of the number of files reports it.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        // The name must be longer than the ending, so a file called just ".cdxj" is not taken.
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting gives the same order in each call, so lists taken
    // before and after a run can be compared.
    std::sort(files.begin(), files.end());
    return files;
}

// Fixture of all tests here. Its constructor sets up a small site of linked pages before each test
// body runs: a gzip page, a redirect, a page behind a login, an image and one dead link. A test
// that needs other content serves the same path again before it starts a run. The runs pass "Site"
// as title, and the helpers look for the archive under that name.
class ArchiveCopyTest : public E2eTest {
protected:
    ArchiveCopyTest() {
        // This page links to all the others except three.htm, which is reached only through the
        // redirect. missing.htm gets no route here, so it is the site's 404 answer.
        server.serve("/a/index.htm",
                     test::HttpResponse::gzipped("<html><head><title>Start page</title></head><body>"
                                                 "<a href=\"two.htm\">two</a> <a href=\"moved.htm\">moved</a> "
                                                 "<a href=\"missing.htm\">missing</a> <a href=\"private.htm\">p</a>"
                                                 "<img src=\"pic.gif\"></body></html>"));
        server.serve("/a/two.htm", test::HttpResponse::ok("<html><head><title>Page two</title></head>two</html>"));
        server.serve("/a/moved.htm", test::HttpResponse::redirect(302, server.url("/a/three.htm")));
        server.serve("/a/three.htm", test::HttpResponse::ok("<html><title>Three</title>three</html>"));
        test::HttpResponse secret = test::HttpResponse::ok("<html><title>Private</title>for anna</html>");
        // Only a request with this login gets the page, so a 200 for it in the archive shows that
        // the run did log in.
        secret.login = std::make_pair(std::string("anna"), std::string(Password));
        server.serve("/a/private.htm", secret);
        server.serve("/a/pic.gif", test::HttpResponse::ok("GIF89a" + std::string(3000, 'p'), "image/gif"));
    }

    std::string start() const {
        // Carries the login in the address, which server.url does not. Tests that start from
        // server.url instead run without one, and they make no claim about private.htm.
        return "http://anna:" + std::string(Password) + "@127.0.0.1:" + std::to_string(server.port()) + "/a/index.htm";
    }
    // "Site" must match the --title value given to the runs.
    std::string archiveDir() const { return dl() + "Site/archive/"; }

    // warcio's reading of a WARC file; empty (and the test skipped) without node or warcio.
    std::vector<QJsonObject> warcio(const std::string& warc) {
        const std::string modules = std::string(PAGORO_BUILD_DIR) + "/node";
        const std::string setup = std::string(PAGORO_SOURCE_DIR) + "/tests/e2e/warcio-setup.sh";
        // The setup script's status decides: anything but 0 means that warcio can't be used, and
        // the caller leaves out that reading.
        if (std::system(("bash " + setup + " " + modules).c_str()) != 0) return {};
        return jsonLines(commandOutput("node " + std::string(PAGORO_SOURCE_DIR) + "/tests/e2e/warc-read.mjs " +
                                       modules + " " + warc));
    }

    // The directory of replaywebpage's unpacked files; empty without node or the registry.
    static std::string replayPlayer() {
        // Needs nothing of the fixture's state, hence static. npm packages keep their files under
        // package/, which is why that directory is added to the result.
        const std::string player = std::string(PAGORO_BUILD_DIR) + "/replaywebpage";
        const std::string setup = std::string(PAGORO_SOURCE_DIR) + "/tests/e2e/replaywebpage-setup.sh";
        if (std::system(("bash " + setup + " " + player).c_str()) != 0) return {};
        return player + "/package/";
    }
};

// One mirror is read back in four ways that don't share code: by readRecords, through the index
// offsets, by warcio and by Python's zipfile. The site is extended by an FTP file, an FTP listing
// and an answer that breaks off, so response, request and resource records as well as a truncation
// occur in one file.
TEST_F(ArchiveCopyTest, AMirrorLeavesWarcIndexAndPackageThatOtherReadersAccept) {
    // Declared before the FTP server and so destroyed after it; the served files outlive the
    // server that reads them.
    test::TempDirectory ftpRoot;
    fs::create_directories(ftpRoot.path() + "pub");
    ftpRoot.write("pub/readme.txt", "read me over FTP");
    test::TestFtpServer ftp;
    ASSERT_TRUE(ftp.start(ftpRoot.path())) << ftp.failure();
    test::HttpResponse cut = test::HttpResponse::ok(std::string(5000, 'c'), "application/octet-stream");
    // The answer breaks off after 1000 of its 5000 bytes. Its status line has arrived by then, so
    // it still counts as a 200 below, but its record must say that it was cut.
    cut.fault = test::HttpFault::Truncated;
    cut.faultBytes = 1000;
    server.serve("/a/cut.bin", cut);
    // Replaces the fixture's start page, because the FTP links carry a port that is known only
    // once the FTP server runs.
    server.serve("/a/index.htm",
                 test::HttpResponse::gzipped("<html><head><title>Start page</title></head><body>"
                                             "<a href=\"two.htm\">two</a> <a href=\"moved.htm\">moved</a> "
                                             "<a href=\"missing.htm\">missing</a> <a href=\"private.htm\">p</a>"
                                             "<a href=\"cut.bin\">cut</a> <a href=\"" +
                                             ftp.url("/pub/readme.txt") + "\">ftp</a> <a href=\"" + ftp.url("/pub/") +
                                             "\">listing</a><img src=\"pic.gif\"></body></html>"));
    // With the value 2 this test expects a WACZ package besides the WARC and its index; the tests
    // that set 1 look only for the latter two.
    const std::string job = writeJob("Level=1\r\nArchiveCopy=2\r\n");
    const auto result = run({job, "--import", start(), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(result.ended) << result.out << result.err;

    const auto warcs = archiveFiles(archiveDir(), ".warc.gz");
    ASSERT_EQ(warcs.size(), 1u) << result.out << result.err;
    // Once a run has ended, no file with this ending may be left beside the archive.
    EXPECT_TRUE(archiveFiles(archiveDir(), ".spool").empty());
    const std::string name = fs::path(warcs[0]).filename().string();
    // The time in the name differs from run to run, so only the start and the length are compared:
    // 5 characters for "Site-", 14 digits and 8 for ".warc.gz", 27 in all.
    EXPECT_TRUE(name.rfind("Site-", 0) == 0 && name.size() == std::string("Site-20270103124500.warc.gz").size())
        << name;
    const std::string text = gunzipMembers(warcs[0]);
    // Lower case finds the header however it is spelled. The search covers all records at once,
    // requests and the warcinfo record included.
    EXPECT_FALSE(holds(asciiLower(text), "authorization")) << "a login reached the archive";
    // The address given to the run contained the password, so this also covers the start-address
    // line of the warcinfo record.
    EXPECT_FALSE(holds(text, Password));

    // Our own reading: every request has its response, digests hold, the gzip page is stored encoded.
    const auto records = readRecords(text);
    // front() on an empty vector is undefined, so the test must stop here if nothing was read.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().header("WARC-Type"), "warcinfo");
    EXPECT_TRUE(holds(records.front().block, "software: Pagoro ")) << records.front().block;
    EXPECT_TRUE(holds(records.front().block, "start-address: http://127.0.0.1:")) << records.front().block;
    // The pointers lead into records, which is const and outlives the map. The map is filled in a
    // pass of its own, so a reference is found whether its target stands before or after the
    // record that names it.
    std::map<std::string, const Record*> byId;
    for (const Record& record : records) byId[record.header("WARC-Record-ID")] = &record;
    std::map<std::string, int> statusOf;
    int requests = 0;
    int resources = 0;
    for (const Record& record : records) {
        const std::string type = record.header("WARC-Type");
        // Only the length is compared, 27 characters, which requires the fraction with six digits
        // and the closing Z.
        EXPECT_EQ(record.header("WARC-Date").size(), std::string("2027-01-03T12:34:56.123456Z").size());
        EXPECT_TRUE(record.header("WARC-Record-ID").rfind("<urn:uuid:", 0) == 0);
        if (type == "request") {
            ++requests;
            // operator[] yields a null pointer for an unknown id, which the assertion below turns
            // into a failure before the pointer is used.
            const Record* response = byId[record.header("WARC-Concurrent-To")];
            ASSERT_NE(response, nullptr) << record.header("WARC-Target-URI");
            EXPECT_EQ(response->header("WARC-Target-URI"), record.header("WARC-Target-URI"));
            EXPECT_TRUE(record.block.rfind("GET /a/", 0) == 0 || record.block.rfind("GET /robots.txt", 0) == 0)
                << record.block;
        }
        if (type == "resource") {
            // The FTP file as it came, and the directory's listing as it came, not the page made of it.
            ++resources;
            const bool listing = record.header("WARC-Target-URI") == ftp.url("/pub/");
            EXPECT_TRUE(listing || record.header("WARC-Target-URI") == ftp.url("/pub/readme.txt"))
                << record.header("WARC-Target-URI");
            if (listing) {
                // The listing arrives with a line end, which trim removes.
                EXPECT_EQ(trim(record.block), "readme.txt");
                EXPECT_EQ(record.header("Content-Type"), "text/plain");
            } else {
                EXPECT_EQ(record.block, "read me over FTP");
            }
            EXPECT_EQ(record.header("WARC-Block-Digest"), sha1Label(record.block));
            // Both digests are the same here because a resource record has no HTTP head: its block
            // is its payload.
            EXPECT_EQ(record.header("WARC-Payload-Digest"), sha1Label(record.block));
        }
        // Only the cut answer is marked as cut, by the server's close.
        EXPECT_EQ(record.header("WARC-Truncated"),
                  type == "response" && holds(record.header("WARC-Target-URI"), "cut.bin") ? "disconnect" : "")
            << record.header("WARC-Target-URI");
        if (type == "response") {
            EXPECT_EQ(record.header("WARC-Block-Digest"), sha1Label(record.block));
            // The payload begins after the blank line that ends the HTTP head. The block digest
            // covers head and body, the payload digest only the body, still in its content
            // encoding.
            const std::string payload = record.block.substr(record.block.find("\r\n\r\n") + 4);
            EXPECT_EQ(record.header("WARC-Payload-Digest"), sha1Label(payload));
            EXPECT_EQ(record.header("WARC-IP-Address"), "127.0.0.1");
            const std::string uri = record.header("WARC-Target-URI");
            statusOf[uri.substr(uri.find('/', std::string("http://").size()) + 1)] = std::stoi(record.block.substr(9, 3));
            if (holds(uri, "index.htm")) {
                EXPECT_TRUE(holds(record.block, "Content-Encoding: gzip"));
                // 1f 8b are the two bytes a gzip stream starts with; a page stored decoded would
                // begin with its markup.
                EXPECT_EQ(payload.substr(0, 2), "\x1f\x8b") << "the page is stored as it came, encoded";
            }
        }
    }
    // The redirect and its target each have an entry of their own. robots.txt is asked for but not
    // served, hence its 404.
    const std::map<std::string, int> expected{
        {"robots.txt", 404},    {"a/index.htm", 200}, {"a/two.htm", 200},   {"a/moved.htm", 302},
        {"a/three.htm", 200},   {"a/missing.htm", 404}, {"a/private.htm", 200}, {"a/pic.gif", 200},
        {"a/cut.bin", 200}};
    EXPECT_EQ(statusOf, expected);
    // The map keeps one status per address and would hide a second exchange for it, such as a
    // refusal before the login. Counting the requests shows it.
    EXPECT_EQ(requests, static_cast<int>(expected.size()));
    EXPECT_EQ(resources, 2);

    // The index: sorted, SURT keys, one line per response pointing at its record.
    const auto indexes = archiveFiles(archiveDir(), ".cdxj");
    ASSERT_EQ(indexes.size(), 1u);
    std::vector<std::string> lines;
    for (const std::string& line : test::fileLines(indexes[0])) lines.push_back(line);
    // Nine HTTP answers and the two FTP resources make 11 lines; requests and the warcinfo record
    // have none.
    EXPECT_EQ(lines.size(), expected.size() + 2);
    // Readers look addresses up by binary search, which needs the lines in byte order; std::string
    // compares that way.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.rfind("1,0,0,127:" + std::to_string(server.port()) + ")/", 0) == 0 ||
                    line.rfind("1,0,0,127:" + std::to_string(ftp.port()) + ")/pub/readme.txt ", 0) == 0 ||
                    line.rfind("1,0,0,127:" + std::to_string(ftp.port()) + ")/pub/ ", 0) == 0)
            << line;
        // Offset and length count bytes of the compressed file, so the slice is cut before
        // anything is unpacked.
        const std::string packed = test::readFile(warcs[0]).substr(std::stoul(cdxjField(line, "offset")),
                                                                  std::stoul(cdxjField(line, "length")));
        // Each entry names one whole gzip member: the record of its address.
        EXPECT_TRUE(holds(gunzipOne(packed), "WARC-Target-URI: " + cdxjField(line, "url"))) << line;
    }

    // warcio reads every record; payload digests match the bytes it reads, SURTs agree.
    const auto read = warcio(warcs[0]);
    // Prints a note where GTEST_SKIP would end the test, because the package checks further down
    // don't need node and must still run.
    if (read.empty()) {
        std::printf("warcio is not available (node or npm missing): the independent reading is skipped\n");
    } else {
        EXPECT_EQ(read.size(), records.size());
        for (const QJsonObject& record : read) {
            if (record["type"].toString() != "response") continue;
            EXPECT_TRUE(record["payloadDigestOk"].toBool()) << record["uri"].toString().toStdString();
            // Compares the key our own surtKey makes with the one from warcio, as replay tools
            // find a page only if both sides build the same key.
            EXPECT_EQ(record["surt"].toString().toStdString(), surtKey(record["uri"].toString().toStdString()));
            if (record["uri"].toString().endsWith("index.htm")) {
                EXPECT_EQ(record["payloadPrefixHex"].toString(), "1f8b");
            }
        }
    }

    // The package: stored members in the WACZ layout, sha256 values that match.
    const auto packages = archiveFiles(archiveDir(), ".wacz");
    ASSERT_EQ(packages.size(), 1u);
    // The script stands in single quotes for the shell, so its Python uses only double quotes. The
    // package path follows the closing quote and arrives as sys.argv[1]. For each resource that
    // datapackage.json lists, the script recomputes the sha256 and the size from the member's
    // bytes.
    const std::string check = commandOutput(
        "python3 -c '\n"
        "import hashlib, json, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "package = json.loads(z.read(\"datapackage.json\"))\n"
        "ok = all(\"sha256:\" + hashlib.sha256(z.read(r[\"path\"])).hexdigest() == r[\"hash\"] and "
        "len(z.read(r[\"path\"])) == r[\"bytes\"] for r in package[\"resources\"])\n"
        "print(json.dumps({\"names\": z.namelist(), \"stored\": all(i.compress_type == 0 for i in z.infolist()),"
        " \"hashes\": ok, \"resources\": len(package[\"resources\"]), \"bad\": z.testzip(),"
        " \"pages\": z.read(\"pages/pages.jsonl\").decode()}))' " +
        packages[0]);
    const QJsonObject zip = QJsonDocument::fromJson(QByteArray::fromStdString(check)).object();
    // Without Python the output is empty, which parses to an empty object and fails here: unlike
    // warcio, this reader is required.
    ASSERT_FALSE(zip.isEmpty()) << check;
    QStringList names;
    for (const auto& value : zip["names"].toArray()) names << value.toString();
    // Compared in the order in which the package lists them, with datapackage.json last.
    EXPECT_EQ(names, (QStringList{"archive/" + QString::fromStdString(name), "indexes/index.cdxj",
                                  "pages/pages.jsonl", "datapackage.json"}));
    // Members stored without compression let a player read a record straight from the package by
    // its byte range.
    EXPECT_TRUE(zip["stored"].toBool());
    EXPECT_TRUE(zip["hashes"].toBool());
    // Three of the four members: datapackage.json describes the others but not itself.
    EXPECT_EQ(zip["resources"].toInt(), 3);
    // testzip returns None, null in JSON, when each member's CRC is right, and otherwise the name
    // of the first bad one.
    EXPECT_TRUE(zip["bad"].isNull());
    const std::string pages = zip["pages"].toString().toStdString();
    // This page was served and stored as gzip, so its title can only come from the decoded text.
    EXPECT_TRUE(holds(pages, "\"title\":\"Start page\"")) << pages;
    EXPECT_TRUE(holds(pages, "\"title\":\"Page two\"")) << pages;
}

// The package of a small mirror replays in a browser from nothing but the package: the player's
// files and the WACZ come from one loopback server, the mirrored server is gone, and the start page
// shows its text inside the player's frame, which its service worker fills from the archive.
TEST_F(ArchiveCopyTest, ThePackageReplaysInABrowserWithTheMirroredServerStopped) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    const std::string player = replayPlayer();
    if (player.empty()) GTEST_SKIP() << "replaywebpage is not available (node, npm or the registry missing)";

    // The script in replay.html waits for a frame whose text contains "Greetings", so this text
    // must keep that word.
    constexpr const char* Greeting = "Greetings from the archived start page";
    std::string startPage;
    {
        // A second server of its own, because the fixture's server has to go on running for the
        // player. The end of the block destroys it before the browser starts, so the page can't
        // come from there.
        test::TestHttpServer origin;
        ASSERT_TRUE(origin.start());
        origin.serve("/a/index.htm",
                     test::HttpResponse::gzipped(std::string("<html><head><title>Start page</title></head><body><p>") +
                                                 Greeting + "</p><a href=\"two.htm\">two</a><img src=\"pic.gif\"></body></html>"));
        origin.serve("/a/two.htm", test::HttpResponse::ok("<html><title>Page two</title>two</html>"));
        origin.serve("/a/pic.gif", test::HttpResponse::ok("GIF89a" + std::string(30, 'p'), "image/gif"));
        // Kept outside the block, as the address, port included, is still needed to ask the player
        // for the page and to check the frame.
        startPage = origin.url("/a/index.htm");
        const std::string job = writeJob("Level=1\r\nArchiveCopy=2\r\n");
        const auto result = run({job, "--import", startPage, "--title", "Site", "--no-gui"});
        ASSERT_TRUE(result.ended) << result.out << result.err;
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    }  // the mirrored server stops here
    const auto packages = archiveFiles(archiveDir(), ".wacz");
    ASSERT_EQ(packages.size(), 1u);

    // The player as its embedding guide has it: ui.js on the page, the service worker in replay/,
    // allowed to serve that scope, and the package fetched in ranges.
    const auto script = [](const std::string& file) {
        test::HttpResponse response = test::HttpResponse::ok(test::readFile(file), "application/javascript");
        // A service worker may by default control only the directory it is served from, here
        // /replay/; this header lets it claim the whole host.
        response.headers.emplace_back("Service-Worker-Allowed", "/");
        return response;
    };
    server.serve("/ui.js", script(player + "ui.js"));
    server.serve("/replay/ui.js", script(player + "ui.js"));
    server.serve("/replay/sw.js", script(player + "sw.js"));
    server.serve("/replay/index.html", test::HttpResponse::ok(test::readFile(player + "index.html")));
    server.serve("/replay/", test::HttpResponse::ok(test::readFile(player + "index.html")));
    test::HttpResponse package = test::HttpResponse::ok(test::readFile(packages[0]), "application/wacz");
    package.ranges = true;
    server.serve("/site.wacz", package);
    // The page reports the text of every frame that shows the start page (frames of the player's
    // own address, in shadow roots too) by posting it back.
    server.serve("/replay.html", test::HttpResponse::ok(
        "<!doctype html><html><body>\n<replay-web-page source=\"/site.wacz\" url=\"" + startPage +
        "\" embed=\"replayonly\"></replay-web-page>\n<script src=\"/ui.js\"></script>\n<script>\n"
        "function documents(root, out) {\n"
        "  for (const element of root.querySelectorAll('*')) {\n"
        "    if (element.shadowRoot) documents(element.shadowRoot, out);\n"
        "    if (element.tagName == 'IFRAME') {\n"
        "      try { const d = element.contentDocument; if (d) { out.push(d); documents(d, out); } } catch (e) {}\n"
        "    }\n"
        "  }\n"
        "  return out;\n"
        "}\n"
        "const timer = setInterval(function () {\n"
        "  for (const d of documents(document, [])) {\n"
        "    const text = d.body ? d.body.innerText : '';\n"
        "    if (text.indexOf('Greetings') < 0) continue;\n"
        "    clearInterval(timer);\n"
        "    fetch('/seen', {method: 'POST', body: d.location.href + '\\n' + text});\n"
        "    return;\n"
        "  }\n"
        "}, 200);\n"
        "</script></body></html>\n"));

    // Started only after the player's files, the package and the page are being served, since
    // loading the page asks for them at once.
    test::DebuggedChromium browser;
    ASSERT_TRUE(browser.start(server.url("/replay.html"))) << browser.log();
    // Looks for the page's report among the requests received; null as long as none has come.
    const auto seen = [&]() -> const test::ReceivedRequest* {
        for (const auto& request : server.requests())
            if (request.target == "/seen") return &request;
        return nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return seen() != nullptr; }, 60000))
        << "the start page was never shown; asked: " << testing::PrintToString(requestedPaths(server));
    const std::string report = seen()->body;
    // The report is the frame's address, a newline and then the frame's text, so the first newline
    // divides the two.
    const std::string frame = report.substr(0, report.find('\n'));
    // The frame is the player's (its service worker answers it from the package), not the page's own address.
    EXPECT_TRUE(frame.rfind(server.url("/replay/w/"), 0) == 0) << frame;
    // The player puts the archived address behind "mp_/" in the frame's own, so this shows which
    // capture is being displayed.
    EXPECT_TRUE(holds(frame, "mp_/" + startPage)) << frame;
    EXPECT_TRUE(holds(report, Greeting)) << report;
    const auto asked = requestedPaths(server);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/site.wacz"), asked.end());
}

// The first run shows how files follow one another when the size limit is reached, the second how
// answers with unchanged content are recorded. Both runs must get the same bytes, so the server's
// answers are not touched in between.
TEST_F(ArchiveCopyTest, ARepeatedImportWritesRevisitsAndAFullFileGoesOnInTheNext) {
    // ArchiveMaxSize is in MB: either of two answers of 1.2 MB that do not compress fills a file,
    // so a record after it opens the next.
    std::string noise(1200 * 1024, '\0');
    // A fixed seed gives the same bytes each time the test runs.
    std::uint32_t state = 12345;
    // A linear congruential generator; the unsigned product wraps at 32 bits as intended. The top
    // 8 bits are taken because the low ones repeat after short cycles, which gzip could shrink.
    // With 1228800 bytes that hardly compress, each answer exceeds the limit of 1 MB by itself.
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    server.serve("/a/pic.gif", test::HttpResponse::ok("GIF89a" + noise, "image/gif"));
    server.serve("/a/two.htm", test::HttpResponse::ok("<html><title>Page two</title>" + noise, "text/html"));
    // Overwrite=1 and Cache=0 make the second run fetch the files whole again. With a cache it
    // could ask for changes only, which is the case of the next test.
    const std::string job = writeJob("Level=1\r\nArchiveCopy=1\r\nArchiveMaxSize=1\r\nOverwrite=1\r\nCache=0\r\n");
    const auto first = run({job, "--import", start(), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(first.ended) << first.out << first.err;
    const auto firstRun = archiveFiles(archiveDir(), ".warc.gz");
    ASSERT_GE(firstRun.size(), 2u) << "a full file is followed by a numbered one";
    EXPECT_TRUE(std::any_of(firstRun.begin(), firstRun.end(),
                            [](const std::string& warc) { return holds(warc, "-00001.warc.gz"); }));
    EXPECT_EQ(archiveFiles(archiveDir(), ".cdxj").size(), firstRun.size()) << "an index beside each WARC";
    // Each file's index holds the answers of that file, each pointing at its record there.
    std::size_t indexed = 0;
    for (const std::string& warc : firstRun) {
        const std::string name = warc.substr(warc.rfind('/') + 1);
        // 8 is the length of ".warc.gz"; the index has the same name with another ending.
        for (const std::string& line : test::fileLines(warc.substr(0, warc.size() - 8) + ".cdxj")) {
            ++indexed;
            EXPECT_EQ(cdxjField(line, "filename"), name) << line;
            const std::string packed = test::readFile(warc).substr(std::stoul(cdxjField(line, "offset")),
                                                                   std::stoul(cdxjField(line, "length")));
            EXPECT_TRUE(holds(gunzipOne(packed), "WARC-Target-URI: " + cdxjField(line, "url"))) << line;
        }
    }
    std::size_t responses = 0;
    // The comparison adds 1 for a response and 0 for any other record.
    for (const std::string& warc : firstRun)
        for (const Record& record : readRecords(gunzipMembers(warc))) responses += record.header("WARC-Type") == "response";
    // Equal totals show that no answer was lost from the indexes where one file gave way to the
    // next.
    EXPECT_EQ(indexed, responses);
    for (const std::string& warc : firstRun)
        EXPECT_EQ(readRecords(gunzipMembers(warc)).front().header("WARC-Type"), "warcinfo") << warc;

    const auto second = run({job, "--import", start(), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(second.ended) << second.out << second.err;
    const auto all = archiveFiles(archiveDir(), ".warc.gz");
    ASSERT_GT(all.size(), firstRun.size()) << "the second run writes files of its own";
    std::map<std::string, std::string> firstIds;  // record id -> address
    for (const std::string& warc : firstRun)
        for (const Record& record : readRecords(gunzipMembers(warc)))
            if (record.header("WARC-Type") == "response")
                firstIds[record.header("WARC-Record-ID")] = record.header("WARC-Target-URI");
    int revisits = 0;
    for (const std::string& warc : all) {
        // Only the second run's files are read here, as firstIds was filled from the others.
        if (std::find(firstRun.begin(), firstRun.end(), warc) != firstRun.end()) continue;
        for (const Record& record : readRecords(gunzipMembers(warc))) {
            if (record.header("WARC-Type") != "revisit") continue;
            ++revisits;
            // An id that is not from the first run gives an empty address and fails the
            // comparison. A revisit must name a capture of the same address.
            EXPECT_EQ(firstIds[record.header("WARC-Refers-To")], record.header("WARC-Target-URI"));
            EXPECT_FALSE(record.header("WARC-Refers-To-Date").empty());
            EXPECT_TRUE(holds(record.header("WARC-Profile"), "/revisit/"));
            // The large answers have bodies of 1.2 MB, so a body stored again would go far beyond
            // this limit.
            EXPECT_TRUE(record.block.size() < 1000) << "a revisit holds the head only";
        }
    }
    // Every whole 200 answer came again with the same bytes: index, two, three, private, pic.
    EXPECT_EQ(revisits, 5);
}

// A repeated import asks whether a file it holds in its cache changed: the server's 304 becomes a
// revisit of the earlier run's capture, and the copy the cache then gives adds no record, as the
// server sent no such bytes in this run.
TEST_F(ArchiveCopyTest, AnAnswerNotModifiedIsARevisitOfTheEarlierCapture) {
    test::HttpResponse picture = test::HttpResponse::ok("GIF89a" + std::string(3000, 'p'), "image/gif");
    picture.notModifiedWhenAsked = true;
    server.serve("/a/pic.gif", picture);
    const std::string job = writeJob("Level=1\r\nArchiveCopy=1\r\nCache=1\r\n");
    const auto first = run({job, "--import", server.url("/a/index.htm"), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(first.ended) << first.out << first.err;
    const auto firstRun = archiveFiles(archiveDir(), ".warc.gz");
    ASSERT_EQ(firstRun.size(), 1u);
    std::string firstId;
    for (const Record& record : readRecords(gunzipMembers(firstRun[0])))
        if (record.header("WARC-Type") == "response" && holds(record.header("WARC-Target-URI"), "/a/pic.gif"))
            firstId = record.header("WARC-Record-ID");
    ASSERT_FALSE(firstId.empty());

    // Drops the first run's requests, so the search below can find a conditional request only from
    // the second.
    server.clearRequests();
    const auto second = run({job, "--import", server.url("/a/index.htm"), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(second.ended) << second.out << second.err;
    bool asked = false;
    for (const auto& request : server.requests())
        asked = asked || (request.target == "/a/pic.gif" && request.header("If-Modified-Since").has_value());
    // If the run had not asked, there would be no 304 and the checks that follow would test
    // something else.
    ASSERT_TRUE(asked) << "the second run did not ask whether the picture changed";

    const auto all = archiveFiles(archiveDir(), ".warc.gz");
    ASSERT_EQ(all.size(), 2u);
    // Chosen by comparing with the first run's name, so nothing depends on how the two names sort.
    const std::string later = all[0] == firstRun[0] ? all[1] : all[0];
    std::vector<Record> ofPicture;
    // The request record carries the same address and is left out; what remains is whatever was
    // written about the answer. The records are copied, as the vector they come from ends with the
    // loop.
    for (const Record& record : readRecords(gunzipMembers(later)))
        if (holds(record.header("WARC-Target-URI"), "/a/pic.gif") && record.header("WARC-Type") != "request")
            ofPicture.push_back(record);
    ASSERT_EQ(ofPicture.size(), 1u) << "one record of the answer, none of the cache's copy";
    const Record& revisit = ofPicture[0];
    EXPECT_EQ(revisit.header("WARC-Type"), "revisit");
    EXPECT_EQ(revisit.header("WARC-Profile"), "http://netpreserve.org/warc/1.1/revisit/server-not-modified");
    EXPECT_EQ(revisit.header("WARC-Refers-To"), firstId);
    EXPECT_TRUE(revisit.block.rfind("HTTP/1.1 304", 0) == 0) << revisit.block;
    // Ending in the blank line shows that no body follows the archived head.
    EXPECT_TRUE(revisit.block.ends_with("\r\n\r\n")) << "the head alone: " << revisit.block;
    const std::string index = test::readFile(later.substr(0, later.size() - std::string(".warc.gz").size()) + ".cdxj");
    // The revisit has an index line too, marked by its type in place of the picture's.
    EXPECT_TRUE(holds(index, "/a/pic.gif\",\"mime\":\"warc/revisit\"")) << index;
}

// A run ended by a signal leaves only whole records and its index; the run that continues its
// to-do list writes a file of its own beside it and leaves the first one as it was.
TEST_F(ArchiveCopyTest, AnInterruptedRunLeavesWholeRecordsAndItsContinuationAFileOfItsOwn) {
    test::HttpResponse slow = test::HttpResponse::ok("<html><title>Page two</title>two</html>");
    slow.fault = test::HttpFault::Slow;
    slow.chunkSize = 10;
    slow.chunkDelayMs = 60000;  // the head at once, the body's first bytes, then nothing for a minute
    server.serve("/a/two.htm", slow);
    // With a single connection the other links wait behind the slow page, so that page is the one
    // the signal cuts.
    const std::string job = writeJob("Level=1\r\nArchiveCopy=1\r\nConnections=1\r\n");
    // Started as a separate process object and not by run, because the test has to act while the
    // program is still running and needs its process id.
    test::HeadlessProcess process(userDirectories());
    process.start({job, "--import", server.url("/a/index.htm"), "--title", "Site", "--no-gui"});
    const auto asked = [&] {
        const auto paths = requestedPaths(server);
        return std::find(paths.begin(), paths.end(), "/a/two.htm") != paths.end();
    };
    ASSERT_TRUE(test::spinUntil(asked, 10000)) << testing::PrintToString(requestedPaths(server));
    // The server has seen the request at this point, but the answer still has to reach the
    // program. Without the pause the signal could come before there is any response to archive.
    test::spinFor(300);
    ASSERT_TRUE(process.running());
    // SIGTERM can be caught, which gives the program the chance to finish its record and index
    // before it ends.
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    // 20 seconds is less than the 60 seconds until the server's next bytes, so an end within this
    // time is due to the signal and not to the page going on.
    const auto ended = process.wait(20000);
    ASSERT_TRUE(ended.ended) << ended.err;

    const auto firstRun = archiveFiles(archiveDir(), ".warc.gz");
    ASSERT_EQ(firstRun.size(), 1u);
    // Taken now, to compare the file byte for byte after the continued run.
    const std::string before = test::readFile(firstRun[0]);
    const auto records = readRecords(gunzipMembers(firstRun[0]));  // fails on a cut member
    bool start = false;
    std::string cut;  // the WARC-Truncated of the page the signal cut
    for (const Record& record : records) {
        const std::string uri = record.header("WARC-Target-URI");
        start = start || (record.header("WARC-Type") == "response" && holds(uri, "/a/index.htm"));
        if (record.header("WARC-Type") == "response" && holds(uri, "/a/two.htm")) cut = record.header("WARC-Truncated");
    }
    EXPECT_TRUE(start);
    // Differs from the "disconnect" of an answer the server breaks off: here our own side ended
    // the transfer.
    EXPECT_EQ(cut, "unspecified");
    const auto indexes = archiveFiles(archiveDir(), ".cdxj");
    ASSERT_EQ(indexes.size(), 1u) << "the index of an interrupted run is written too";
    for (const std::string& line : test::fileLines(indexes[0]))
        EXPECT_TRUE(holds(gunzipOne(before.substr(std::stoul(cdxjField(line, "offset")),
                                                  std::stoul(cdxjField(line, "length")))),
                          "WARC-Target-URI: " + cdxjField(line, "url")))
            << line;

    // The page is now served whole, so the continued run can complete it.
    server.serve("/a/two.htm", test::HttpResponse::ok("<html><title>Page two</title>two</html>"));
    // Without --import the program takes up the to-do list that the interrupted run left in the
    // job.
    const auto continued = run({job, "--no-gui"});
    ASSERT_TRUE(continued.ended) << continued.out << continued.err;
    ASSERT_TRUE(holds(continued.out, "/a/two.htm")) << "the to-do list was not continued: " << continued.out;
    const auto all = archiveFiles(archiveDir(), ".warc.gz");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(test::readFile(firstRun[0]), before) << "the first run's file is never appended to";
    const std::string later = all[0] == firstRun[0] ? all[1] : all[0];
    EXPECT_TRUE(fs::path(later).filename().string().rfind("Site-", 0) == 0) << later;
    bool whole = false;
    // The page must be a response, unmarked and with its closing tag; the cut capture in the first
    // file would meet neither of the last two conditions.
    for (const Record& record : readRecords(gunzipMembers(later)))
        whole = whole || (record.header("WARC-Type") == "response" && holds(record.header("WARC-Target-URI"), "/a/two.htm") &&
                          record.header("WARC-Truncated").empty() && holds(record.block, "two</html>"));
    EXPECT_TRUE(whole) << "the continued run archives the page whole";
    EXPECT_EQ(archiveFiles(archiveDir(), ".cdxj").size(), 2u);
}

// A page drawn by the browser (RenderPages) adds the drawn document as a conversion record that
// refers to the answer it came from; the answer stays as it came, and only answers are indexed.
TEST_F(ArchiveCopyTest, APageDrawnByTheBrowserAddsAConversionRecordReferringToItsAnswer) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    // The script joins the text from two parts, so "Drawn by script" does not occur in the page as
    // fetched. Finding it proves that the script ran, and "Loading" is gone only if the drawn
    // document was stored.
    const std::string fetched = "<!DOCTYPE html><html><head><title>App</title></head><body><div id=\"content\">Loading"
                                "</div><script>document.getElementById('content').textContent = 'Drawn ' + "
                                "'by script';</script></body></html>";
    server.serve("/a/index.htm", test::HttpResponse::gzipped(fetched));
    // With ObeyRobots=0 no robots.txt exchange is recorded, which the exact list of four records
    // below depends on.
    const std::string job = writeJob("ArchiveCopy=1\r\nObeyRobots=0\r\nRenderPages=1\r\nRenderWait=20\r\n");
    const auto result = run({job, "--import", server.url("/a/index.htm"), "--title", "Site", "--no-gui"}, 60000);
    ASSERT_TRUE(result.ended) << result.out << result.err;
    ASSERT_EQ(result.err.find("not rendered"), std::string::npos) << result.err;
    ASSERT_TRUE(holds(test::readFile(dl() + "Site/index.htm"), "Drawn by script")) << "the page was not drawn";

    const auto warcs = archiveFiles(archiveDir(), ".warc.gz");
    ASSERT_EQ(warcs.size(), 1u);
    const auto records = readRecords(gunzipMembers(warcs[0]));
    std::vector<std::string> types;
    for (const Record& record : records) types.push_back(record.header("WARC-Type"));
    EXPECT_EQ(types, (std::vector<std::string>{"warcinfo", "response", "request", "conversion"}));
    // Guards the accesses to records[1] and records[3], as the comparison above does not stop the
    // test.
    ASSERT_EQ(records.size(), 4u);
    const Record& response = records[1];
    const Record& conversion = records[3];
    EXPECT_TRUE(holds(response.block, "Content-Encoding: gzip")) << "the answer is kept as it came";
    EXPECT_EQ(conversion.header("WARC-Refers-To"), response.header("WARC-Record-ID"));
    EXPECT_EQ(conversion.header("WARC-Target-URI"), server.url("/a/index.htm"));
    EXPECT_TRUE(conversion.header("Content-Type").rfind("text/html", 0) == 0) << conversion.header("Content-Type");
    EXPECT_TRUE(holds(conversion.block, ">Drawn by script</div>")) << conversion.block;
    EXPECT_FALSE(holds(conversion.block, "Loading")) << conversion.block;
    // A conversion has no HTTP head, so block and payload digest cover the same bytes.
    EXPECT_EQ(conversion.header("WARC-Block-Digest"), sha1Label(conversion.block));
    EXPECT_EQ(conversion.header("WARC-Payload-Digest"), sha1Label(conversion.block));

    const auto indexes = archiveFiles(archiveDir(), ".cdxj");
    ASSERT_EQ(indexes.size(), 1u);
    const auto lines = test::fileLines(indexes[0]);
    // One line for four records: the drawn document is not offered as a capture of its own.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(cdxjField(lines[0], "recordid"), response.header("WARC-Record-ID"));

    const auto read = warcio(warcs[0]);
    if (read.empty()) {
        std::printf("warcio is not available (node or npm missing): the independent reading is skipped\n");
    } else {
        // Must stop the test on a mismatch, since read[3] is used next.
        ASSERT_EQ(read.size(), records.size());
        EXPECT_EQ(read[3]["type"].toString(), "conversion");
        EXPECT_TRUE(read[3]["payloadDigestOk"].toBool());
    }
}

TEST_F(ArchiveCopyTest, AnHttpsAnswerIsArchivedAsItCameOutOfTheEncryption) {
    const test::TestCertificate certificate = test::makeCertificate("127.0.0.1", {});
    dir.write("tls.pem", certificate.certificatePem);
    dir.write("tls.key", certificate.keyPem);
    dir.write("site/page.htm", "<html><title>Secure</title>over TLS</html>");
    test::TestTlsServer tls;
    ASSERT_TRUE(tls.start(dir.path() + "site", dir.path() + "tls.pem", dir.path() + "tls.key")) << tls.failure();
    // The server's own certificate is named as a CA certificate, so the run can verify a server
    // that no public authority vouches for.
    const std::string job = writeJob("ArchiveCopy=1\r\nObeyRobots=0\r\nCACertificates=" + dir.path() + "tls.pem\r\n");
    const auto result = run({job, "--import", tls.url("/page.htm"), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

    const auto warcs = archiveFiles(archiveDir(), ".warc.gz");
    ASSERT_EQ(warcs.size(), 1u);
    const auto records = readRecords(gunzipMembers(warcs[0]));
    std::vector<std::string> types;
    for (const Record& record : records) types.push_back(record.header("WARC-Type"));
    // The response comes before its request, and the indices used below rely on this order.
    EXPECT_EQ(types, (std::vector<std::string>{"warcinfo", "response", "request"}));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].header("WARC-Target-URI"), tls.url("/page.htm"));
    // The request goes out as HTTP/1.1 and this server answers with HTTP/1.0; the archive must
    // keep the status line as received.
    EXPECT_TRUE(records[1].block.rfind("HTTP/1.0 200", 0) == 0) << records[1].block;
    // The body is found in plain text directly behind the head, so what was stored is the
    // decrypted stream.
    EXPECT_TRUE(holds(records[1].block, "\r\n\r\n<html><title>Secure</title>over TLS</html>"));
    EXPECT_EQ(records[1].header("WARC-Block-Digest"), sha1Label(records[1].block));
    EXPECT_TRUE(records[2].block.rfind("GET /page.htm HTTP/1.1\r\n", 0) == 0) << records[2].block;
    EXPECT_EQ(records[2].header("WARC-Concurrent-To"), records[1].header("WARC-Record-ID"));
}

}  // namespace
}  // namespace pagoro
