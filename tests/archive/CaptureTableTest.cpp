// The captures a revisit or conversion refers to: whatever form a record id or digest has (ours,
// packed, or another tool's, kept as text), it comes back exactly, and a lookup only finds the
// capture of what was asked.

#include <gtest/gtest.h>

#include "archive/CaptureTable.h"
#include "archive/WarcDigest.h"
#include "archive/WarcFile.h"

namespace pagoro {
namespace {

TEST(CaptureTable, RecordIdsAndDigestsComeBackExactlyInEveryForm) {
    const std::string ours = newRecordId();
    std::string upper = ours;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        std::string recordId, digest;
    } cases[] = {
        {ours, sha1Label("payload")},
        {upper, sha1Label("")},                                               // another tool's upper case id
        {"<urn:uuid:r1>", "sha1:abcdefghijklmnopqrstuvwxyz234567"},           // lower case base32: kept as text
        {"<urn:uuid:0123456789ab-cdef-0123-4567-89abcdef0123>", "sha256:AAAA"},  // other forms
        {"", ""},
        {std::string(70, 'i'), "sha1:" + std::string(32, '1')},  // 1 is no base32 letter
    };
    CaptureTable table;
    std::vector<CaptureTable::Ref> refs;
    const std::string longUrl = "http://example.com/" + std::string(300, 'p');
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string url = (i == 1 ? longUrl : "http://example.com/") + std::to_string(i);
        refs.push_back(table.add(url, "2027-01-03T12:00:00.00000" + std::to_string(i) + "Z", cases[i].recordId,
                                 cases[i].digest));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto capture = table.at(refs[i]);
        EXPECT_EQ(capture.url, (i == 1 ? longUrl : "http://example.com/") + std::to_string(i));
        EXPECT_EQ(capture.warcDate, "2027-01-03T12:00:00.00000" + std::to_string(i) + "Z");
        EXPECT_EQ(capture.recordId, cases[i].recordId) << i;
        EXPECT_EQ(capture.digest, cases[i].digest) << i;
    }
}

TEST(CaptureTable, LookupsFindTheFirstPayloadAndTheLastAnswerOfAnAddress) {
    CaptureTable table;
    const std::string page = "http://example.com/a", other = "http://example.com/b";
    const auto first = table.add(page, "d1", "<urn:uuid:1>", sha1Label("x"));
    table.noteWholePayload(first);
    table.noteWholeAnswer(first);
    table.noteAnswer(first);
    const auto second = table.add(other, "d2", "<urn:uuid:2>", sha1Label("x"));
    table.noteWholePayload(second);  // the same payload: the first capture stays its capture
    table.noteWholeAnswer(second);
    const auto error = table.add(page, "d3", "<urn:uuid:3>", sha1Label("not found"));
    table.noteAnswer(error);  // a 404 is the last answer, not a whole one

    ASSERT_TRUE(table.byPayload(sha1Label("x")));
    EXPECT_EQ(table.byPayload(sha1Label("x"))->recordId, "<urn:uuid:1>");
    EXPECT_FALSE(table.byPayload(sha1Label("y")));
    EXPECT_FALSE(table.byPayload(sha1Label("not found")));
    ASSERT_TRUE(table.lastWholeAnswer(page));
    EXPECT_EQ(table.lastWholeAnswer(page)->recordId, "<urn:uuid:1>");
    ASSERT_TRUE(table.lastAnswer(page));
    EXPECT_EQ(table.lastAnswer(page)->recordId, "<urn:uuid:3>");
    EXPECT_EQ(table.lastWholeAnswer(other)->warcDate, "d2");
    EXPECT_FALSE(table.lastAnswer(other));
    EXPECT_FALSE(table.lastWholeAnswer("http://example.com/c"));
}

}  // namespace
}  // namespace pagoro
