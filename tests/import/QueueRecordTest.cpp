/*
 * Checks the conversion between a QueueRecord and its one-line text form, in both directions.
 * Fields are separated by ";", and the line stops after the modified mode, after the thumbs flag
 * or after the three link lists, as the record's end says. Most tests start from fullRecord,
 * change a few fields, write the line and compare it or read it back. The last two tests need no
 * line: they set the address, range or level text and check the parts the accessors take from it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "import/QueueRecord.h"
#include "text/RecordFields.h"

namespace pagoro {

// Failures show the record as its line.
void PrintTo(const QueueRecord& record, std::ostream* out) {
    *out << writeQueueRecord(record) << " (end " << static_cast<int>(record.end) << ")";
}

namespace {

const std::string Deg = "\xC2\xB0";  // "°" in UTF-8: its second byte is the list quote byte
// This byte alone opens and closes a list. Text that contains it, such as the second byte of "°",
// has to be written with the byte doubled.
const std::string B0 = "\xB0";

// Leaves end at its default, which writes the line through to the lists. A test that wants a
// shorter line has to set end itself.
QueueRecord fullRecord() {
    QueueRecord record;
    record.address = "http://h/dir/page.htm";
    record.referer = "http://h/";
    record.savePath = "/dl/h/dir/page.htm";
    record.overwrite = true;
    record.modifiedMode = "0";
    record.setLinkLevel(2);
    return record;
}

TEST(QueueRecord, WritesTheShapesOfTheProducers) {
    QueueRecord plain = fullRecord();
    plain.address = "u:p|http://h/a.gif";
    plain.savePath = "/dl/h/a.gif";
    plain.end = QueueLineEnd::AfterModifiedMode;
    // The link level 2 set by fullRecord is missing here, because the line stops before the range,
    // level and thumbs fields. The login stays part of the address field.
    EXPECT_EQ(writeQueueRecord(plain), R"("u:p|http://h/a.gif";"http://h/";;"/dl/h/a.gif";0;1;0;)");

    QueueRecord frame = fullRecord();
    frame.thumbs = true;
    frame.end = QueueLineEnd::AfterThumbs;
    EXPECT_EQ(writeQueueRecord(frame), R"("http://h/dir/page.htm";"http://h/";;"/dl/h/dir/page.htm";0;1;0;;2;1;)");

    // The direct import: no referer, lists left empty as three empty fields.
    QueueRecord direct = fullRecord();
    direct.referer.clear();
    direct.setLinkLevel(3);
    // After the level 3 and the thumbs flag 0 come three bare separators, one for each empty list.
    // The cleared referer is likewise written as nothing, not as a pair of quotes.
    EXPECT_EQ(writeQueueRecord(direct), R"("http://h/dir/page.htm";;;"/dl/h/dir/page.htm";0;1;0;;3;0;;;;)");

    QueueRecord followed = fullRecord();
    followed.setLinkLevel(1, "news");
    followed.modifiedMode = "12.03.1999 10:00:00";
    followed.range = "-500|0";
    followed.dateDirectory = true;
    followed.lists.append("pics/a b.gif", "ohttp://h/pics/a b.gif", "a b.gif");
    followed.lists.append("x.htm", "http://h/x.htm", "Z");
    // The lists are written as saved names, link texts, addresses, while append takes link text,
    // address, saved name. Within a list, "a b.gif" is quoted for its blank and x.htm stays bare.
    // The first 1 is dateDirectory, the second is overwrite.
    EXPECT_EQ(writeQueueRecord(followed),
              R"("http://h/dir/page.htm";"http://h/";;"/dl/h/dir/page.htm";1;1;"12.03.1999 10:00:00";-500|0;)"
              R"("1|news";0;)" +
                  B0 + R"("a b.gif",Z)" + B0 + ";" + B0 + R"("pics/a b.gif",x.htm)" + B0 + ";" + B0 +
                  R"("ohttp://h/pics/a b.gif",http://h/x.htm)" + B0 + ";");
}

TEST(QueueRecord, RoundTripsHostileTextAndLists) {
    const std::vector<std::string> hostile = {
        "",
        "o" + std::string("http://h/a.gif"),
        "khttp://h/frame.htm",
        "Z",
        "../../up/a.gif",
        "with blank",
        "comma,inside",
        "quote\"inside",
        "\"",
        "\"\"",
        ",",
        "semi;colon",
        "tab\there",
        "ends with quote\"",
        "caf\xC3\xA9 " + Deg + "C",  // UTF-8, holding the byte 0xB0
        Deg,
        B0,
        B0 + B0 + ";" + B0,
        "a" + B0 + "," + B0 + "\"",
    };
    QueueRecord record = fullRecord();
    record.address = "u:p;w|http://h/\"q\";" + Deg;
    record.referer = "http://h/" + B0 + "\"";
    record.compareFile = "/old/\"copy\";1";
    record.savePath = "/dl/h/" + Deg + "/";
    record.modifiedMode = "1.2.1999 \"x\";y";
    record.setLinkLevel(4, "must \"contain\";|bar");
    // The link texts take the item as it is, the addresses get a "p" behind it and the saved names
    // an "s" before it. Special bytes are thus tried alone, at the start and at the end of an
    // item, and swapped lists would show up as a difference.
    for (const std::string& item : hostile) record.lists.append(item, item + "p", "s" + item);
    // Lists of different lengths, and lists that are empty or hold only an empty item.
    QueueRecord uneven = fullRecord();
    // The lists are assigned directly because append adds to all three at once. One empty item and
    // no items at all must give different text, or pagelinks and loadinglinks could not both be
    // read back equal.
    uneven.lists.savelinks = {"a", "", "b"};
    uneven.lists.pagelinks = {""};
    uneven.lists.loadinglinks = {};
    QueueRecord oneList = fullRecord();
    oneList.lists.loadinglinks = {"only"};

    for (const QueueRecord& original : {record, uneven, oneList}) {
        const std::string line = writeQueueRecord(original);
        SCOPED_TRACE(line);
        EXPECT_EQ(readQueueRecord(line), original);
    }
}

TEST(QueueRecord, RoundTripsEveryShape) {
    for (const QueueLineEnd end : {QueueLineEnd::AfterModifiedMode, QueueLineEnd::AfterThumbs, QueueLineEnd::AfterLists}) {
        QueueRecord record = fullRecord();
        record.end = end;
        if (end == QueueLineEnd::AfterModifiedMode) {
            // The level "2" from fullRecord would be lost on the way, and the record read back
            // would then differ from the original.
            record.level.clear();  // fields beyond the end are not written
        } else {
            record.range = "10|20";
            record.thumbs = true;
        }
        if (end == QueueLineEnd::AfterLists) record.lists.append("a.htm", "http://h/a.htm", "a.htm");
        const std::string line = writeQueueRecord(record);
        SCOPED_TRACE(line);
        EXPECT_EQ(readQueueRecord(line), record);
    }
}

TEST(QueueRecord, DoubledByteInsideAListIsOneByte) {
    QueueRecord record = fullRecord();
    record.lists.append(Deg + ".htm", "http://h/" + Deg + ".htm", Deg + ".htm");
    // For the saved name "°.htm" the bytes are the opening 0xB0, 0xC2, two 0xB0 for the one in the
    // text, ".htm", the closing 0xB0 and the separator.
    const std::string line = writeQueueRecord(record);
    // A single 0xB0 there would end the list after "\xC2".
    EXPECT_NE(line.find(B0 + "\xC2\xB0\xB0.htm" + B0 + ";"), std::string::npos) << line;
    EXPECT_EQ(readQueueRecord(line).lists.savelinks, std::vector<std::string>{Deg + ".htm"});
}

TEST(QueueRecord, DoubledQuoteInsideAFieldIsOneQuote) {
    const std::string line = R"("http://h/a""b.htm";"";"x;y";"/dl/a""b.htm";0;0;0;)";
    const QueueRecord record = readQueueRecord(line);
    EXPECT_EQ(record.address, "http://h/a\"b.htm");
    EXPECT_EQ(getField(line, ";", "\"", 0), "http://h/ab.htm");  // the generic reader loses it
    EXPECT_EQ(record.referer, "");                                // "" is an empty field
    // The separator inside quotes belongs to the field; splitting there would shift the save path
    // and everything after it.
    EXPECT_EQ(record.compareFile, "x;y");
    EXPECT_EQ(record.savePath, "/dl/a\"b.htm");
    EXPECT_EQ(record.end, QueueLineEnd::AfterModifiedMode);
}

TEST(QueueRecord, ReadsLinesOfOlderVersions) {
    // Single 0xB0 quoting, Latin-1 bytes, no doubled quotes.
    const std::string line = R"("http://h/d/x.htm";"http://h/";;"/dl/h/d/x.htm";0;0;0;;"1|m";0;)" + B0 +
                             "a.gif,\"b \xE4.htm\"" + B0 + ";" + B0 + "pics/a.gif,\"b \xE4.htm\"" + B0 + ";" + B0 +
                             "ohttp://h/pics/a.gif,http://h/b%20\xE4.htm" + B0 + ";";
    const QueueRecord record = readQueueRecord(line);
    EXPECT_EQ(record.end, QueueLineEnd::AfterLists);
    EXPECT_EQ(record.LinkLevel(), 1);
    EXPECT_EQ(record.MustContain(), "m");
    // The quotes around an item with a blank are removed, and the byte 0xE4 is handed on as it is,
    // without conversion to UTF-8.
    EXPECT_EQ(record.lists.savelinks, (std::vector<std::string>{"a.gif", "b \xE4.htm"}));
    EXPECT_EQ(record.lists.pagelinks, (std::vector<std::string>{"pics/a.gif", "b \xE4.htm"}));
    EXPECT_EQ(record.lists.loadinglinks,
              (std::vector<std::string>{"ohttp://h/pics/a.gif", "http://h/b%20\xE4.htm"}));

    // Unquoted empty items, and lists of different lengths, each read as it stands.
    const QueueRecord uneven = readQueueRecord("\"http://h/\";;;\"/dl/\";0;0;0;;1;0;" + B0 + ",a," + B0 + ";" +
                                               B0 + B0 + ";" + B0 + "p,q,r" + B0 + ";");
    // Commas separate items, so ",a," holds three: an empty one on either side of "a".
    EXPECT_EQ(uneven.lists.savelinks, (std::vector<std::string>{"", "a", ""}));
    // Two 0xB0 bytes with nothing before them are an opening and a closing quote, hence an empty
    // list, not one doubled byte.
    EXPECT_TRUE(uneven.lists.pagelinks.empty());
    EXPECT_EQ(uneven.lists.loadinglinks, (std::vector<std::string>{"p", "q", "r"}));
    // With lengths 3, 0 and 3 no entry is complete in all three lists, so size() gives 0 although
    // two lists hold items.
    EXPECT_EQ(uneven.lists.size(), 0u);

    // Missing fields read as empty.
    const QueueRecord shortLine = readQueueRecord("\"http://h/a.gif\";;;\"/dl/\"");
    EXPECT_EQ(shortLine.savePath, "/dl/");
    EXPECT_EQ(shortLine.modifiedMode, "");
    EXPECT_FALSE(shortLine.overwrite);
    // The line stops after its fourth field, and the shortest of the three shapes is reported for
    // it.
    EXPECT_EQ(shortLine.end, QueueLineEnd::AfterModifiedMode);
}

TEST(QueueRecord, SplitsTheLoginPrefix) {
    struct Case {
        std::string address, user, password, url;
    };
    const Case cases[] = {
        {"user:pw|http://h/a.htm", "user", "pw", "http://h/a.htm"},
        {"user:p|w:x|http://h/", "user", "p|w:x", "http://h/"},  // only a "|" before an address ends it
        {"u:p|https://h/", "u", "p", "https://h/"},
        {"u:p|ftp://h/pub/", "u", "p", "ftp://h/pub/"},
        {"u:p|HTTP://h/", "u", "p", "HTTP://h/"},
        {"user|http://h/", "user", "", "http://h/"},
        {":pw|http://h/", "", "pw", "http://h/"},
        {"http://h/a|b.htm", "", "", "http://h/a|b.htm"},
        {"http://h/a.htm", "", "", "http://h/a.htm"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        QueueRecord record;
        record.address = c.address;
        EXPECT_EQ(record.UserName(), c.user);
        EXPECT_EQ(record.Password(), c.password);
        EXPECT_EQ(record.URL(), c.url);
    }
    EXPECT_EQ(joinLogin("u", "p", "http://h/"), "u:p|http://h/");
    EXPECT_EQ(joinLogin("u", "", "http://h/"), "http://h/");
}

TEST(QueueRecord, ReadsRangeAndLevelWithGarbageAsZero) {
    struct RangeCase {
        std::string range;
        std::int64_t from, length;
        bool fromEnd;
    };
    // The start keeps its minus sign, and RangeFromEnd looks at the sign alone: "-x|5" counts from
    // the end although its number reads as 0. A part must be a number as a whole, so "1 2" and
    // "3x" give 0 rather than 1 and 3. 5000000000 needs more than 32 bits, and twenty nines exceed
    // 64 bits and give 0.
    const RangeCase ranges[] = {
        {"100|200", 100, 200, false},
        {"-500|0", -500, 0, true},
        {"5000000000|1", 5000000000, 1, false},
        {"12", 12, 0, false},
        {"-x|5", 0, 5, true},
        {"abc|def", 0, 0, false},
        {"1 2|3x", 0, 0, false},
        {"99999999999999999999|1", 0, 1, false},
        {"", 0, 0, false},
    };
    for (const RangeCase& c : ranges) {
        SCOPED_TRACE(c.range);
        QueueRecord record;
        record.range = c.range;
        EXPECT_EQ(record.RangeFrom(), c.from);
        EXPECT_EQ(record.RangeLength(), c.length);
        EXPECT_EQ(record.RangeFromEnd(), c.fromEnd);
    }

    struct LevelCase {
        std::string level;
        int linkLevel;
        std::string mustContain;
    };
    // The number ends at the first "|" and the rest is the required text, so "2|a|b" gives "a|b".
    // If the number cannot be read, the text is dropped with it: "x|news" gives 0 and an empty
    // text.
    const LevelCase levels[] = {
        {"3", 3, ""},       {"2|news", 2, "news"}, {"-1", -1, ""},
        {"2|a|b", 2, "a|b"}, {"x|news", 0, ""},     {"|news", 0, ""},
        {"9999999999", 0, ""}, {"", 0, ""},
    };
    for (const LevelCase& c : levels) {
        SCOPED_TRACE(c.level);
        QueueRecord record;
        record.level = c.level;
        EXPECT_EQ(record.LinkLevel(), c.linkLevel);
        EXPECT_EQ(record.MustContain(), c.mustContain);
    }
}

}  // namespace
}  // namespace pagoro
