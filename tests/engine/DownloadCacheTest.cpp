#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigSettings.h"
#include "engine/DownloadCache.h"
#include "engine/EngineTexts.h"
#include "platform/ContainedPath.h"
#include "platform/DateTimeText.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "support/TreeSnapshot.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// Day and month differ and the hour is past noon, so swapped fields or a 12 hour clock would show
// up in the text: read the wrong way round, 02.01. would be the first of February.
const QDateTime kNow(QDate(1999, 1, 2), QTime(13, 4, 5));
const std::string kNowText = "02.01.1999 13:04:05";  // de_DE short date and long time

// Replaces the clock and the locale, the two inputs of the date text, so the expected lines do not
// depend on the machine the tests run on.
struct FixedEnvironment : Environment {
    QDateTime now() const override { return kNow; }
    QLocale locale() const override { return QLocale(QStringLiteral("de_DE")); }
};

// Puts the fields between quotes without escaping anything. A semicolon inside a field is
// harmless, but a quote or a line break would change how the line is read.
std::string line(const std::string& date, const std::string& address, const std::string& name) {
    return "\"" + date + "\";\"" + address + "\";\"" + name + "\"";
}

class DownloadCacheTest : public ::testing::Test {
protected:
    FixedEnvironment fixed;
    // Members are built in this order and destroyed in reverse: the fixed environment must exist
    // before it is put in force and must outlive its use. The cache comes last because it takes
    // the directory and the settings.
    ScopedEnvironment useFixed{fixed};
    test::TempDirectory temp;
    std::string downloadDir = temp.path() + "dl/";
    std::string cacheDir = downloadDir + "cache/";
    ConfigSettings settings;
    test::ScriptedDialogs dialogs;
    DownloadCache cache{downloadDir, settings};

    // A true result does not prove that a copy was stored: it is also returned for addresses no
    // line can hold and when the directory cannot be created. Tests that care look at CacheList or
    // at the files as well.
    bool store(const std::string& address, const std::string& data) {
        return cache.storeInCache(address, data, &dialogs, 'e');
    }
    // Gives an empty name when the lookup finds no usable copy, whether the address is unknown,
    // the file is gone or the recorded name is refused.
    std::string nameOf(const std::string& address) const {
        std::string mode = "1", file;
        cache.lookupCache(address, mode, file);
        return file;
    }
    std::string cached(const std::string& name) const { return test::readFile(cacheDir + name); }
    bool inCache(const std::string& name) const { return fs::exists(cacheDir + name); }
};

TEST_F(DownloadCacheTest, StoredCopyIsFoundWithItsDateAsModifiedMode) {
    // The other tests rely on this default, as none of them switches the cache on itself.
    ASSERT_TRUE(settings.boolean(Setting::Cache));
    EXPECT_TRUE(store("http://h/p/pic.jpg", "JPEG"));

    EXPECT_EQ(cached("pic.jpg"), "JPEG");
    ASSERT_EQ(cache.CacheList().size(), 1u);
    EXPECT_EQ(cache.CacheList()[0], line(kNowText, "http://h/p/pic.jpg", "pic.jpg"));

    // Both arguments go in and out: mode "1" is replaced by the stored date and file by the name
    // inside the cache directory.
    std::string mode = "1", file;
    cache.lookupCache("http://h/p/pic.jpg", mode, file);
    EXPECT_EQ(mode, kNowText);
    EXPECT_EQ(file, "pic.jpg");
    EXPECT_EQ(parseShortDateTime(mode), kNow);  // what the If-Modified-Since conversion reads back

    // Addresses are compared exactly, case included; an unknown one is requested without a date.
    mode = "1";
    // Starts with a leftover value to show that a miss clears the name, so a caller cannot go on
    // with the file of an earlier lookup.
    file = "stale";
    cache.lookupCache("http://h/p/PIC.jpg", mode, file);
    EXPECT_EQ(mode, "0");
    EXPECT_EQ(file, "");
}

