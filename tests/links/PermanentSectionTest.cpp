// The [LoadPermanent] section: long entries in pieces, the activation flags, and the list that is
// written back on every change.

#include <gtest/gtest.h>

#include "config/IniFile.h"
#include "import/StoredLogin.h"
#include "links/PermanentLinks.h"
#include "links/PermanentSection.h"
#include "platform/SecretProtection.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

// Builds an entry of exactly the given number of bytes: a valid entry of 50 bytes, filled up and
// then cut to size. The length must be at least 50, or the entry itself is cut, and an empty
// filler would never end the loop.
std::string entryOfLength(std::size_t length, std::string_view filler) {
    std::string entry = "\"http://h/a.gif\";;\"name\";\"/dl/<date>/\";0;0;1;;0;0;";
    while (entry.size() < length) entry += filler;
    entry.resize(length);
    return entry;
}

TEST(PermanentSection, LongEntriesAreStoredInPiecesAndReadBackWhole) {
    const struct {
        const char* name;
        // The case of exactly 1000 bytes sits on the limit: it still fits into one piece and must
        // read back without a continuation.
        std::string entry;
    } cases[] = {
        {"2500 bytes", entryOfLength(2500, "x")},
        {"exactly 1000 bytes", entryOfLength(1000, "y")},
        // The settings file drops blanks at the start of a value: no piece may begin with one.
        {"blanks at the cuts", entryOfLength(2500, "x  ")},
        // A cut never falls inside a UTF-8 sequence.
        {"two-byte characters", entryOfLength(2501, "ä")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile file;
        // A short second entry follows so that a reader taking too many or too few continuation
        // pieces for the first one would be noticed.
        writePermanentSection(file, {c.entry, "\"http://h/b.gif\";;\"b\";\"/dl/\";0;0;0;;0;0;"}, "aa");
        // Reading goes through the text of the file and not the object just written, because the
        // blanks at the start of a value are lost only in parsing.
        const IniFile reread = IniFile::fromText(file.text());
        const PermanentSection section = readPermanentSection(reread);
        ASSERT_EQ(section.entries.size(), 2u);
        EXPECT_EQ(section.entries[0], c.entry);
        EXPECT_EQ(section.entries[1], "\"http://h/b.gif\";;\"b\";\"/dl/\";0;0;0;;0;0;");
        // The limit holds for each stored value under every key, not just for the first piece.
        for (const std::string& key : reread.keys(PermanentSectionName)) {
            EXPECT_LE(reread.value(PermanentSectionName, key)->size(), PermanentPieceLength) << key;
        }
    }
    // A hard cut at 1000 bytes would start the second piece with a blank.
    const std::string blanks = entryOfLength(2500, "x  ");
    // Proves that the sample fits its purpose. After the 50 fixed bytes, position 1000 is filler
    // byte 950, and 950 % 3 = 2 is the second blank of "x  ".
    ASSERT_EQ(blanks[PermanentPieceLength], ' ');
    for (const std::string& piece : permanentPieces(blanks)) EXPECT_NE(piece.front(), ' ');

    // 2500 plain bytes: 1000, 1000 and 500 under "1", "1-" and "1--"; "inactive" is absent.
    IniFile file;
    // The sole entry is active, so no "inactive" key is written and the key list holds nothing but
    // the pieces.
    writePermanentSection(file, {entryOfLength(2500, "x")}, "a");
    EXPECT_EQ(file.keys(PermanentSectionName), (std::vector<std::string>{"1", "1-", "1--"}));
    EXPECT_EQ(file.value(PermanentSectionName, "1")->size(), 1000u);
    EXPECT_EQ(file.value(PermanentSectionName, "1-")->size(), 1000u);
    EXPECT_EQ(file.value(PermanentSectionName, "1--")->size(), 500u);
}

TEST(PermanentSection, FlagsArePaddedAndTheListEndsAtTheFirstMissingNumber) {
    // Section and key names are written in other cases here, and the flags in capitals; they must
    // be found and read all the same.
    const IniFile file = IniFile::fromText(
        "[loadpermanent]\r\nINACTIVE=IA\r\n1=\"http://h/1\";;\"one\";\"/d/\";0;0;0;;0;0;\r\n"
        "2=\"http://h/2\";;\"two\";\"/d/\";0;0;0;;0;0;\r\n3=\"http://h/3\";;\"three\";\"/d/\";0;0;0;;0;0;\r\n"
        "5=\"http://h/5\";;\"five\";\"/d/\";0;0;0;;0;0;\r\n");
    const PermanentSection section = readPermanentSection(file);
    // Number 4 is missing, so reading stops after 3 and the entry under 5 is not taken.
    ASSERT_EQ(section.entries.size(), 3u);
    // Two flags for three entries: "IA" is read as "ia" and the third entry, having no flag,
    // counts as active.
    EXPECT_EQ(section.flags, "iaa");
}

TEST(PermanentSection, AHundredThousandEntriesGoThroughTheFileWhole) {
    // Each entry costs one look-up of its number: reading such a list once took seconds.
    std::vector<std::string> entries;
    std::string flags;
    for (int i = 0; i < 100'000; ++i) {
        entries.push_back("\"http://h/" + std::to_string(i) + "\";;\"e\";\"/d/\";0;0;0;;0;0;");
        flags += i < 1000 && i % 3 == 0 ? 'i' : 'a';  // the flags are one value of at most 1023 bytes
    }
    IniFile file;
    writePermanentSection(file, entries, flags);
    const PermanentSection section = readPermanentSection(IniFile::fromText(file.text()));
    EXPECT_EQ(section.entries, entries);
    EXPECT_EQ(section.flags, flags);
}

// Gives each test a settings file with three entries, the second inactive, and a list bound to it.
// The members depend on each other in the order of declaration: config is written into dir, and
// links reads config.
class PermanentLinksFile : public ::testing::Test {
protected:
    // The number appears in address, name and directory, so an entry that ends up under the wrong
    // key is recognised by its text.
    std::string entry(int n) const {
        return "\"http://h/" + std::to_string(n) + ".gif\";;\"e" + std::to_string(n) + "\";\"/d/" + std::to_string(n) +
               "/\";0;0;0;;0;0;";
    }
    test::TempDirectory dir;
    std::string config = dir.write("job.pgr", "[config]\r\nDir=/x/\r\n\r\n[LoadPermanent]\r\ninactive=aia\r\n1=" +
                                                  entry(1) + "\r\n2=" + entry(2) + "\r\n3=" + entry(3) + "\r\n");
    // The path is asked for through a callback, so a test can point config to another file later
    // and the same list follows.
    PermanentLinks links{[this] { return config; }};
};

TEST_F(PermanentLinksFile, OnlyActivatedEntriesAreOfferedAndActivationRewritesTheFlags) {
    links.load();
    // Indexes count from 0 while the keys in the file count from 1: the flags "aia" give 0 and 2.
    EXPECT_EQ(links.activeIndices(), (std::vector<std::size_t>{0, 2}));
    // Switching off entry 0 turns "aia" into "iia"; the other flags keep their places.
    ASSERT_TRUE(links.setActive({0}, false));
    EXPECT_EQ(IniFile(config).readString(PermanentSectionName, "inactive", "?"), "iia");
    ASSERT_TRUE(links.setActive({0, 1}, true));
    // The activation switch writes "inactive" even when no entry is inactive any more.
    EXPECT_EQ(IniFile(config).readString(PermanentSectionName, "inactive", "?"), "aaa");
    // Rewriting the section must leave the other sections of the same file as they were.
    EXPECT_EQ(IniFile(config).readString("config", "Dir", ""), "/x/");
}

TEST_F(PermanentLinksFile, DeletingTheMiddleEntryRenumbersKeysAndFlags) {
    links.load();
    // Index 1 is the entry under key 2. The third entry moves up to key 2 and its flag moves with
    // it, so "aia" becomes "aa". A gap in the numbers would end the list at the next reading.
    ASSERT_TRUE(links.remove({1}));
    const IniFile file(config);
    EXPECT_EQ(file.keys(PermanentSectionName), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(file.readString(PermanentSectionName, "1", ""), entry(1));
    EXPECT_EQ(file.readString(PermanentSectionName, "2", ""), entry(3));
    EXPECT_FALSE(file.value(PermanentSectionName, "inactive"));  // "aa": nothing inactive
    // A second list reads the file afresh, which shows that the missing "inactive" key is
    // understood as "aa".
    PermanentLinks again{[this] { return config; }};
    again.load();
    EXPECT_EQ(again.entries(), (std::vector<std::string>{entry(1), entry(3)}));
    EXPECT_EQ(again.flags(), "aa");
}

TEST_F(PermanentLinksFile, AnAddedEntryStaysOutOfTheFileUntilSaved) {
    links.load();
    const std::size_t added = links.addEmpty();
    EXPECT_EQ(added, 3u);
    // Any change writes the list. Here it happens while the added entry is still unsaved, so the
    // file gets keys 1 to 3 and three flags, with neither a key 4 nor a fourth flag.
    ASSERT_TRUE(links.setActive({2}, false));
    EXPECT_EQ(IniFile(config).keys(PermanentSectionName),
              (std::vector<std::string>{"inactive", "1", "2", "3"}));
    EXPECT_EQ(IniFile(config).readString(PermanentSectionName, "inactive", ""), "aii");
    // Takes the unsaved entry out of memory again; list and file then agree on three entries.
    links.dropUnsaved(added);
    EXPECT_EQ(links.size(), 3u);
    EXPECT_EQ(links.flags(), "aii");
}

// A login typed into the file by hand is accepted, and protected once the list is written again.
TEST_F(PermanentLinksFile, APlainPasswordIsProtectedWhenTheListIsWritten) {
    // Address and name stand without quotes here, as someone might type them. The entry that is
    // read back at the end has them.
    config = dir.write("plain.pgr", "[LoadPermanent]\r\n1=anna:opensesame|http://h/1.gif;;one;\"/d/\";0;0;0;;0;0;\r\n");
    links.load();
    // The entry is active already; the call serves to have the list written.
    ASSERT_TRUE(links.setActive({0}, true));
    const std::string stored = IniFile(config).readString(PermanentSectionName, "1", "");
    EXPECT_EQ(stored.find("sesame"), std::string::npos) << stored;
    // The user name stays readable in front of the marker; the password alone is replaced.
    EXPECT_NE(stored.find(std::string("anna:") + std::string(ProtectedSecretMarker)), std::string::npos) << stored;
    PermanentLinks reread{[this] { return config; }};
    reread.load();
    EXPECT_EQ(withPlainLogin(reread.entries()[0]), "\"anna:opensesame|http://h/1.gif\";;\"one\";\"/d/\";0;0;0;;0;0;");
}

TEST_F(PermanentLinksFile, AListThatCannotBeWrittenIsReported) {
    links.load();
    std::string told;
    links.writeFailed = [&](const std::string& error) { told = error; };
    // The path changes after loading, so the list is filled and it is the writing that fails. The
    // caller learns it twice: from the return value and from the callback with the path in its
    // text.
    config = dir.path() + "missing/dir/job.pgr";
    EXPECT_FALSE(links.remove({0}));
    EXPECT_NE(told.find("missing/dir"), std::string::npos) << told;
}

}  // namespace
}  // namespace pagoro
