/*
 * These tests feed text to IniFile through fromText or a path, look values up by section and key,
 * and compare text() or the saved file with the exact bytes expected. Reading is lenient about
 * line ends, blanks and garbage. Writing settles on one form: CR LF ends, no blanks around the
 * equals sign of a key line and an empty line between sections. Changes stay in memory until save,
 * so several tests parse text() again to show that the written form reads back the same.
 */
#include "config/IniFile.h"

#include <gtest/gtest.h>

#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::TempDirectory;

TEST(IniFile, NamesMatchWithoutCaseAndValuesStayByteForByte) {
    const IniFile file = IniFile::fromText("[Config]\r\nColVlink=#CCCCCC\r\nDir= /a b/ \r\nEmpty=\r\n");
    EXPECT_EQ(file.value("config", "ColVLink"), "#CCCCCC");
    EXPECT_EQ(file.value("CONFIG", "dir"), "/a b/ ");  // the blank after "=" belongs to no value
    // An empty value still counts as present. A missing key or section reads as nullopt, and the
    // certificate rule of loadConfiguration depends on that difference.
    EXPECT_EQ(file.value("config", "Empty"), "");
    EXPECT_EQ(file.value("config", "Missing"), std::nullopt);
    EXPECT_EQ(file.value("other", "Dir"), std::nullopt);
    EXPECT_EQ(file.readString("config", "Missing", "fallback"), "fallback");
}

TEST(IniFile, BlanksAroundTheEqualsSignAndCommentLines) {
    const IniFile file = IniFile::fromText(
        "; a comment\n# another one = with an equals sign\n[config]\n  ; Level=3\n#Dir=/no/\n"
        "Dir = /x/\nLevel\t=\t2\nGroup =  two  words \nEmpty =   \n");
    EXPECT_EQ(file.value("config", "Dir"), "/x/");
    EXPECT_EQ(file.value("config", "Level"), "2");
    // Both blanks before the value are dropped, while the two inside it and the one at its end are
    // kept.
    EXPECT_EQ(file.value("config", "Group"), "two  words ");
    EXPECT_EQ(file.value("config", "Empty"), "");
    EXPECT_EQ(file.keys("config"), (std::vector<std::string>{"Dir", "Level", "Group", "Empty"}));

    // Written again, the comments stay where they were.
    IniFile changed = file;
    changed.writeString("config", "Level", "1");
    // The empty line before [config] comes from the writer, and the key lines nobody changed also
    // lose the blanks around their equals sign.
    EXPECT_EQ(changed.text(),
              "; a comment\r\n# another one = with an equals sign\r\n\r\n[config]\r\n  ; Level=3\r\n#Dir=/no/\r\n"
              "Dir=/x/\r\nLevel=1\r\nGroup=two  words \r\nEmpty=\r\n");
}

TEST(IniFile, ReadsLfCrLfAndCrLineEnds) {
    // The third text has lone CRs and no line end after its last key, and the fourth mixes CR LF
    // with LF. The key count of 2 shows that empty lines add no keys.
    for (const char* text : {"[s]\na=1\nb=2\n", "[s]\r\na=1\r\nb=2\r\n", "[s]\ra=1\rb=2", "[s]\r\n\r\na=1\n\nb=2"}) {
        SCOPED_TRACE(text);
        const IniFile file = IniFile::fromText(text);
        EXPECT_EQ(file.value("s", "a"), "1");
        EXPECT_EQ(file.value("s", "b"), "2");
        EXPECT_EQ(file.keys("s").size(), 2u);
    }
}