TEST_F(DownloadCacheTest, NothingIsStoredOrLookedUpWithoutDataOrWithTheCacheOff) {
    // Empty data is turned down before anything is touched on disk; even the cache directory is
    // not created.
    EXPECT_FALSE(store("http://h/empty.jpg", ""));
    EXPECT_TRUE(cache.CacheList().empty());
    EXPECT_FALSE(fs::exists(cacheDir));

    ASSERT_TRUE(store("http://h/a.jpg", "A"));
    settings.setBool(Setting::Cache, false);
    EXPECT_FALSE(store("http://h/b.jpg", "B"));
    EXPECT_FALSE(inCache("b.jpg"));
    EXPECT_EQ(cache.CacheList().size(), 1u);

    for (const std::string mode : {"0", "1", "01.01.1999 00:00:00"}) {
        // With the cache off, a lookup must leave both arguments as they came, even for an address
        // still in the list. A miss with the cache on would set them to "0" and "" instead.
        std::string modifiedMode = mode, file = "x";
        cache.lookupCache("http://h/a.jpg", modifiedMode, file);
        EXPECT_EQ(modifiedMode, mode);
        EXPECT_EQ(file, "x");
    }
}

TEST_F(DownloadCacheTest, StoringAnAddressAgainKeepsOneEntryAtTheFrontAndItsFile) {
    ASSERT_TRUE(store("http://h/a.jpg", "first"));
    ASSERT_TRUE(store("http://h/b.jpg", "B"));
    // The address already owns a.jpg, so the new data replaces that file rather than taking
    // a-00001.jpg, and its entry moves ahead of b. The order matters because the close trims from
    // the end of the list.
    ASSERT_TRUE(store("http://h/a.jpg", "second"));

    ASSERT_EQ(cache.CacheList().size(), 2u);
    EXPECT_EQ(cache.CacheList()[0], line(kNowText, "http://h/a.jpg", "a.jpg"));
    EXPECT_EQ(cache.CacheList()[1], line(kNowText, "http://h/b.jpg", "b.jpg"));
    EXPECT_EQ(cached("a.jpg"), "second");
    EXPECT_FALSE(inCache("a-00001.jpg"));
}

// The copy of a saved file may share it (a link or a clone): a new copy for the address, and the
// cache answer written over a saved file, replace names and never write through them.
TEST_F(DownloadCacheTest, CopiesOfSavedFilesStayApartFromTheFilesSavedLater) {
    const std::string saved = temp.write("dl/a.jpg", "first");
    ASSERT_TRUE(cache.storeFileInCache("http://h/a.jpg", saved, &dialogs, 'e'));
    EXPECT_EQ(cached("a.jpg"), "first");

    // The next download of the address is renamed over the saved file, then stored again.
    const std::string next = temp.write("dl/a.jpg.part", "second");
    // A rename gives the name a new file and leaves the old one alone, so a cached copy linked to
    // the old file still reads "first".
    ASSERT_EQ(::rename(next.c_str(), saved.c_str()), 0);
    EXPECT_EQ(cached("a.jpg"), "first");
    ASSERT_TRUE(cache.storeFileInCache("http://h/a.jpg", saved, &dialogs, 'e'));
    EXPECT_EQ(cached("a.jpg"), "second");

    // An answer from the cache over an older copy of another file leaves that file alone.
    const std::string elsewhere = temp.write("dl/b.jpg", "b picture");
    ASSERT_TRUE(cache.storeFileInCache("http://h/b.jpg", elsewhere, &dialogs, 'e'));
    const std::string target = temp.path() + "dl/other/b.jpg";
    ASSERT_TRUE(cache.copyCacheAnswer("b.jpg", target));
    // After the first answer the target may share its file with the cached b.jpg. Writing a.jpg's
    // bytes into it in place would also change that copy and the saved b.jpg, so the target has to
    // be replaced.
    ASSERT_TRUE(cache.copyCacheAnswer("a.jpg", target));
    EXPECT_EQ(test::readFile(target), "second");
    EXPECT_EQ(cached("b.jpg"), "b picture");
    EXPECT_EQ(test::readFile(elsewhere), "b picture");
}

