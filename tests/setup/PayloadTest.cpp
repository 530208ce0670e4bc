// The installer file: the payload written after an image reads back entry by entry (stored,
// compressed, directories, optional ones); cut, lengthened or forged files are refused as damaged.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/FileSystem.h"
#include "setup/Payload.h"
#include "setup/PayloadWriter.h"
#include "setup/Szdd.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::TempDirectory;

// A file that cannot be read counts as empty text. substr shortens a size that runs past the end
// but throws when the offset itself lies beyond it, so a badly wrong offset ends the test with an
// exception.
std::string bytesAt(const std::string& file, std::uint64_t offset, std::uint64_t size) {
    return readWholeFile(file).value_or("").substr(offset, size);
}

TEST(Payload, WrittenInstallerReadsBackInStorageOrder) {
    TempDirectory dir;
    const std::string image = dir.write("image", std::string(1000, '\x7f') + "program image");
    const std::string program = dir.write("Pagoro", "\x7f" "ELF" + std::string(5000, 'p'));
    const std::string page = dir.write("index.html", "<html>" + std::string(3000, 'h') + "</html>");
    const std::string logo = dir.write("logo.gif", "GIF89a logo");
    // Each source gives the entry's name, its file, whether to compress it and whether it is
    // optional. An empty file name makes a directory, and each directory stands before what lies
    // in it.
    const std::vector<PayloadSource> sources{{"Pagoro", program, false, false},
                                             {"help", "", false, false},
                                             {"help/en", "", false, false},
                                             {"help/en/index.html", page, true, false},
                                             {"missing", dir.path() + "nothing-here", true, true},
                                             {"pagoro.gif", logo, true, true}};
    const std::string installer = dir.path() + "setup";
    ASSERT_EQ(writeInstaller(image, "setup", sources, installer), std::nullopt);

    const auto read = readPayload(installer);
    ASSERT_TRUE(std::holds_alternative<Payload>(read)) << std::get<PayloadDamage>(read).reason;
    const Payload& payload = std::get<Payload>(read);
    EXPECT_EQ(payload.imageName, "setup");
    EXPECT_EQ(payload.imageSize, sizeOfFile(image));
    struct Expected {
        std::string name;
        bool optional;
        std::string content;  // empty for a directory
    };
    // The optional entry without a source is left out.
    const std::vector<Expected> expected{{"Pagoro", false, *readWholeFile(program)},
                                         {"help", false, ""},
                                         {"help/en", false, ""},
                                         {"help/en/index.html", false, *readWholeFile(page)},
                                         {"pagoro.gif", true, *readWholeFile(logo)}};
    ASSERT_EQ(payload.entries.size(), expected.size());
    // Entries follow the image without gaps, so the running sum of stored sizes predicts each
    // offset. The image has 1013 bytes and the program 5004, which puts "Pagoro" at 1013 and
    // "help" at 6017; directories take no bytes, so the page starts at 6017 too.
    std::uint64_t offset = payload.imageSize;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PayloadEntry& entry = payload.entries[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.optional, expected[i].optional);
        EXPECT_EQ(entry.offset, offset);
        EXPECT_EQ(entry.isDirectory(), expected[i].content.empty());
        // The size of an entry is what it occupies in the installer, packed if it was compressed,
        // and not its expanded length.
        const std::string stored = bytesAt(installer, entry.offset, entry.size);
        // The program is stored as it is, the others compressed.
        EXPECT_EQ(isSzdd(stored), i > 0 && !entry.isDirectory());
        // This holds for the program and the directories as well, so expandSzdd must hand back
        // data that is not compressed, even empty data, unchanged.
        EXPECT_EQ(expandSzdd(stored), expected[i].content);
        offset += entry.size;
    }
    const std::string whole = readWholeFile(installer).value();
    EXPECT_EQ(whole.substr(0, payload.imageSize), *readWholeFile(image));
    // After the loop the offset stands behind the last entry, where the directory text begins.
    const std::string directory = whole.substr(offset);
    EXPECT_EQ(directory.substr(0, 2), "||");
    EXPECT_EQ(directory.substr(directory.size() - 3), "|\r\n");
    // The question mark belongs to the directory text only: it marks an optional entry, and the
    // name read back above no longer has it.
    EXPECT_NE(directory.find("|?pagoro.gif;"), std::string::npos) << directory;
    EXPECT_NE(directory.find("|help;0|"), std::string::npos) << directory;
}

TEST(Payload, DirectoryTextHasTheDescribedForm) {
    const std::vector<PayloadEntry> entries{{"Pagoro", 300, false, 0}, {"help", 0, false, 0}, {"gif", 7, true, 0}};
    // Entries are listed last to first, with the image at the end. Offsets are not written, so a
    // reader has to rebuild them from the sizes.
    EXPECT_EQ(payloadDirectoryText("setup", 113152, entries), "||?gif;7|help;0|Pagoro;300|setup;113152|\r\n");
}