TEST(IniFile, ValueReadsAsAtMost1023Bytes) {
    const std::string longValue(3000, 'x');
    const IniFile file = IniFile::fromText("[s]\nk=" + longValue + "\n");
    EXPECT_EQ(file.value("s", "k")->size(), 1023u);

    // A cut never leaves half a UTF-8 sequence behind.
    const std::string umlauts = std::string(1022, 'a') + "\xC3\xBC" + "rest";
    // The two-byte character fills bytes 1023 and 1024, so a plain cut at 1023 would keep its
    // first byte alone. The value therefore ends one byte earlier, at 1022.
    const IniFile utf8 = IniFile::fromText("[s]\nk=" + umlauts + "\n");
    EXPECT_EQ(*utf8.value("s", "k"), std::string(1022, 'a'));
}

TEST(IniFile, WritesCrLfAndKeepsWhatItDoesNotKnow) {
    IniFile file = IniFile::fromText("; comment\n[LoadPermanent]\nentry0=x\n[config]\nLevel=1\ngarbage line\n");
    // The line is replaced where it stands and takes the caller's spelling, so Level=1 becomes
    // level=2 under the unchanged [config]. New goes behind the garbage line, at the end of its
    // section.
    file.writeString("CONFIG", "level", "2");
    file.writeString("config", "New", "v");
    file.writeString("added", "k", "v");
    EXPECT_EQ(file.text(),
              "; comment\r\n\r\n[LoadPermanent]\r\nentry0=x\r\n\r\n[config]\r\nlevel=2\r\ngarbage line\r\nNew=v\r\n"
              "\r\n[added]\r\nk=v\r\n");
}

TEST(IniFile, DeleteKeyAndEraseSection) {
    IniFile file = IniFile::fromText("[a]\nx=1\ny=2\n[b]\nz=3\n");
    file.deleteKey("A", "X");
    file.deleteKey("a", "missing");
    file.eraseSection("B");
    EXPECT_EQ(file.value("a", "x"), std::nullopt);
    EXPECT_EQ(file.value("a", "y"), "2");
    EXPECT_FALSE(file.hasSection("b"));
    EXPECT_EQ(file.text(), "[a]\r\ny=2\r\n");
}

TEST(IniFile, LookupsFollowEveryChangeOfTheFile) {
    // The first of two lines of one key, and the first of two sections of one name, is the one read.
    IniFile file = IniFile::fromText("[a]\nx=1\nX=2\ny=3\n[b]\nz=4\n[A]\nx=5\n[c]\nw=6\n");
    EXPECT_EQ(file.value("a", "x"), "1");
    file.deleteKey("a", "x");  // every line of the key goes
    // The second section, [A], still holds x=5, but a look-up stops at the first section of the
    // name.
    EXPECT_EQ(file.value("a", "X"), std::nullopt);
    EXPECT_EQ(file.value("a", "y"), "3");
    file.writeString("a", "x", "7");
    file.writeString("a", "y", "8");
    EXPECT_EQ(file.value("A", "X"), "7");
    EXPECT_EQ(file.value("a", "y"), "8");
    // Erasing a section moves the ones behind it: each is still found, and new keys go to it.
    file.eraseSection("b");
    EXPECT_EQ(file.value("c", "w"), "6");
    file.writeString("C", "v", "9");
    file.writeString("b", "z", "10");
    // y kept its line and so comes before x, which was deleted and then appended. The erased b was
    // made anew at the end of the file.
    EXPECT_EQ(file.text(), "[a]\r\ny=8\r\nx=7\r\n\r\n[A]\r\nx=5\r\n\r\n[c]\r\nw=6\r\nv=9\r\n\r\n[b]\r\nz=10\r\n");
    file.eraseSection("A");  // both sections of the name
    EXPECT_FALSE(file.hasSection("a"));
    EXPECT_EQ(file.value("b", "z"), "10");
}