// A copy named now and written later (by a worker): its name is taken from the moment it is
// listed, so a copy of another address with the same name is numbered before either is written.
TEST_F(DownloadCacheTest, ACopyReservedBeforeItIsWrittenHoldsItsName) {
    const std::string saved = temp.write("dl/a/pic.jpg", "first picture");
    const std::string other = temp.write("dl/b/pic.jpg", "second picture");
    const std::optional<std::string> first = cache.reserveFileCopy("http://h/a/pic.jpg", &dialogs, 'e');
    const std::optional<std::string> second = cache.reserveFileCopy("http://h/b/pic.jpg", &dialogs, 'e');
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, cacheDir + "pic.jpg");
    EXPECT_EQ(*second, cacheDir + "pic-00001.jpg");
    EXPECT_FALSE(inCache("pic.jpg"));  // nothing is written yet
    EXPECT_EQ(cache.CacheList().size(), 2u);
    ASSERT_TRUE(placeSecondCopy(other, *second));
    ASSERT_TRUE(placeSecondCopy(saved, *first));
    EXPECT_EQ(cached("pic.jpg"), "first picture");
    EXPECT_EQ(cached("pic-00001.jpg"), "second picture");
    EXPECT_EQ(nameOf("http://h/a/pic.jpg"), "pic.jpg");
    EXPECT_EQ(nameOf("http://h/b/pic.jpg"), "pic-00001.jpg");

    settings.setBool(Setting::Cache, false);
    EXPECT_FALSE(cache.reserveFileCopy("http://h/c/pic.jpg", &dialogs, 'e'));
    EXPECT_EQ(cache.CacheList().size(), 2u);
}

// A copy made when needed: listed at once, written from the saved file when the address is looked
// up or kept at the close, never written when the close drops it; a file renamed over the saved
// one since is another file, so its entry has no copy.
TEST_F(DownloadCacheTest, ACopyMadeWhenNeededIsWrittenOnlyForItsUseAndTheCopiesKept) {
    const std::string looked = temp.write("dl/site/looked.jpg", "looked up");
    const std::string kept = temp.write("dl/site/kept.jpg", "kept at the close");
    const std::string replaced = temp.write("dl/site/replaced.jpg", "saved");
    ASSERT_TRUE(cache.storeFileInCacheWhenNeeded("http://h/looked.jpg", looked, &dialogs, 'e'));
    std::vector<std::string> droppedSaved;
    for (std::size_t i = 0; i < DownloadCache::MaxEntriesAtClose; ++i) {
        droppedSaved.push_back(temp.write("dl/site/d" + std::to_string(i) + ".jpg", "dropped"));
        ASSERT_TRUE(cache.storeFileInCacheWhenNeeded("http://h/d" + std::to_string(i) + ".jpg", droppedSaved.back(),
                                                     &dialogs, 'e'));
    }
    ASSERT_TRUE(cache.storeFileInCacheWhenNeeded("http://h/kept.jpg", kept, &dialogs, 'e'));
    ASSERT_TRUE(cache.storeFileInCacheWhenNeeded("http://h/replaced.jpg", replaced, &dialogs, 'e'));
    EXPECT_EQ(cache.CacheList().size(), DownloadCache::MaxEntriesAtClose + 3);
    EXPECT_FALSE(inCache("looked.jpg"));
    EXPECT_FALSE(inCache("kept.jpg"));

    EXPECT_EQ(nameOf("http://h/looked.jpg"), "looked.jpg");
    EXPECT_EQ(cached("looked.jpg"), "looked up");
    // The saved file is replaced by renaming after its copy was listed, before the copy was made.
    const std::string newer = temp.write("dl/site/replaced.jpg.part", "newer");
    ASSERT_EQ(::rename(newer.c_str(), replaced.c_str()), 0);
    EXPECT_FALSE(cache.storeFileInCacheWhenNeeded("http://h/empty.jpg", temp.write("dl/site/empty.jpg", ""),
                                                  &dialogs, 'e'));

    ASSERT_TRUE(cache.cleanUpAtClose(nullptr, 'e'));
    EXPECT_FALSE(inCache("looked.jpg"));  // the oldest: dropped, its written copy deleted
    EXPECT_EQ(cached("kept.jpg"), "kept at the close");
    EXPECT_FALSE(inCache("replaced.jpg"));
    EXPECT_FALSE(inCache("d0.jpg"));
    EXPECT_EQ(cached("d99.jpg"), "dropped");
    std::size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(cacheDir)) copies += entry.path().filename() != "files.lst";
    EXPECT_EQ(copies, DownloadCache::MaxEntriesAtClose - 1);
    const std::vector<std::string> list = cache.CacheList();
    ASSERT_EQ(list.size(), DownloadCache::MaxEntriesAtClose - 1);
    EXPECT_EQ(list.front(), line(kNowText, "http://h/kept.jpg", "kept.jpg"));
    EXPECT_EQ(test::readFile(looked), "looked up");  // the saved files stay as they are
    EXPECT_EQ(test::readFile(replaced), "newer");

    // The list reads back as any other.
    DownloadCache again{downloadDir, settings};
    again.load();
    EXPECT_EQ(again.CacheList(), list);
}

