// Firefox's page from its session store, written here as Firefox writes it (mozLz40 through liblz4).

#include <gtest/gtest.h>
#include <lz4.h>
#include <utime.h>

#include <ctime>
#include <string>

#include "browser/DesktopBrowser.h"
#include "browser/FirefoxSession.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

// Builds the store's layout: eight bytes of magic, the unpacked size in four bytes with the lowest
// first, then a bare LZ4 block. A JSON text of 300 bytes, 0x12C, is announced as 2C 01 00 00.
std::string mozLz4(const std::string& json) {
    std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(json.size()))), '\0');
    const int size = LZ4_compress_default(json.data(), block.data(), static_cast<int>(json.size()),
                                          static_cast<int>(block.size()));
    // The buffer was sized for the worst case; without this cut the file would end in unused zero
    // bytes.
    block.resize(static_cast<std::size_t>(size));
    // The length is given because the magic ends in a zero byte, at which a plain string
    // constructor would stop after seven.
    std::string file("mozLz40\0", 8);
    for (int shift = 0; shift < 32; shift += 8) file += static_cast<char>((json.size() >> shift) & 0xff);
    return file + block;
}

// Two windows, the second selected; its second tab selected, showing the second page of its history.
const std::string Session = R"({"version":["sessionrestore",1],"selectedWindow":2,"windows":[
  {"selected":1,"tabs":[{"entries":[{"url":"https://first.example/","title":"First"}],"index":1}]},
  {"selected":2,"tabs":[
    {"entries":[{"url":"https://other.example/","title":"Other"}],"index":1},
    {"entries":[{"url":"https://shop.example/old","title":"Old"},
                {"url":"https://shop.example/cart?id=7","title":"Firefox - [My cart]"}],"index":2}]}],
  "_closedWindows":[]})";

// The temporary directory plays the user's home. Each test gets a fixture object of its own, so no
// store carries over from one test to the next.
class FirefoxSessionTest : public ::testing::Test {
protected:
    FirefoxSessionTest() { test::ensureCoreApplication(); }
    std::string writeStore(const std::string& profile, const std::string& bytes) {
        return dir.write(".mozilla/firefox/" + profile + "/sessionstore-backups/recovery.jsonlz4", bytes);
    }
    test::TempDirectory dir;
};

// The positions in the store count from 1: selectedWindow 2 leads to the second window, selected 2
// to its second tab, and index 2 to the cart page. Its title "Firefox - [My cart]" is then reduced
// to the bracketed part.
TEST_F(FirefoxSessionTest, SelectedTabOfTheNewestStoreWithTheTitleRule) {
    const std::string older = writeStore("a.default", mozLz4(R"({"windows":[{"tabs":[{"entries":[
        {"url":"https://stale.example/","title":"Stale"}],"index":1}]}]})"));
    // Set back explicitly, as two files written in quick succession could carry the same time and
    // leave open which is newer. It has to follow the write, which would renew the time.
    const time_t minuteAgo = std::time(nullptr) - 60;
    const utimbuf times{minuteAgo, minuteAgo};
    ASSERT_EQ(::utime(older.c_str(), &times), 0);
    writeStore("b.default-release", mozLz4(Session));

    const auto page = firefoxCurrentPage(dir.path());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, "https://shop.example/cart?id=7");
    EXPECT_EQ(page->title, "My cart");

    // The bridge falls back to it when no debugging endpoint answers (nothing listens on port 9),
    // and tells the import that this browser hands over no document.
    test::ScriptedDialogs dialogs;
    ConfigSettings settings;
    settings.setText(Setting::BrowserDebugAddress, "127.0.0.1:9");
    DesktopBrowser browser(dialogs);
    browser.useSettings(settings);
    // Keeps the fallback away from the profiles of whoever runs the test.
    browser.homeDirectory = dir.path();
    const auto captured = browser.CapURL();
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->url, "https://shop.example/cart?id=7");
    EXPECT_FALSE(browser.handsOverDocument());
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(FirefoxSessionTest, StaleBrokenOrEmptyStoresCountAsNoAnswer) {
    const std::string good = mozLz4(Session);
    std::string wrongSize = good;
    wrongSize[8] = static_cast<char>(wrongSize[8] + 1);  // announces one byte more than the block gives
    std::string badBlock = good;
    // Takes ten bytes off the block while the header still announces the full size.
    badBlock.resize(good.size() - 10);
    // The first five rows fail in the file format itself, by magic, size or block. The last three
    // unpack properly and fail only in what they contain.
    const std::pair<const char*, std::string> broken[] = {
        {"no magic", "mozLz41" + good.substr(7)},
        {"size beyond the limit", std::string("mozLz40\0\xff\xff\xff\xff", 12) + good.substr(12)},
        {"size not matching", wrongSize},
        {"block cut short", badBlock},
        {"too short", std::string("mozLz40\0\1", 9)},
        {"not JSON", mozLz4("not json at all")},
        {"no windows", mozLz4(R"({"windows":[]})")},
        {"entry without address", mozLz4(R"({"windows":[{"tabs":[{"entries":[{"title":"x"}]}]}]})")},
    };
    for (const auto& [what, bytes] : broken) {
        // A home for each row, so that a store left by an earlier row cannot influence the answer.
        test::TempDirectory home;
        home.write(".mozilla/firefox/p/sessionstore-backups/recovery.jsonlz4", bytes);
        EXPECT_FALSE(firefoxCurrentPage(home.path())) << what;
    }
    // The twelve bytes kept are the whole header. In LZ4 the single byte 0x10 promises one
    // literal, but the block ends before it.
    EXPECT_FALSE(decodeMozLz4(wrongSize.substr(0, 12) + "\x10")) << "a block of garbage";

    // Firefox ended long ago: its last store is not the page the user sees now.
    const std::string store = writeStore("p", good);
    // The same store is accepted while fresh, so the refusal below can come only from its age.
    ASSERT_TRUE(firefoxCurrentPage(dir.path()));
    const time_t hourAgo = std::time(nullptr) - 3600;
    const utimbuf times{hourAgo, hourAgo};
    ASSERT_EQ(::utime(store.c_str(), &times), 0);
    EXPECT_FALSE(firefoxCurrentPage(dir.path()));
}

}  // namespace
}  // namespace pagoro
