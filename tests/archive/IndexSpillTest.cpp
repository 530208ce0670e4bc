// A run's index lines spilled to disk in sorted runs and merged at the end: the merge must give
// exactly the lines a sort in memory gives, whether the lines went to disk or had to stay in memory,
// and an archive large enough to spill must write the same index a small one would.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "archive/CdxjIndex.h"
#include "archive/ImportArchive.h"
#include "archive/IndexSpill.h"
#include "archive/WarcFile.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

// A group number merges the lines of that group, nullopt those of all groups. Lines arrive without
// their newline, which is added here so the result compares directly with sortedText. A merge that
// reports failure fails the test even if the text happens to match.
std::string merged(const IndexSpill& spill, std::optional<std::size_t> group) {
    std::string text;
    EXPECT_TRUE(spill.merge(group, [&](std::string_view line) { (text += line) += '\n'; }));
    return text;
}

// The reference result: plain byte order, with duplicate lines kept. The vector is taken by value
// because sorting must not disturb the caller's list.
std::string sortedText(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) (text += line) += '\n';
    return text;
}

// Runs the same lines through a spill that can make its file and one that cannot, since its
// directory "missing" does not exist. Both must merge to the same text, so losing the disk may
// cost memory but no lines.
TEST(IndexSpill, MergedRunsGiveTheLinesAsASortInMemoryWouldOnDiskOrNot) {
    test::TempDirectory dir;
    const struct {
        const char* name;
        std::string path;
        bool spills;
    } cases[] = {
        {"spilled", dir.path() + ".spool-index", true},
        {"kept in memory: no file can be made there", dir.path() + "missing/.spool-index", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndexSpill spill(c.path);
        std::vector<std::string> groups[3];
        // A fixed seed gives both cases the same lines and makes a failure repeatable.
        std::mt19937 random(7);
        // Three groups (WARC files); the third gets its lines only after the first runs are on disk.
        for (int i = 0; i < 6000; ++i) {
            // The first 5000 lines fall at random into groups 0 and 1, the last 1000 all into
            // group 2, so early runs hold nothing of group 2 and the merge has to cope with that.
            const std::size_t group = i < 5000 ? random() % 2 : 2;
            std::string line = "com,example)/p" + std::to_string(random() % 4000) + " 2027010312" +
                               std::to_string(random() % 10000) + " {\"url\":\"http://example.com/\"}" +
                               std::string(random() % 80, 'x');
            // The length 6 is needed: without it the string would end at the NUL, after one
            // character. The newline inside the line means that stored lines cannot be told apart
            // by newlines.
            if (i == 17) line += std::string("\n\0 cut", 6);  // any byte comes back as it went
            groups[group].push_back(line);
            spill.add(group, line);
        }
        // Checked before any merge: the file must have appeared while lines were being added.
        EXPECT_EQ(std::filesystem::exists(c.path), c.spills);
        std::vector<std::string> all;
        for (std::size_t group = 0; group < 3; ++group) {
            EXPECT_EQ(merged(spill, group), sortedText(groups[group])) << group;
            all.insert(all.end(), groups[group].begin(), groups[group].end());
        }
        EXPECT_EQ(merged(spill, std::nullopt), sortedText(all));
        // A group that never got a line is no error: the merge succeeds and gives nothing.
        EXPECT_EQ(merged(spill, 3), "");
        // Clearing removes the file and also forgets lines still in memory, so the merge that
        // follows must be empty in both cases.
        spill.clear();
        EXPECT_FALSE(std::filesystem::exists(c.path));
        EXPECT_EQ(merged(spill, std::nullopt), "");
    }
}

TEST(IndexSpill, AnArchiveLargeEnoughToSpillIndexesEveryAnswerAndRefersToTheFirstCapture) {
    test::TempDirectory dir;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
    const int count = 3000;
    auto archive = std::make_shared<ImportArchive>(dir.path() + "Site/", "http://127.0.0.1/", ArchiveOptions{2});
    // Stores one request with its answer. The request head is the same for all pages, as the
    // checks below go by the url field; bodySize has to match the body.
    const auto exchange = [&](const std::string& url, const std::string& answerHead, const std::string& body) {
        WireExchange one;
        one.url = url;
        one.requestHead = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        one.responseHead = answerHead;
        one.body = body;
        one.bodySize = static_cast<std::int64_t>(body.size());
        archive->store(one);
    };
    // Every tenth page has the payload of page 0: a revisit of its capture.
    for (int i = 0; i < count; ++i)
        exchange("http://127.0.0.1/page" + std::to_string(i) + ".html", head,
                 "<title>P</title>" + std::to_string(i % 10 == 0 ? 0 : i));
    // Page 5 has a payload of its own, as 5 is no multiple of ten, so its first answer is a full
    // response that this 304 can refer to. It adds a second index line for the same address.
    exchange("http://127.0.0.1/page5.html", "HTTP/1.1 304 Not Modified\r\n\r\n", "");
    archive->finish();
    ASSERT_TRUE(archive->lastError().empty()) << archive->lastError();
    ASSERT_EQ(archive->warcFiles().size(), 1u);
    const std::string warc = dir.path() + "Site/archive/" + archive->warcFiles()[0];
    // Drops the 8 characters of ".warc.gz" to get the name the index shares with its WARC file.
    const std::string index = test::readFile(warc.substr(0, warc.size() - 8) + ".cdxj");

    const auto members = wholeMembers(warc);
    ASSERT_TRUE(members);
    std::map<std::int64_t, std::string> recordAt;
    std::string page0Id, page5Id;
    for (const WarcMember& member : *members) {
        recordAt[member.offset] = member.start;
        const auto id = member.start.find("WARC-Record-ID: ");
        // 16 is the length of "WARC-Record-ID: ", so the id runs from there to the end of its
        // header line.
        const std::string recordId = member.start.substr(id + 16, member.start.find("\r\n", id) - id - 16);
        // Requests and revisits name the same addresses, so their ids must not replace those of
        // the full responses.
        if (member.start.find("WARC-Type: response\r\n") == std::string::npos) continue;
        // "page" directly before the 0 keeps page10.html and page100.html from matching.
        if (member.start.find("page0.html\r\n") != std::string::npos) page0Id = recordId;
        if (member.start.find("page5.html\r\n") != std::string::npos) page5Id = recordId;
    }
    ASSERT_FALSE(page0Id.empty());
    ASSERT_FALSE(page5Id.empty());

    std::vector<std::string> lines;
    for (std::size_t start = 0; start < index.size();) {
        const auto end = index.find('\n', start);
        lines.push_back(index.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count + 1));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    std::set<std::string> urls;
    int revisits = 0;
    for (const std::string& line : lines) {
        const std::string url = cdxjField(line, "url");
        urls.insert(url);
        // Each line leads to the record of its address.
        const auto record = recordAt.find(std::stoll(cdxjField(line, "offset")));
        ASSERT_NE(record, recordAt.end()) << line;
        EXPECT_NE(record->second.find("WARC-Target-URI: " + url + "\r\n"), std::string::npos) << line;
        if (cdxjField(line, "mime") != "warc/revisit") continue;
        ++revisits;
        // Two kinds of revisit need different targets: a 304 refers to the earlier answer of its
        // own address, page 5, and a repeated payload to the first capture of that payload, page
        // 0.
        const bool notModified = cdxjField(line, "status") == "304";
        EXPECT_NE(record->second.find("WARC-Refers-To: " + (notModified ? page5Id : page0Id) + "\r\n"),
                  std::string::npos)
            << record->second;
    }
    // One less than the number of lines, because page 5 has two.
    EXPECT_EQ(urls.size(), static_cast<std::size_t>(count));
    // Of 3000 pages 300 are multiples of ten; page 0 itself is the original, which leaves 299, and
    // the 304 makes 300.
    EXPECT_EQ(revisits, count / 10 - 1 + 1);
    // The package holds the same index; nothing of the spill is left beside the files.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "Site/archive/"))
        EXPECT_NE(entry.path().filename().string().rfind(".spool-", 0), 0u) << entry.path();
    const std::string package = test::readFile(dir.path() + "Site/archive/" +
                                               archive->warcFiles()[0].substr(0, archive->warcFiles()[0].size() - 8) + ".wacz");
    // Searching the raw bytes works because the package holds the index uncompressed.
    EXPECT_NE(package.find(index), std::string::npos);
}

}  // namespace
}  // namespace pagoro