TEST_F(DownloadCacheTest, NamesComeFromTheAddressAndAreNumberedWhenTaken) {
    struct Case {
        const char* address;
        const char* name;
    };
    // The cases build on each other, as each stored name stays taken for those after it: pic.jpg,
    // then pic-00001.jpg, then pic-00002.jpg. In the case with go=, the last slash lies inside the
    // query, which yields files.lst; that name is reserved for the list and gets a number as if it
    // were taken.
    const Case cases[] = {
        {"http://h/a/pic.jpg", "pic.jpg"},
        {"http://other/b/pic.jpg", "pic-00001.jpg"},
        {"https://h/pic.jpg?size=2", "pic-00002.jpg"},
        {"http://h/", "document.htm"},
        {"http://h/dir/", "document-00001.htm"},
        // Names that would leave the cache directory or replace its list are never used.
        {"http://h/a/..", "document-00002.htm"},
        {"http://h/a/.", "document-00003.htm"},
        {"http://h/x?go=../../files.lst", "files-00001.lst"},
        {"http://h/%2e%2e", "%2e%2e"},  // not decoded, so a plain name
    };
    for (const Case& c : cases) {
        // Each copy holds its own address as data, so a copy stored under another entry's name
        // would be noticed.
        ASSERT_TRUE(store(c.address, c.address)) << c.address;
        EXPECT_EQ(nameOf(c.address), c.name) << c.address;
        EXPECT_EQ(cached(c.name), c.address) << c.address;
    }
    EXPECT_FALSE(inCache("files.lst"));
    EXPECT_EQ(cache.CacheList().size(), std::size(cases));
    // Only the named copies are in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(cacheDir), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(std::size(cases)));
}

TEST_F(DownloadCacheTest, AddressesThatALineCannotHoldAreNotStored) {
    const std::vector<std::string> addresses = {"http://h/a\"b.jpg", "http://h/a.jpg\r\n\"x\";\"y\";\"z\"",
                                                std::string("http://h/a\0b.jpg", 16)};
    for (const std::string& address : addresses) {
        EXPECT_TRUE(store(address, "data"));
    }
    EXPECT_TRUE(cache.CacheList().empty());
}

TEST_F(DownloadCacheTest, ACopyDeletedByHandCountsAsNotCachedAndItsNameIsNotHandedOn) {
    ASSERT_TRUE(store("http://h/a.jpg", "from h"));
    fs::remove(cacheDir + "a.jpg");

    std::string mode = "1", file = "x";
    cache.lookupCache("http://h/a.jpg", mode, file);
    EXPECT_EQ(mode, "0");
    EXPECT_EQ(file, "");
    EXPECT_EQ(cache.CacheList().size(), 1u);  // stays until the close

    // Another address with the same file name must not take the name the old entry still holds,
    // or the old address would be answered with the other address's copy.
    ASSERT_TRUE(store("http://other/a.jpg", "from other"));
    // No a.jpg is on disk at this point, yet the name is still held by the first entry. A check of
    // the directory alone would have handed it out again.
    EXPECT_EQ(nameOf("http://other/a.jpg"), "a-00001.jpg");
    EXPECT_EQ(nameOf("http://h/a.jpg"), "");

    ASSERT_TRUE(store("http://h/a.jpg", "from h again"));
    // Storing the old address once more brings back its own name, and the copy of the other
    // address stays untouched.
    EXPECT_EQ(nameOf("http://h/a.jpg"), "a.jpg");
    EXPECT_EQ(cached("a.jpg"), "from h again");
    EXPECT_EQ(cached("a-00001.jpg"), "from other");
}

TEST_F(DownloadCacheTest, ACacheDirectoryThatCannotBeCreatedIsReportedAndNothingIsListed) {
    // A plain file under the directory's name makes creating the directory fail. The failure
    // reaches the user as one error message with the path, while store() itself still returns
    // true.
    temp.write("dl/cache", "a file where the directory belongs");
    EXPECT_TRUE(store("http://h/a.jpg", "A"));
    EXPECT_TRUE(cache.CacheList().empty());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    EXPECT_NE(dialogs.asked[0].text.find(downloadDir + "cache"), std::string::npos);
}

