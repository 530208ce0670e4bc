// Complete offline copies through the engine: a page's stylesheets (with what they import and use),
// scripts and srcset candidates land locally, every address is fetched once per import, and when
// the import ends its pages point at what arrived.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <map>
#include <regex>

#include "EngineFixture.h"
#include "import/AddressBook.h"
#include "import/ImportCopies.h"
#include "support/TestFtpServer.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpResponse;

class CompleteCopyTest : public test::EngineTest {
protected:
    CompleteCopyTest() {
        pageSaving.copies = &copies;
        pageSaving.selectedPatterns = [] { return std::string(); };
        settings.setBool(Setting::ObeyRobots, false);
    }

    // Imports the page as a direct import does, at the level given, and runs until the engine has
    // nothing left to do.
    void mirror(const std::string& path, int level, const std::string& into = "site/") {
        QueueRecord start = fileLine(server.url(path), dl() + into + fs::path(path).filename().string());
        start.setLinkLevel(level);
        start.thumbs = true;
        start.end = QueueLineEnd::AfterLists;
        queue(start);
        const std::size_t before = observer.finished.size();
        ASSERT_TRUE(waitQueueDone(before));
    }

    // Every file below the directory with its bytes.
    std::map<std::string, std::string> tree(const std::string& directory) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(directory))
            if (entry.is_regular_file())
                files[entry.path().lexically_relative(directory).string()] = test::readFile(entry.path().string());
        return files;
    }

    // How often the server was asked for each path.
    std::map<std::string, int> requestCounts() const {
        std::map<std::string, int> counts;
        for (const std::string& target : requestTargets()) ++counts[target];
        return counts;
    }

    std::string saved(const std::string& relative) { return dir.read("dl/site/" + relative); }

    ImportCopies copies;
};

