/*
 * Runs readPagoroInfo on real files and compares the address it returns and the three lists it
 * fills. Each test writes a page, and where it matters a Pagoro.lst next to it, through the
 * fixture's write and passes the returned path on. gtest builds a new fixture for each test, so
 * the lists start empty and no test sees the files of another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "text/PagoroInfo.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class PagoroInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random number keeps test processes that run at the same time out of each other's
        // directories, which TearDown deletes whole.
        dir_ = fs::temp_directory_path() / ("pagoro-info-test-" + std::to_string(random()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps "\r" and "\n" as the test wrote them. The stream is a temporary, closed at
    // the end of its statement, so the content is on disk before the path is returned.
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(dir_ / name, std::ios::binary) << content;
        return (dir_ / name).string();
    }

    fs::path dir_;
    Lines a_, b_, c_;
};

TEST_F(PagoroInfoTest, MissingPageGivesNothingAndLeavesTheListsAlone) {
    write("Pagoro.lst", "x.htm|http://s/x.htm\n");
    // With an entry already in the list, a call that clears its outputs would fail too, not only
    // one that adds to them. The list file exists, so its record must stay unread when the page
    // cannot be read.
    a_ = {"old"};
    EXPECT_EQ(readPagoroInfo((dir_ / "missing.htm").string(), &a_, &b_, &c_), "");
    EXPECT_EQ(readPagoroInfo(dir_.string(), &a_, &b_, &c_), "");  // a directory is no page
    EXPECT_EQ(a_, Lines{"old"});
    EXPECT_TRUE(b_.empty());
    EXPECT_TRUE(c_.empty());
}

TEST_F(PagoroInfoTest, PageWithoutNotesGivesAnEmptyAddress) {
    const std::string page = write("plain.htm", "<html><head><title>T</title></head><body>x</body></html>");
    EXPECT_EQ(readPagoroInfo(page, &a_, &b_, &c_), "");
    EXPECT_TRUE(a_.empty());
    EXPECT_TRUE(b_.empty());
    EXPECT_TRUE(c_.empty());
}

TEST_F(PagoroInfoTest, AddressComesFromTheHeadOnly) {
    const struct {
        std::string page, address;
    } cases[] = {
        {R"(<html><head><META NAME="PagoroURL" CONTENT="http://s/a.htm"></head></html>)", "http://s/a.htm"},
        {"<html><head>\n<meta\nname=PagoroURL content='http://s/b.htm'>", "http://s/b.htm"},  // no head end
        {R"(<head><meta name="pagorourl" content="http://s/a.htm"></head>)", ""},  // name is case-sensitive
        {R"(<head></head><meta name="PagoroURL" content="http://s/a.htm">)", ""},
        {R"(<head><link name="PagoroURL" content="http://s/a.htm"></head>)", ""},
        // "</header>" does not end the head; "</HEAD" with a line break does.
        {"<head></header><meta name=\"PagoroURL\" content=\"http://s/c.htm\"></HEAD\n><meta name=\"PagoroURL\" "
         "content=\"http://s/d.htm\">",
         "http://s/c.htm"},
        // The head's end beyond the first read of the file, behind a long head.
        {"<head>" + std::string(70000, ' ') + "<meta name=\"PagoroURL\" content=\"http://s/e.htm\"></head>" +
             "<meta name=\"PagoroURL\" content=\"http://s/f.htm\">",
         "http://s/e.htm"},
    };
    // Each round overwrites the same page.htm; opening the stream truncates it, so nothing of a
    // longer page before it remains.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string page = write("page.htm", c.page);
        EXPECT_EQ(readPagoroInfo(page, nullptr, nullptr, nullptr), c.address);
    }
}

TEST_F(PagoroInfoTest, RecordsComeFromMetaTagsThenFromTheListFile) {
    const std::string page = write("page.htm",
                                   "<html><head>\r\n"
                                   R"(<meta name="PagoroInfo" content="a.htm|http://s/a.htm">)"
                                   "\r\n<meta name=\"PagoroURL\" content=\"http://s/page.htm\">\r\n"
                                   R"(<meta name="PagoroInfo" content="plain">)"
                                   "</head><body>"
                                   R"(<meta name="PagoroInfo" content="late.htm|http://s/late.htm">)"
                                   "</body></html>");
    write("Pagoro.lst",
          "b.htm|http://s/b.htm\r\nc.htm|http://s/c.htm\n\nd.htm|http://s/d.htm\re.htm|http://s/x|y");

    EXPECT_EQ(readPagoroInfo(page, &a_, &b_, &c_), "http://s/page.htm");
    // Two records from the head come before four from the file; "late.htm" stands in the body and
    // is left out. "plain" has no bar, yet b_ gets an empty entry for it, so the same index means
    // the same record in all lists.
    EXPECT_EQ(a_, (Lines{"a.htm", "plain", "b.htm", "c.htm", "d.htm", "e.htm"}));
    EXPECT_EQ(b_, (Lines{"http://s/a.htm", "", "http://s/b.htm", "http://s/c.htm", "http://s/d.htm",
                         "http://s/x|y"}));
    EXPECT_EQ(c_, Lines(6, "Z"));
}

// Both sources hold records here, so null lists must be skipped and not written through.
TEST_F(PagoroInfoTest, WithoutListsOnlyTheAddressIsRead) {
    const std::string page = write("page.htm", R"(<head><meta name="PagoroInfo" content="a|b">)"
                                               R"(<meta name="PagoroURL" content="http://s/">)");
    write("Pagoro.lst", "x|y\n");
    EXPECT_EQ(readPagoroInfo(page, nullptr, nullptr, nullptr), "http://s/");
}

}  // namespace
}  // namespace pagoro