TEST_F(DownloadCacheTest, CacheAnswerCopiesToTheTargetCreatingItsDirectory) {
    ASSERT_TRUE(store("http://h/a.jpg", "cached bytes"));
    const std::string nested = temp.path() + "out/deeper/a.jpg";
    EXPECT_TRUE(cache.copyCacheAnswer("a.jpg", nested));
    EXPECT_EQ(test::readFile(nested), "cached bytes");

    // The old content has 27 bytes and the cached one 12, so writing over it without cutting the
    // file would leave an old tail behind.
    const std::string existing = temp.write("out/b.jpg", "an older and longer content");
    EXPECT_TRUE(cache.copyCacheAnswer("a.jpg", existing));
    EXPECT_EQ(test::readFile(existing), "cached bytes");

    EXPECT_FALSE(cache.copyCacheAnswer("missing.jpg", temp.path() + "out/c.jpg"));
    // A failed copy must not leave an empty target, which would look like a finished download.
    EXPECT_FALSE(fs::exists(temp.path() + "out/c.jpg"));
}

TEST_F(DownloadCacheTest, ListFileReadsAnyLineEndAndIsWrittenBackWithCrLf) {
    const std::vector<std::string> lines = {
        line("01.02.2003 04:05:06", "http://h/a.jpg", "a.jpg"),
        line("31.12.1999 23:59:59", "http://h/x;y=1/b.gif", "b.gif"),
        line("01.01.2000 00:00:00", "ftp://f/c d.zip", "c d.zip"),
    };
    // The copies must exist, because both the lookup and the close treat an entry without its file
    // as not cached.
    for (const char* name : {"a.jpg", "b.gif", "c d.zip"}) temp.write("dl/cache/" + std::string(name), name);
    // One list mixes LF, CR and CRLF and ends with a blank line, which yields no entry. The second
    // line also has a semicolon inside its quoted address, which must not split the field.
    temp.write("dl/cache/files.lst", lines[0] + "\n" + lines[1] + "\r" + lines[2] + "\r\n\r\n");

    cache.load();
    EXPECT_EQ(cache.CacheList(), lines);
    std::string mode, file;
    cache.lookupCache("http://h/x;y=1/b.gif", mode, file);
    EXPECT_EQ(mode, "31.12.1999 23:59:59");
    EXPECT_EQ(file, "b.gif");

    const std::string expected = lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n";
    ASSERT_TRUE(cache.cleanUpAtClose(&dialogs, 'e'));
    EXPECT_EQ(temp.read("dl/cache/files.lst"), expected);
    EXPECT_TRUE(dialogs.progressTexts.empty());  // nothing to delete, no box

    // The written file reads back to the same list and is written again byte for byte.
    DownloadCache again(downloadDir, settings);
    again.load();
    EXPECT_EQ(again.CacheList(), lines);
    // No dialogs are passed here: with nothing to delete, the close shows no progress box and does
    // not need them.
    ASSERT_TRUE(again.cleanUpAtClose(nullptr, 'e'));
    EXPECT_EQ(temp.read("dl/cache/files.lst"), expected);
}

// The entries' addresses and names are views of their lines: a short hand-written line (held
// inside its string, so it moves when the list grows) is still found after many copies were added.
TEST_F(DownloadCacheTest, HandWrittenShortLinesAreStillFoundAfterTheListGrows) {
    temp.write("dl/cache/s", "s");
    temp.write("dl/cache/t.gif", "t");
    temp.write("dl/cache/files.lst", "1;http://h/s;s\r\n\"2\";\"http://h/t\";\"t.gif\"\r\n");
    cache.load();
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(store("http://h/new/" + std::to_string(i) + ".png", "x"));
    EXPECT_EQ(nameOf("http://h/s"), "s");
    EXPECT_EQ(nameOf("http://h/t"), "t.gif");
    EXPECT_EQ(nameOf("http://h/new/0.png"), "0.png");
    EXPECT_EQ(nameOf("http://h/new/299.png"), "299.png");
    // A new copy never takes a name a listed one holds.
    ASSERT_TRUE(store("http://h/other/s", "y"));
    EXPECT_EQ(nameOf("http://h/other/s"), "s-00001");
    EXPECT_EQ(cached("s"), "s");
}