// The addresses in a saved page or stylesheet: href, src and each srcset candidate, and url(...)
// and @import "...". Each must name a file of the copy, relative to the saving file.
std::vector<std::string> addressesIn(const std::string& written) {
    std::vector<std::string> found;
    static const std::regex comment(R"re(/\*[^*]*\*/)re");
    const std::string text = std::regex_replace(written, comment, "");
    static const std::regex attribute(R"re((?:href|src)="([^"]*)")re");
    static const std::regex srcset(R"re(srcset="([^"]*)")re");
    static const std::regex cssUrl(R"re(url\(\s*['"]?([^'")]+)['"]?\s*\)|@import\s+"([^"]+)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), srcset); it != std::sregex_iterator(); ++it) {
        const std::string value = (*it)[1];
        static const std::regex candidate(R"re(([^\s,]+)\s+\d+x)re");
        for (auto c = std::sregex_iterator(value.begin(), value.end(), candidate); c != std::sregex_iterator(); ++c)
            found.push_back((*c)[1]);
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), cssUrl); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return found;
}

void expectAllLocal(const std::string& file) {
    SCOPED_TRACE(file);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> addresses = addressesIn(text);
    EXPECT_FALSE(addresses.empty()) << text;
    for (const std::string& address : addresses) {
        const std::string local = address.substr(0, address.find('#'));
        EXPECT_EQ(address.find("://"), std::string::npos) << address << "\n" << text;
        EXPECT_TRUE(fs::is_regular_file(fs::path(file).parent_path() / local)) << address << "\n" << text;
    }
}

void serveStyledSite(test::TestHttpServer& server) {
    server.serve("/index.htm",
                 HttpResponse::ok("<html><head><link rel=\"stylesheet\" href=\"css/site.css\">"
                                  "<link rel=\"icon\" href=\"/favicon.ico\">"
                                  "<script src=\"js/app.js?v=3\"></script>"
                                  "<style>body { background: url(\"img/bg.png\") }</style></head>"
                                  "<body style=\"border-image: url(img/border.png)\">"
                                  "<img src=\"img/a.png\" srcset=\"img/a-1x.png 1x, img/a-2x.png 2x,img/a-3x.png 3x\">"
                                  "</body></html>"));
    server.serve("/css/site.css",
                 HttpResponse::ok("@import \"theme.css\";\n/* url(ignored.png) */\n"
                                  "@font-face { font-family: F; src: url(../fonts/f.woff2) format(\"woff2\"); }\n"
                                  ".x { background: url('../img/bg.png') }\n",
                                  "text/css"));
    // A stylesheet that mentions "html" is still a stylesheet, not a page.
    server.serve("/css/theme.css", HttpResponse::ok("html, h1 { background: url(../img/h.png) }\n", "text/css"));
    // Script files are saved, never scanned: the link inside is not followed.
    server.serve("/js/app.js", HttpResponse::ok("document.body.innerHTML = '<a href=\"evil.htm\">x</a>';",
                                                "application/javascript"));
    for (const char* picture : {"/img/bg.png", "/img/border.png", "/img/a.png", "/img/a-1x.png", "/img/a-2x.png",
                                "/img/a-3x.png", "/img/h.png", "/favicon.ico"})
        server.serve(picture, HttpResponse::ok(std::string("PNG ") + picture, "image/png"));
    server.serve("/fonts/f.woff2", HttpResponse::ok("wOF2", "font/woff2"));
}

TEST_F(CompleteCopyTest, StylesheetsScriptsAndSrcsetLandLocallyOnceEach) {
    serveStyledSite(server);
    mirror("/index.htm", 1);

    std::map<std::string, int> expected;
    for (const char* path : {"/index.htm", "/css/site.css", "/css/theme.css", "/js/app.js?v=3", "/img/bg.png",
                             "/img/border.png", "/img/a.png", "/img/a-1x.png", "/img/a-2x.png", "/img/a-3x.png",
                             "/img/h.png", "/favicon.ico", "/fonts/f.woff2"})
        expected[path] = 1;
    EXPECT_EQ(requestCounts(), expected);

    const std::string page = saved("index.htm");
    // The script is saved under its name without the query; srcset keeps its descriptors.
    EXPECT_EQ(saved("index.htm-img/app.js"), "document.body.innerHTML = '<a href=\"evil.htm\">x</a>';");
    EXPECT_NE(page.find("src=\"index.htm-img/app.js\""), std::string::npos) << page;
    EXPECT_NE(page.find("srcset=\"index.htm-img/a-1x.png 1x, index.htm-img/a-2x.png 2x,index.htm-img/a-3x.png 3x\""),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("url(\"index.htm-img/bg.png\")"), std::string::npos) << page;
    expectAllLocal(dl() + "site/index.htm");
    expectAllLocal(dl() + "site/index.htm-img/site.css");
    expectAllLocal(dl() + "site/index.htm-img/site.css-img/theme.css");
    // The background both the page and the stylesheet use is one copy, the page's.
    const std::string stylesheet = saved("index.htm-img/site.css");
    EXPECT_NE(stylesheet.find("url('bg.png')"), std::string::npos) << stylesheet;
    EXPECT_NE(stylesheet.find("/* url(ignored.png) */"), std::string::npos) << stylesheet;
}

// A stylesheet that can be continued waits in its partial file once it is large; it is still
// scanned and rewritten from there.
TEST_F(CompleteCopyTest, ALargeStylesheetThatWaitedInItsPartialFileIsStillRewritten) {
    serveStyledSite(server);
    HttpResponse large = HttpResponse::ok(
        "/*" + std::string(200000, ' ') + "*/\n.x { background: url('../img/bg.png') }\n", "text/css");
    large.headers.emplace_back("ETag", "\"sheet\"");
    server.serve("/css/site.css", large);
    mirror("/index.htm", 1);
    const std::string stylesheet = saved("index.htm-img/site.css");
    EXPECT_NE(stylesheet.find("url('bg.png')"), std::string::npos);
    EXPECT_EQ(stylesheet.find("../img/bg.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(dl() + "site/index.htm-img/site.css.part"));
}

TEST_F(CompleteCopyTest, APageLinkedTwiceAndWithAFragmentIsOneCopyBothLinksLocal) {
    const std::string longName(70, 'n');
    server.serve("/index.htm", HttpResponse::ok("<html><a href=\"a.htm\">a</a> <a href=\"b.htm\">b</a> "
                                                "<a href=\"" + longName + ".html\">long</a></html>"));
    server.serve("/a.htm", HttpResponse::ok("<html><a href=\"c.htm#part\">c</a> <a href=\"index.htm\">up</a></html>"));
    server.serve("/b.htm", HttpResponse::ok("<html><a href=\"c.htm\">c</a> <a href=\"a.htm#top\">a</a></html>"));
    server.serve("/c.htm", HttpResponse::ok("<html>C</html>"));
    server.serve("/" + longName + ".html", HttpResponse::ok("<html>long</html>"));

    mirror("/index.htm", 2);

    const std::map<std::string, int> counts = requestCounts();
    for (const auto& [path, count] : counts) EXPECT_EQ(count, 1) << path;
    EXPECT_EQ(counts.size(), 5u);

    // Whichever page queued c.htm first names its copy; the other page points at it.
    const std::string a = saved("index.htm-links/a.htm");
    const std::string b = saved("index.htm-links/b.htm");
    const bool viaA = fs::exists(dl() + "site/index.htm-links/a.htm-links/c.htm");
    const bool viaB = fs::exists(dl() + "site/index.htm-links/b.htm-links/c.htm");
    EXPECT_NE(viaA, viaB);
    EXPECT_NE(a.find(viaA ? "href=\"a.htm-links/c.htm#part\"" : "href=\"b.htm-links/c.htm#part\""),
              std::string::npos)
        << a;
    EXPECT_NE(b.find(viaA ? "href=\"a.htm-links/c.htm\"" : "href=\"b.htm-links/c.htm\""), std::string::npos) << b;
    // Links to pages already saved lead to them, the fragment kept.
    EXPECT_NE(a.find("href=\"../index.htm\""), std::string::npos) << a;
    EXPECT_NE(b.find("href=\"a.htm#top\""), std::string::npos) << b;
    // A long name is cut in its stem and still opens as a page.
    std::vector<std::string> longPages;
    for (const auto& entry : fs::directory_iterator(dl() + "site/index.htm-links"))
        if (entry.path().filename().string().starts_with("nnnn")) longPages.push_back(entry.path().filename());
    ASSERT_EQ(longPages.size(), 1u);
    EXPECT_TRUE(longPages[0].ends_with(".html")) << longPages[0];
    EXPECT_LE(longPages[0].size(), 57u);
}

// x.htm is first met on a page with no level left (a placeholder is written for it), then fetched
// through a slower page that still has a level: at the end the first page points at the copy and
// the placeholder is gone.
TEST_F(CompleteCopyTest, AnAddressSavedAfterItsPlaceholderIsLinkedLocallyAtTheEnd) {
    server.serve("/index.htm", HttpResponse::ok("<html><a href=\"a.htm\">a</a> <a href=\"slow.htm\">s</a></html>"));
    server.serve("/a.htm", HttpResponse::ok("<html><a href=\"b.htm\">b</a></html>"));
    server.serve("/b.htm", HttpResponse::ok("<html><a href=\"x.htm#x\">x</a></html>"));
    HttpResponse slow = HttpResponse::ok("<html><a href=\"x.htm\">x</a>" + std::string(400, ' ') + "</html>");
    slow.fault = test::HttpFault::Slow;
    slow.chunkSize = 50;
    slow.chunkDelayMs = 100;
    server.serve("/slow.htm", slow);
    server.serve("/x.htm", HttpResponse::ok("<html>X</html>"));

    mirror("/index.htm", 2);

    EXPECT_EQ(requestCounts()["/x.htm"], 1);
    const std::string copy = "index.htm-links/slow.htm-links/x.htm";
    ASSERT_TRUE(fs::exists(dl() + "site/" + copy));
    const std::string b = saved("index.htm-links/a.htm-links/b.htm");
    EXPECT_NE(b.find("href=\"../slow.htm-links/x.htm#x\""), std::string::npos) << b;
    EXPECT_FALSE(fs::exists(dl() + "site/index.htm-links/a.htm-links/b.htm-links/x.htm"));
}

// Links beyond the level get placeholder pages, one per address however many pages link it.
TEST_F(CompleteCopyTest, PagesLinkingAnAddressNotFollowedShareOnePlaceholder) {
    server.serve("/index.htm", HttpResponse::ok("<html><a href=\"a.htm\">a</a> <a href=\"b.htm\">b</a></html>"));
    server.serve("/a.htm", HttpResponse::ok("<html><a href=\"x.htm\">x</a></html>"));
    server.serve("/b.htm", HttpResponse::ok("<html><a href=\"x.htm#part\">x</a></html>"));
    mirror("/index.htm", 1);

    EXPECT_EQ(requestCounts().count("/x.htm"), 0u);
    int placeholders = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dl() + "site"))
        if (entry.path().filename() == "x.htm") ++placeholders;
    EXPECT_EQ(placeholders, 1);
    for (const char* page : {"index.htm-links/a.htm", "index.htm-links/b.htm"}) {
        const std::string text = saved(page);
        const std::smatch found = [&] {
            std::smatch match;
            std::regex_search(text, match, std::regex(R"re(href="([^"#]*x\.htm)#?[^"]*")re"));
            return match;
        }();
        ASSERT_FALSE(found.empty()) << text;
        const std::string target = (fs::path(dl() + "site/" + page).parent_path() / found[1].str()).string();
        EXPECT_NE(dir.read(fs::relative(target, dir.path()).string()).find("PagoroURL"), std::string::npos) << target;
    }
}

// With the setting off, a mirror is the one pages made without the import's copies.
TEST_F(CompleteCopyTest, WithTheSettingOffAMirrorIsTheOneOfEarlierVersions) {
    serveStyledSite(server);
    server.serve("/page.htm", HttpResponse::ok("<html><a href=\"index.htm#top\">up</a><img src=\"img/a.png\"></html>"));
    settings.setBool(Setting::CompleteCopy, false);
    mirror("/index.htm", 2, "off/");
    pageSaving.copies = nullptr;
    mirror("/index.htm", 2, "without/");
    const auto off = tree(dl() + "off/");
    EXPECT_EQ(off, tree(dl() + "without/"));
    // Neither fetched the script nor the srcset candidates.
    EXPECT_EQ(off.count("index.htm-img/app.js"), 0u);
    EXPECT_EQ(requestCounts().count("/img/a-2x.png"), 0u);
}

// A file fetched over FTP for a page counts as arrived: the page keeps pointing at it.
TEST_F(CompleteCopyTest, AFileFetchedOverFtpStaysLinkedLocally) {
    test::TempDirectory root;
    root.write("pub/notes.zip", "PK-notes");
    test::TestFtpServer ftp;
    ASSERT_TRUE(ftp.start(root.path())) << ftp.failure();
    server.serve("/index.htm", HttpResponse::ok("<html><a href=\"" + ftp.url("pub/notes.zip") + "\">n</a></html>"));
    mirror("/index.htm", 1);
    EXPECT_EQ(saved("index.htm-links/notes.zip"), "PK-notes");
    const std::string page = saved("index.htm");
    EXPECT_NE(page.find("href=\"index.htm-links/notes.zip\""), std::string::npos) << page;
}

// A repeat asks the FTP server only whether a file the book holds changed: the file's time (MDTM)
// went into the book, an unchanged file is not fetched (no RETR) nor written again, and a file
// with a later time is fetched whole.
TEST_F(CompleteCopyTest, ARepeatAsksTheFtpServerOnlyWhetherTheFileChanged) {
    test::TempDirectory root;
    const std::string served = root.write("pub/notes.zip", "PK-notes");
    const auto serverTime = [&](int year) {
        const QDateTime time(QDate(year, 5, 4), QTime(3, 2, 1), QTimeZone::utc());
        fs::last_write_time(served, fs::file_time_type::clock::from_sys(
                                        std::chrono::sys_seconds(std::chrono::seconds(time.toSecsSinceEpoch()))));
    };
    serverTime(2020);
    test::TestFtpServer ftp;
    ASSERT_TRUE(ftp.start(root.path())) << ftp.failure();
    HttpResponse index = HttpResponse::ok("<html><a href=\"" + ftp.url("pub/notes.zip") + "\">n</a></html>");
    index.entityTag = "\"i\"";
    server.serve("/index.htm", index);
    const auto retrieved = [&] {
        const auto& commands = ftp.commands();
        return std::count(commands.begin(), commands.end(), "RETR notes.zip");
    };
    mirror("/index.htm", 1);
    ASSERT_EQ(saved("index.htm-links/notes.zip"), "PK-notes");
    const auto entries = readBook(dir.read("dl/site/" + std::string(AddressBookName)));
    ASSERT_TRUE(entries);
    const auto notes = std::find_if(entries->begin(), entries->end(),
                                    [&](const BookEntry& entry) { return entry.address == ftp.url("pub/notes.zip"); });
    ASSERT_NE(notes, entries->end());
    EXPECT_EQ(notes->lastModified, "Mon, 04 May 2020 03:02:01 GMT");

    // The copy's time is set back, so that a file written again would show.
    const std::string copy = dir.path() + "dl/site/index.htm-links/notes.zip";
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(copy, old);
    ftp.clearCommands();
    observer.finished.clear();
    mirror("/index.htm", 1);
    EXPECT_EQ(retrieved(), 0);
    EXPECT_NE(std::find(ftp.commands().begin(), ftp.commands().end(), "MDTM notes.zip"), ftp.commands().end());
    EXPECT_EQ(fs::last_write_time(copy), old);
    EXPECT_EQ(saved("index.htm-links/notes.zip"), "PK-notes");
    std::vector<TransferResult> results;
    for (const auto& finished : observer.finished)
        if (finished.address == ftp.url("pub/notes.zip")) results.push_back(finished.result);
    EXPECT_EQ(results, std::vector<TransferResult>{TransferResult::Unchanged});
    EXPECT_NE(saved("index.htm").find("href=\"index.htm-links/notes.zip\""), std::string::npos);

    root.write("pub/notes.zip", "PK-changed");
    serverTime(2021);
    ftp.clearCommands();
    mirror("/index.htm", 1);
    EXPECT_EQ(retrieved(), 1);
    EXPECT_EQ(saved("index.htm-links/notes.zip"), "PK-changed");
    const std::string page = saved("index.htm");
    EXPECT_NE(page.find("href=\"index.htm-links/notes.zip\""), std::string::npos) << page;
}

// A link whose copy never arrives leads to its address instead of a missing file.
TEST_F(CompleteCopyTest, ALinkToACopyThatNeverArrivedLeadsToItsAddress) {
    server.serve("/index.htm", HttpResponse::ok("<html><a href=\"gone.htm\">g</a><img src=\"gone.png\"></html>"));
    mirror("/index.htm", 1);
    const std::string page = saved("index.htm");
    EXPECT_NE(page.find("href=\"" + server.url("/gone.htm") + "\""), std::string::npos) << page;
    EXPECT_NE(page.find("src=\"" + server.url("/gone.png") + "\""), std::string::npos) << page;
}

}  // namespace
}  // namespace pagoro