TEST(IniFile, AFileOfHundredThousandLinesReadsAndWritesWhole) {
    // Every key costs one look-up whatever the size of its section: a file of this size took
    // seconds when each key was looked for line by line.
    constexpr int Keys = 50'000;
    std::string text = "[config]\r\n";
    for (int i = 0; i < Keys; ++i) text += "Key" + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
    text += "[other]\r\n";
    for (int i = 0; i < Keys; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    TempDirectory dir;
    dir.write("big.pgr", text);
    IniFile file(dir.path() + "big.pgr");
    ASSERT_EQ(file.keys("config").size(), std::size_t(Keys));
    for (int i = 0; i < Keys; i += 997) {
        EXPECT_EQ(file.value("CONFIG", "key" + std::to_string(i)), "v" + std::to_string(i));
        EXPECT_EQ(file.value("other", "K" + std::to_string(i)), std::to_string(i));
    }
    // k1 exists in [other] alone, so finding it here would mean that the sections share one index.
    EXPECT_EQ(file.value("config", "k1"), std::nullopt);
    // These writes replace 50,000 existing lines, the next loop appends as many to a section that
    // does not exist yet.
    for (int i = 0; i < Keys; ++i) file.writeString("other", "k" + std::to_string(i), "w");
    for (int i = 0; i < Keys; ++i) file.writeString("new", std::to_string(i), "n");
    EXPECT_EQ(file.keys("other").size(), std::size_t(Keys));
    EXPECT_EQ(file.value("other", "k49999"), "w");
    EXPECT_EQ(file.value("new", "49999"), "n");
    const IniFile reread = IniFile::fromText(file.text());
    EXPECT_EQ(reread.keys("new").size(), std::size_t(Keys));
    EXPECT_EQ(reread.value("config", "Key49999"), "v49999");
    EXPECT_EQ(reread.value("other", "k0"), "w");
}

TEST(IniFile, LineBreakInAValueCannotAddAKey) {
    IniFile file;
    // CR and LF each turn into a blank, which gives the two blanks before Level=3 in the value
    // read back.
    file.writeString("config", "Dir", "/tmp/x\r\nLevel=3");
    const IniFile reread = IniFile::fromText(file.text());
    EXPECT_EQ(reread.value("config", "Level"), std::nullopt);
    EXPECT_EQ(reread.value("config", "Dir"), "/tmp/x  Level=3");
}

TEST(IniFile, GarbageAndBinaryBytesLoadWhatTheyCan) {
    std::string text = "\x01\x02\xff\xfe garbage\n[config\nno bracket end\n=value without key\n[config]\n";
    // The length of 7, four bytes for "Bin=" and three for the value, is needed because the zero
    // byte would otherwise end the string.
    text += std::string("Bin=\x00\x01\x7f", 7) + "\n";
    text += "Level=2\n]weird[\n";
    const IniFile file = IniFile::fromText(text);
    EXPECT_EQ(file.value("config", "Level"), "2");
    EXPECT_EQ(file.value("config", "Bin"), std::string("\x00\x01\x7f", 3));
}

TEST(IniFile, MissingFileReadsAsEmptyAndSaveCreatesIt) {
    TempDirectory dir;
    IniFile file(dir.path() + "new.pgr");
    EXPECT_TRUE(file.sections().empty());
    file.writeString("config", "Level", "1");
    std::string error;
    ASSERT_TRUE(file.save(&error)) << error;
    EXPECT_EQ(dir.read("new.pgr"), "[config]\r\nLevel=1\r\n");
    EXPECT_EQ(IniFile(dir.path() + "new.pgr").value("config", "level"), "1");
}

TEST(IniFile, FailedSaveNamesTheFileAndLeavesTheOldOneWhole) {
    TempDirectory dir;
    // A regular file in the place of the directory makes the save fail whatever rights the user
    // running the test has.
    dir.write("blocker", "a file where a directory should be");
    IniFile file(dir.path() + "blocker/settings.pgr");
    file.writeString("config", "Level", "1");
    std::string error;
    EXPECT_FALSE(file.save(&error));
    EXPECT_NE(error.find("settings.pgr"), std::string::npos) << error;
    EXPECT_EQ(dir.read("blocker"), "a file where a directory should be");
}

}  // namespace
}  // namespace pagoro