// Only the copies of the dropped entries are deleted: a file that no entry names may be anyone's.
TEST_F(DownloadCacheTest, CloseKeepsTheNewestHundredDropsMissingCopiesAndKeepsFilesNoEntryNames) {
    std::string list;
    std::vector<std::string> lines;
    for (int i = 0; i < 103; ++i) {
        const std::string name = "f" + std::to_string(i) + ".bin";
        lines.push_back(line(kNowText, "http://h/" + name, name));
        list += lines.back() + "\r\n";
        temp.write("dl/cache/" + name, name);
    }
    temp.write("dl/cache/files.lst", list);
    fs::remove(cacheDir + "f5.bin");  // deleted by hand
    temp.write("dl/cache/stray.jpg", "no entry names it");
    temp.write("dl/cache/F7.bin", "names are compared exactly");
    temp.write("dl/cache/sub/kept.txt", "directories are not the cache's");
    temp.write("dl/outside.txt", "outside");
    cache.load();
    ASSERT_EQ(cache.CacheList().size(), 103u);

    ASSERT_TRUE(cache.cleanUpAtClose(&dialogs, 'e'));

    // Trimmed first, then the missing copy dropped: 99 remain.
    std::vector<std::string> expected(lines.begin(), lines.begin() + 100);
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(cache.CacheList(), expected);
    std::string expectedFile;
    for (const std::string& l : expected) expectedFile += l + "\r\n";
    EXPECT_EQ(temp.read("dl/cache/files.lst"), expectedFile);

    for (const char* gone : {"f100.bin", "f101.bin", "f102.bin"}) {
        EXPECT_FALSE(inCache(gone)) << gone;
    }
    EXPECT_EQ(cached("stray.jpg"), "no entry names it");
    EXPECT_EQ(cached("F7.bin"), "names are compared exactly");
    EXPECT_EQ(cached("f99.bin"), "f99.bin");
    EXPECT_EQ(cached("f7.bin"), "f7.bin");
    EXPECT_EQ(cached("sub/kept.txt"), "directories are not the cache's");
    EXPECT_EQ(temp.read("dl/outside.txt"), "outside");

    ASSERT_EQ(dialogs.progressTexts, std::vector<std::string>{".. delete unneeded cache files"});
    EXPECT_EQ(dialogs.progressTexts[0], pick(texts::engine::CleaningCache, 'e'));  // the engine's own text
    EXPECT_FALSE(dialogs.progressVisible);
    EXPECT_EQ(dialogs.progressPosition, 100);
}

// The list was never loaded here, so judged by it alone every file would be a stray. Stopping at
// an empty list keeps the close from emptying the whole directory and from writing a list.
TEST_F(DownloadCacheTest, CloseWithAnEmptyListTouchesNothing) {
    temp.write("dl/cache/stray.jpg", "stray");
    EXPECT_TRUE(cache.cleanUpAtClose(&dialogs, 'e'));
    EXPECT_TRUE(inCache("stray.jpg"));
    EXPECT_FALSE(inCache("files.lst"));
}

