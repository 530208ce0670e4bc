/*
 * Pins down the byte-level rules of the small text functions: trimming, cutting without splitting
 * a UTF-8 character, searching, replacing, and taking names and paths apart. Lengths and positions
 * are counted in bytes, not characters. The cutting rule of cutUtf8 is checked alone first and
 * then again through textToFilename and decodeURLName, which have limits of their own, 57 and 1000
 * bytes. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

TEST(StringHelpers, TrimAndCaseWorkOnAsciiOnly) {
    // The control byte \x01 goes with the blanks around it, while the blank between "a" and "b"
    // stays because only the ends are trimmed.
    EXPECT_EQ(trim(" \t\r\n a b \x01\r\n"), "a b");
    EXPECT_EQ(trim(" \xC3\xA9 "), "\xC3\xA9");  // bytes above 127 are text, not blanks
    EXPECT_EQ(trim("   "), "");
    // Only the letters A to Z change. The bytes C3 84 are a capital letter in UTF-8 and come back
    // as they were.
    EXPECT_EQ(asciiLower("AbC\xC3\x84"), "abc\xC3\x84");
    EXPECT_TRUE(startsWithNoCase("HTTP://x", "http://"));
    EXPECT_FALSE(startsWithNoCase("http", "http://"));
    EXPECT_TRUE(containsNoCase("a.HTML", "html"));
    EXPECT_FALSE(containsNoCase("a.htm", "html"));
}

// The limit is a maximum in bytes, so the result may be shorter: a limit of 2 on "a" plus a
// two-byte character leaves only "a".
TEST(StringHelpers, CutUtf8NeverSplitsASequence) {
    const struct {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a\xC3\xA9", 2, "a"},  // two-byte sequence would be split
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"a\xE2\x82\xAC", 3, "a"},  // three-byte sequence, cut after its second byte
        {"a\xF0\x9F\x98\x80z", 5, "a\xF0\x9F\x98\x80"},
        {"\xC3\xA9", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.max));
        EXPECT_EQ(cutUtf8(c.text, c.max), c.expected);
    }
}

// Text that is no valid UTF-8 loses only what a split sequence would: a stray continuation byte
// is cut like any byte, and the cut steps back at most three bytes to a lead byte whose sequence
// reaches past it.
TEST(StringHelpers, CutsOfTextThatIsNoValidUtf8) {
    // The lengths sit around the limits: 57 plus one stray byte is one too many for a filename, 56
    // plus a two-byte character would be split at 57, and 52 plus ".htm" leaves one byte that a
    // three-byte character cannot use.
    const std::string a57(57, 'a'), a56(56, 'a'), a52(52, 'a'), cont60(60, '\x80'), cont1100(1100, '\xA0');
    const struct {
        // The calls are made while the table is built, so rows for three different functions can
        // share one loop. The label stands in for the input, which the row no longer holds.
        const char* what;
        std::string result, expected;
    } cases[] = {
        {"57 x a + stray byte, filename", textToFilename(a57 + "\x80"), a57},
        {"60 stray bytes, filename", textToFilename(cont60), std::string(57, '\x80')},
        {"1,100 stray bytes, URL name", decodeURLName(cont1100), std::string(1000, '\xA0')},
        {"stray bytes after a complete sequence", cutUtf8("a\xC3\xA9\x80\x80", 4), "a\xC3\xA9\x80"},
        {"lead byte four back is out of reach", cutUtf8("a\xF0\x9F\x98\x80\x80", 5), "a\xF0\x9F\x98\x80"},
        {"two-byte lead whose sequence ends at the cut", cutUtf8("\xC3\xA9\xA9", 2), "\xC3\xA9"},
        {"four-byte sequence split after its lead", cutUtf8("ab\xF0\x9F\x98\x80", 3), "ab"},
        {"four-byte sequence split before its last byte", cutUtf8("ab\xF0\x9F\x98\x80", 5), "ab"},
        {"filename with a split sequence", textToFilename(a56 + "\xC3\xA9"), a56},
        {"filename keeping its extension", textToFilename(a52 + "\xE2\x82\xAC.htm"), a52 + ".htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
    }
}

// Positions count from 1. A positive n counts from the left, a negative one from the right, and
// the misses differ: length plus 1 from the left, 0 from the right. "ana" lies in "banana" at 2
// and 4, sharing a letter, so n = -2 gives 2 and n = 3 gives 7. An n of 0 gives 0, and an empty
// search text is never found.
TEST(StringHelpers, PosNthCountsOverlappingOccurrencesFromEitherEnd) {
    const struct {
        std::string find, text;
        int n;
        std::size_t expected;
    } cases[] = {
        {"a", "banana", 1, 2},    {"a", "banana", 3, 6},    {"a", "banana", 4, 7},  // not found: past the end
        {"ana", "banana", 1, 2},  {"ana", "banana", 2, 4},  {"ana", "banana", 3, 7}, {"a", "banana", 0, 0},
        {"a", "banana", -1, 6},   {"a", "banana", -3, 2},   {"a", "banana", -4, 0},  {"ana", "banana", -1, 4},
        {"ana", "banana", -2, 2}, {"ana", "banana", -3, 0}, {"x", "", 1, 1},         {"x", "", -1, 0},
        {"", "abc", 1, 4},        {"", "abc", -1, 0},       {"abcd", "abc", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find + " in " + c.text + " #" + std::to_string(c.n));
        EXPECT_EQ(posNth(c.find, c.text, c.n), c.expected);
    }
}

// Searching again after a replacement is what shrinks longer runs: the four blanks before "d"
// become one, and "aab" turns into "ab" and then "b". A replacement that contains the searched
// text would make this endless, so such a text gets a single pass. An empty search text changes
// nothing.
TEST(StringHelpers, ReplaceAllRepeatsFromTheStartUntilNoneIsLeft) {
    const struct {
        std::string text, find, replacement, expected;
    } cases[] = {
        {"a  b   c    d", "  ", " ", "a b c d"},
        {"aab", "ab", "b", "b"},  // the replacement forms a new occurrence with the text before it
        {"aXbXc", "X", "", "abc"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
        {"a#b#", "#", "%23", "a%23b%23"},  // replacement holding the searched text: replaced once each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.find + " / " + c.replacement);
        EXPECT_EQ(replaceAll(c.text, c.find, c.replacement), c.expected);
    }
}

// The extension includes its dot, so the two results put together give the name again. Both kinds
// of slash end a segment, which is why the dot in "dir.x\file" does not count. A name that starts
// with its only dot is all extension.
TEST(StringHelpers, ExtensionsBelongToTheLastPathSegment) {
    const struct {
        std::string name, stripped, extension;
    } cases[] = {
        {"page.htm", "page", ".htm"},     {"a.tar.gz", "a.tar", ".gz"},       {"noext", "noext", ""},
        {"dir.x/file", "dir.x/file", ""}, {"dir.x\\file", "dir.x\\file", ""}, {"d/a.b", "d/a", ".b"},
        {"file.", "file", "."},           {".htaccess", "", ".htaccess"},     {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stripExtension(c.name), c.stripped);
        EXPECT_EQ(getExtension(c.name), c.extension);
    }
}

// A counter is a "-" and five characters right before the extension. After "page-99999" comes the
// six-digit "page-100000", whose last six characters no longer start with "-", so the next call
// adds a new counter. In "page-12x45" the digits up to the "x" give 12, and the new counter is 13.
// Without leading digits the count starts at 1.
TEST(StringHelpers, NextNumberedNameAddsOrRaisesTheCounter) {
    const struct {
        std::string name, expected;
    } cases[] = {
        {"", "document"},
        {"page.htm", "page-00001.htm"},
        {"page-00001.htm", "page-00002.htm"},
        {"page-99999.htm", "page-100000.htm"},
        {"page-100000.htm", "page-100000-00001.htm"},
        {"a-1.htm", "a-1-00001.htm"},                // base of 3 characters is never numbered
        {"page-12x45.htm", "page-12x45-00013.htm"},  // leading digits count, the base is kept
        {"page-x1234.htm", "page-x1234-00001.htm"},
        {"-00007.htm", "-00007-00001.htm"},  // base must be longer than 6
        {"x-00007", "x-00008"},
        {"readme", "readme-00001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextNumberedName(c.name), c.expected);
    }
}

// Escapes such as "%20" are decoded, and a run of blanks and line breaks ends up as one blank.
// Forbidden characters become "-" one by one, so nine of them give nine dashes, and "#" is
// replaced as well.
TEST(StringHelpers, TextToFilenameReplacesForbiddenCharactersAndCuts) {
    const std::string x55(55, 'x'), x56(56, 'x'), x57(57, 'x');
    const struct {
        std::string text, expected;
    } cases[] = {
        {"12/24/98", "12-24-98"},
        {"22:05:33", "22-05-33"},
        {"", ""},
        {"a#b%20c", "a-b c"},
        {"line1\r\nline2", "line1 line2"},
        {"a \n b", "a b"},
        {"a     b", "a b"},
        {"?><\"|:/\\*", "---------"},
        {x57 + "yyy", x57},
        {x55 + "\xC3\xA9", x55 + "\xC3\xA9"},  // exactly 57 bytes
        {x56 + "\xC3\xA9", x56},               // the cut would split the last character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textToFilename(c.text), c.expected);
    }
}

// The stem gives way so that stem and extension together fill at most 57 bytes: ".html" leaves 52
// for the stem, ".abcdefgh" leaves 48. One more letter, or a character that cannot be part of an
// extension, and the name is cut at 57 as plain text.
TEST(StringHelpers, TextToFilenameKeepsTheExtensionOfALongName) {
    const std::string a48(48, 'a'), a51(51, 'a'), a52(52, 'a'), a53(53, 'a'), a57(57, 'a'), a60(60, 'a'),
        a70(70, 'a');
    // The title has 61 bytes and a dot in "2.0". What follows that dot holds blanks and runs to
    // the end, so it must not be kept as an extension.
    const std::string title = "Version 2.0 of a long title that goes on and on and on and on";
    const struct {
        std::string text, expected;
    } cases[] = {
        {a70 + ".html", a52 + ".html"},
        {a53 + ".html", a52 + ".html"},
        {a52 + ".html", a52 + ".html"},            // exactly 57 bytes
        {a51 + "Ã©" + "bbb.html", a51 + ".html"},  // the stem's cut would split the character
        {"x.y" + a60 + ".Htm5", "x.y" + std::string(49, 'a') + ".Htm5"},
        {a60 + ".abcdefgh", a48 + ".abcdefgh"},
        {a60 + ".abcdefghi", a57},  // too long for an extension
        {a60 + ".Ã©", a57},
        {a60 + ".ht?ml", a57},
        {a60 + ".", a57},
        {title, title.substr(0, 57)},
        {title + " ...", title.substr(0, 57)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textToFilename(c.text), c.expected);
        // The limit is checked apart from the expected text, so a wrong table entry cannot hide a
        // name that is too long.
        EXPECT_LE(textToFilename(c.text).size(), 57u);
    }
}

// The nine characters refused here are the ones textToFilename turns into dashes in its row of
// forbidden characters. Bytes above 127 and blanks are allowed.
TEST(StringHelpers, IsValidFilenameRejectsEmptyAndForbiddenCharacters) {
    EXPECT_FALSE(isValidFilename(""));
    EXPECT_TRUE(isValidFilename("a b.htm"));
    EXPECT_TRUE(isValidFilename("\xC3\xA9t\xC3\xA9.txt"));
    for (const char forbidden : std::string("<>\"*?:/\\|")) {
        SCOPED_TRACE(forbidden);
        EXPECT_FALSE(isValidFilename(std::string("a") + forbidden + "b"));
    }
}

TEST(StringHelpers, SmallConversions) {
    const struct {
        // One leading "o" or "k" in lower case is the mark. A capital "O" or an "o" further on
        // belongs to the entry.
        std::string entry, expected;
    } marks[] = {{"oentry", "entry"}, {"kx", "x"}, {"Ox", "Ox"}, {"xo", "xo"}, {"o", ""}, {"", ""}};
    for (const auto& c : marks) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(stripListMark(c.entry), c.expected);
    }
    EXPECT_EQ(boolToDigit(false), "0");
    EXPECT_EQ(boolToDigit(true), "1");
    // CR and LF are replaced one for one, so the length stays the same and "\r\n" gives two
    // blanks. The tab is left alone.
    EXPECT_EQ(lineBreaksToSpaces("a\r\nb\nc\r\t"), "a  b c \t");
}

// The directory keeps its trailing slash, so directory and file together give the path again. A
// backslash is an ordinary character here, while stripExtension and getExtension treat it as a
// separator.
TEST(StringHelpers, PathPartsSplitAtTheLastSlashOnly) {
    const struct {
        std::string path, file, directory;
    } cases[] = {
        {"/home/u/a.htm", "a.htm", "/home/u/"}, {"a.htm", "a.htm", ""}, {"/dir/", "", "/dir/"},
        {"a\\b.htm", "a\\b.htm", ""},           {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileNamePart(c.path), c.file);
        EXPECT_EQ(directoryPart(c.path), c.directory);
    }
}

}  // namespace
}  // namespace pagoro