// A small installer built by hand: image, two files, the directory with the given entries.
std::string handmade(const std::string& directory) { return std::string(50, 'I') + "abc" + "defgh" + directory; }

TEST(Payload, DamagedOrForgedInstallersAreRefused) {
    const std::string good = "||b;5|a;3|setup;50|\r\n";
    {
        const auto read = parsePayloadDirectory(handmade(good), 0, handmade(good).size());
        ASSERT_TRUE(std::holds_alternative<Payload>(read));
        // "b" is listed first but comes back second, in storage order. Its offset is 50 bytes of
        // image plus 3 of "a".
        EXPECT_EQ(std::get<Payload>(read).entries[1].offset, 53u);
    }
    struct Case {
        const char* what;
        std::string file;
    };
    const std::string whole = handmade(good);
    // The good file has 79 bytes: 50 of image, 8 of entries and 21 of directory text. The sizes
    // must account for the file exactly, so one byte more or less in front is damage too. The
    // overflowing size is the largest 64-bit number; added to 53 it would wrap round to 52. The
    // cases with bad names keep fitting sizes, so only the name can cause the refusal. "a.tx_" is
    // refused because it is also the temporary name of "a.txt".
    const std::vector<Case> cases{
        {"cut at the end (an interrupted download)", whole.substr(0, whole.size() - 30)},
        {"cut by a few bytes", whole.substr(0, whole.size() - 2)},
        {"something appended", whole + std::string(40, 'x')},
        {"image grown after packing", "X" + whole},
        {"image shrunk after packing", whole.substr(1)},
        {"size beyond the file", handmade("||b;99999|a;3|setup;50|\r\n")},
        {"size overflowing", handmade("||b;18446744073709551615|a;3|setup;50|\r\n")},
        {"size not a number", handmade("||b;5x|a;3|setup;50|\r\n")},
        {"negative size", handmade("||b;-5|a;3|setup;50|\r\n")},
        {"entry without size", handmade("||b|a;3|setup;50|\r\n")},
        {"no double bar", std::string(50, 'I') + "abcdefgh" + "|b;5|a;3|setup;50|\r\n"},
        {"climbing name", handmade("||../b;5|a;3|setup;50|\r\n")},
        {"climbing inside a name", handmade("||x/../../b;5|a;3|setup;50|\r\n")},
        {"optional climbing name", handmade("||?../b;5|a;3|setup;50|\r\n")},
        {"absolute name", handmade("||/tmp/b;5|a;3|setup;50|\r\n")},
        {"empty component", handmade("||x//b;5|a;3|setup;50|\r\n")},
        {"dot component", handmade("||./b;5|a;3|setup;50|\r\n")},
        {"backslash", handmade("||..\\b;5|a;3|setup;50|\r\n")},
        {"line break in a name", handmade("||b\nc;5|a;3|setup;50|\r\n")},
        {"empty name", handmade("||;5|a;3|setup;50|\r\n")},
        {"temporary copy on another entry", handmade("||a.tx_;5|a.txt;3|setup;50|\r\n")},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        const auto read = parsePayloadDirectory(c.file, 0, c.file.size());
        EXPECT_TRUE(std::holds_alternative<PayloadDamage>(read)) << c.what;
    }
    // The same through the file on disk, with a tail shorter than the file.
    TempDirectory dir;
    // The first 60 bytes end right after the double bar, so no entry is left to read. A file that
    // does not exist is reported as damage as well.
    EXPECT_TRUE(std::holds_alternative<PayloadDamage>(readPayload(dir.write("cut", whole.substr(0, 60)))));
    EXPECT_TRUE(std::holds_alternative<PayloadDamage>(readPayload(dir.path() + "absent")));
    EXPECT_TRUE(std::holds_alternative<Payload>(readPayload(dir.write("whole", whole))));
}

TEST(Payload, TemporaryNamesAndEntryNames) {
    // The last character becomes an underscore and the directory part stays, so the temporary copy
    // lies beside its target. A name already ending in an underscore gets a second one, as it
    // would otherwise equal its own temporary name.
    EXPECT_EQ(temporaryName("Pagoro"), "Pagor_");
    EXPECT_EQ(temporaryName("help/en/index.html"), "help/en/index.htm_");
    EXPECT_EQ(temporaryName("odd_"), "odd__");
    // Dots are refused only as whole components: "a..b" and ".hidden" are ordinary names.
    for (const char* good : {"Pagoro", "help/en/index.html", "a..b", ".hidden", "x y"}) EXPECT_TRUE(safeEntryName(good)) << good;
}

}  // namespace
}  // namespace pagoro