// Entries whose names point at a parent directory, a subdirectory, the list file or nothing must
// not be looked up, copied, overwritten or deleted. Two of them stand at the front, where trimming
// keeps them, and the other seven at the end, where it removes them, so both ways through the
// close are covered.
TEST_F(DownloadCacheTest, ATamperedListNeverReachesOutsideTheCacheDirectory) {
    const std::string victim = temp.write("victim.txt", "victim");
    const std::string outside = temp.write("dl/outside.txt", "outside");
    temp.write("dl/cache/sub/inner.txt", "inner");
    const std::vector<std::string> tamperedNames = {"../outside.txt", "../../victim.txt", "..", ".",
                                                    "sub/inner.txt",  "files.lst",        ""};
    std::string list = line(kNowText, "http://h/a.jpg", "../outside.txt") + "\r\n" +
                       line(kNowText, "http://t/in", "../../victim.txt") + "\r\n";
    for (int i = 0; i < 100; ++i) {
        const std::string name = "g" + std::to_string(i);
        list += line(kNowText, "http://h/" + name, name) + "\r\n";
        temp.write("dl/cache/" + name, name);
    }
    // Beyond the hundred: trimming would delete these files.
    for (std::size_t i = 0; i < tamperedNames.size(); ++i) {
        list += line(kNowText, "http://t/" + std::to_string(i), tamperedNames[i]) + "\r\n";
    }
    temp.write("dl/cache/files.lst", list);
    cache.load();

    EXPECT_EQ(nameOf("http://t/in"), "");
    for (std::size_t i = 0; i < tamperedNames.size(); ++i) {
        EXPECT_EQ(nameOf("http://t/" + std::to_string(i)), "") << tamperedNames[i];
        EXPECT_FALSE(cache.copyCacheAnswer(tamperedNames[i], temp.path() + "copy")) << tamperedNames[i];
    }
    EXPECT_FALSE(fs::exists(temp.path() + "copy"));

    // A new copy for the address of a tampered entry gets a name of its own.
    ASSERT_TRUE(store("http://h/a.jpg", "new"));
    // Storing again normally reuses the name in the old entry. Here that would write to
    // ../outside.txt, so the name is taken from the address instead.
    EXPECT_EQ(nameOf("http://h/a.jpg"), "a.jpg");
    EXPECT_EQ(cached("a.jpg"), "new");

    ASSERT_TRUE(cache.cleanUpAtClose(&dialogs, 'e'));
    EXPECT_EQ(test::readFile(victim), "victim");
    EXPECT_EQ(test::readFile(outside), "outside");
    EXPECT_EQ(cached("sub/inner.txt"), "inner");
    // a.jpg, the entry naming the victim and g0..g97 survive the trimming; that entry is then dropped.
    EXPECT_EQ(cache.CacheList().size(), 99u);
    EXPECT_EQ(cache.CacheList().front(), line(kNowText, "http://h/a.jpg", "a.jpg"));
    EXPECT_TRUE(inCache("g97"));
    EXPECT_FALSE(inCache("g98"));
    EXPECT_FALSE(inCache("g99"));
    // This prefix covers both the seven trimmed entries and the one dropped from within the
    // hundred.
    for (const std::string& l : cache.CacheList()) EXPECT_EQ(l.find("http://t/"), std::string::npos) << l;
}

// A cache directory replaced by a link while the run works (or planted before it): the clean-up at
// the close deletes nothing where the link leads, and no copy or list goes out of the download
// directory. A link that stays inside still takes copies, but its clean-up deletes nothing either:
// it may lead to saved pages.
TEST_F(DownloadCacheTest, ACacheDirectoryThatIsALinkIsNeverCleanedUp) {
    const struct {
        std::string name;
        std::string target;  // where dl/cache leads
        bool leadsOut;
    } cases[] = {
        {"out", temp.path() + "outside/cache", true},
        {"inside", downloadDir + "Site/pages", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp.path() + "dl");
        fs::remove_all(temp.path() + "outside");
        clearContainedRoots();
        addContainedRoot(downloadDir);
        std::string list;
        for (int i = 0; i < 102; ++i) {
            const std::string name = "f" + std::to_string(i) + ".bin";
            list += line(kNowText, "http://h/" + name, name) + "\r\n";
            temp.write("dl/cache/" + name, name);
        }
        temp.write("dl/cache/files.lst", list);
        temp.write("dl/cache/stray.htm", "no entry names it");
        DownloadCache closing{downloadDir, settings};
        closing.load();
        ASSERT_EQ(closing.CacheList().size(), 102u);
        fs::create_directories(fs::path(c.target).parent_path());
        fs::rename(cacheDir, c.target);
        fs::create_symlink(c.target, downloadDir + "cache");
        const test::TreeSnapshot before = test::snapshotOf(c.target);
        dialogs.asked.clear();

        EXPECT_EQ(closing.cleanUpAtClose(&dialogs, 'e'), !c.leadsOut);
        EXPECT_TRUE(closing.storeInCache("http://h/new.jpg", "JPEG", &dialogs, 'e'));

        test::TreeSnapshot after = test::snapshotOf(c.target);
        EXPECT_EQ(after.count("f100.bin") + after.count("f101.bin") + after.count("stray.htm"), 3u);  // not cleaned
        if (c.leadsOut) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(after.erase("new.jpg"), 1u);  // a link inside takes copies
            after.erase("files.lst");
            auto kept = before;
            kept.erase("files.lst");
            EXPECT_EQ(after, kept);
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0].text, pick(texts::engine::CacheDirectoryIsLink, 'e', {downloadDir + "cache"}));
        }
    }
    clearContainedRoots();
}

}  // namespace
}  // namespace pagoro
