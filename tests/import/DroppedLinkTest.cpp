#include "import/DroppedLink.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::TempDirectory;

// UTF-16 in little-endian order, as Firefox offers text/x-moz-url.
std::string utf16le(std::string_view ascii) {
    std::string bytes;
    // Appending a zero byte is a correct encoding only for ASCII: "ht" becomes the four bytes 'h',
    // 0, 't', 0. No byte order mark is put in front.
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// GoogleTest constructs the fixture anew for each test, so files written by one test are not left
// in the tree another one starts with.
class DroppedLinkTest : public ::testing::Test {
protected:
    DroppedLinkTest() {
        root.write("Desktop/News.url", "[InternetShortcut]\r\nURL=http://news.example/\r\n");
        root.write("Holiday/pagoro.url", "[InternetShortcut]\r\nurl=http://holiday.example/\r\n");
        // Differs from the Holiday file in the case of its name and in its bare line feeds, so
        // finding and reading it must depend on neither.
        root.write("Trip/PAGORO.URL", "[InternetShortcut]\nurl=http://trip.example/\n");
        root.write("Desktop/docs.desktop",
                   "[Desktop Entry]\nName=Docs\nType=Link\nURL=https://docs.example/\nIcon=text-html\n");
        // Has a URL line on purpose: only its Type separates it from docs.desktop, and it must not
        // yield a link.
        root.write("Desktop/app.desktop", "[Desktop Entry]\nType=Application\nExec=app\nURL=http://no.example/\n");
        root.write("Desktop/photo.jpg", "JFIF");
        std::filesystem::create_directories(root.path() + "Empty");
    }
    // Names are appended straight to its path(), which therefore has to end with a separator.
    TempDirectory root;
};

TEST_F(DroppedLinkTest, DecodesEachKindOfDropInOrder) {
    const std::string r = root.path();
    struct Case {
        const char* what;
        DropOffer offer;
        std::string address, title, shortcut;
    };
    // In each offer the first braces hold pairs of type and data, the second the dropped paths. An
    // empty last string means that no shortcut file was involved.
    const Case cases[] = {
        {"Firefox link (UTF-16) beats the plain text",
         {{{"text/x-moz-url", utf16le("http://example.com/a.htm\nExample Page")}, {"text/plain", "other"}}, {}},
         "http://example.com/a.htm", "Example Page", ""},
        {"UTF-8 link without a title is titled with its address",
         {{{"text/x-moz-url", "http://example.com/b\n"}}, {}},
         "http://example.com/b", "http://example.com/b", ""},
        {"Chromium link", {{{"_NETSCAPE_URL", "http://example.com/c\r\nSee C"}}, {}}, "http://example.com/c", "See C", ""},
        {"plain text from an editor", {{{"text/plain", "http://example.com/\n"}}, {}},
         "http://example.com/", "http://example.com/", ""},
        {"URI list: comments are skipped",
         {{{"text/uri-list", "# from a list\r\nhttp://example.com/d\r\nhttp://example.com/e\r\n"}}, {}},
         "http://example.com/d", "http://example.com/d", ""},
        {"URI list naming a shortcut file, with its path as plain text",
         {{{"text/uri-list", "file://" + r + "Desktop/News.url\r\n"}, {"text/plain", r + "Desktop/News.url"}}, {}},
         "http://news.example/", "News", r + "Desktop/News.url"},
        {"shortcut: letter case kept, extension removed", {{}, {r + "Desktop/News.url"}},
         "http://news.example/", "News", r + "Desktop/News.url"},
        {"Pagoro's shortcut is titled with its directory", {{}, {r + "Holiday/pagoro.url"}},
         "http://holiday.example/", "Holiday", r + "Holiday/pagoro.url"},
        {"directory holding the shortcut", {{}, {r + "Holiday/"}},
         "http://holiday.example/", "Holiday", r + "Holiday/pagoro.url"},
        {"directory holding it in capitals", {{}, {r + "Trip"}}, "http://trip.example/", "Trip", r + "Trip/PAGORO.URL"},
        {"desktop link entry", {{}, {r + "Desktop/docs.desktop"}},
         "https://docs.example/", "Docs", r + "Desktop/docs.desktop"},
    };
    for (const Case& c : cases) {
        const auto link = readDroppedLink(c.offer);
        // Must stop the test rather than go on, because the lines below dereference the optional.
        ASSERT_TRUE(link.has_value()) << c.what;
        EXPECT_EQ(link->address, c.address) << c.what;
        EXPECT_EQ(link->title, c.title) << c.what;
        EXPECT_EQ(link->shortcutPath, c.shortcut) << c.what;
    }
}

TEST_F(DroppedLinkTest, DropsWithoutALinkYieldNothing) {
    const std::string r = root.path();
    const DropOffer nothing[] = {
        {{}, {r + "Desktop/photo.jpg"}},
        // A dropped file is not taken for its path offered as plain text.
        {{{"text/plain", r + "Desktop/photo.jpg"}}, {r + "Desktop/photo.jpg"}},
        {{{"text/uri-list", "file://" + r + "Desktop/photo.jpg"}}, {}},
        {{}, {r + "Empty"}},
        {{}, {r + "Desktop/app.desktop"}},
        {{{"text/html", "<a href=x>x</a>"}}, {}},
    };
    for (const DropOffer& offer : nothing) EXPECT_FALSE(readDroppedLink(offer).has_value());

    // Accepting is looser than reading: the photo is accepted here although the same offer yields
    // no link above, so a caller must still handle an empty result.
    EXPECT_TRUE(acceptsDrop({{}, {r + "Desktop/photo.jpg"}}));
    // The type matches even with a charset parameter attached.
    EXPECT_TRUE(acceptsDrop({{{"text/plain;charset=utf-8", "x"}}, {}}));
    EXPECT_FALSE(acceptsDrop({{{"text/html", "<a href=x>x</a>"}}, {}}));
}

TEST_F(DroppedLinkTest, InternetShortcutNeedsItsSectionBeforeTheAddress) {
    struct Case {
        std::string content;
        // Holds nullopt, not an empty string, both when no address follows the section and when
        // its value is empty.
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"[InternetShortcut]\r\nURL=http://a.example/x?y=1\r\n", "http://a.example/x?y=1"},
        {"[internetshortcut]\nIconIndex=0\nurl=http://b.example/", "http://b.example/"},
        {"URL=http://early.example/\r\n[InternetShortcut]\r\nURL=http://late.example/\r\n", "http://late.example/"},
        {"URL=http://early.example/\r\n", std::nullopt},
        {"[InternetShortcut]\r\nURL=\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case reuses the same file name, so the write has to replace the earlier content;
        // otherwise the first case's address would still be found in the second.
        const std::string path = root.write("s.url", c.content);
        EXPECT_EQ(readInternetShortcut(path), c.url) << c.content;
    }
    EXPECT_EQ(readInternetShortcut(root.path() + "missing.url"), std::nullopt);
}

// A typed address without a title is named after its server and path, never with the scheme's
// "://" turned into dashes.
TEST(ReadableTitleTest, NamesTheServerAndThePathParts) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:18431/en-US/index.html", "127.0.0.1 - en-US - index.html"},
        {"https://docs.example.org/guide/", "docs.example.org - guide"},
        {"https://docs.example.org", "docs.example.org"},
        {"http://user:secret@example.org/a.htm?x=1#top", "example.org - a.htm"},
        {"http://[::1]:8080/x//y", "[::1] - x - y"},
        {"ftp://ftp.example.org/pub/", "ftp.example.org - pub"},
        {"file:/home/me/page.htm", "file:/home/me/page.htm"},
        {"http:///nothing", "http:///nothing"},
    };
    for (const auto& [address, title] : cases) EXPECT_EQ(readableTitle(address), title) << address;
}

}  // namespace
}  // namespace pagoro
