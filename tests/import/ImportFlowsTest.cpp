#include "import/ImportFlows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "ImportFixture.h"
#include "import/PagoroShortcut.h"
#include "import/PlaceholderPage.h"

namespace pagoro {
namespace {

using ImportFlows = test::ImportTest;
using Lines = std::vector<std::string>;

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// The queued record whose address is the URL; fails the test when there is none.
QueueRecord recordFor(const std::vector<QueueRecord>& records, const std::string& url) {
    for (const QueueRecord& record : records)
        if (record.URL() == url) return record;
    ADD_FAILURE() << "not queued: " << url;
    return {};
}

TEST(PagoroShortcut, WrittenAsInternetShortcutAndReadWithTheOlderFilePreferred) {
    test::TempDirectory dir;
    ASSERT_TRUE(writePagoroShortcut(dir.path(), "http://example.com/a"));
    EXPECT_EQ(dir.read("Pagoro.url"), "[InternetShortcut]\r\nurl=http://example.com/a\r\n");
    EXPECT_EQ(readImportAddress(dir.path()), "http://example.com/a");

    dir.write("Pagoro.ini", "[config]\r\nurl=http://example.com/old\r\n");
    EXPECT_EQ(readImportAddress(dir.path()), "http://example.com/old");
    EXPECT_EQ(readPagoroShortcutFile(dir.path() + "Pagoro.ini"), "http://example.com/old");
    EXPECT_EQ(readPagoroShortcutFile(dir.path() + "Pagoro.url"), "http://example.com/a");
}

// ---- From the browser ----

TEST_F(ImportFlows, BrowserImportWithoutABrowserShowsTheBrowserSettings) {
    getallClick(context);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text,
              "You wanted to import an URL from an Browser -\n\runfortunately there was no Browser selected !\n\r"
              "Please select a valid Browser and repeat your action !");
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbOK));
    EXPECT_EQ(browserSettingsShown, 1);
    EXPECT_TRUE(importFinished);
    EXPECT_FALSE(exists(downloadDir()));
}

TEST_F(ImportFlows, AnEmptyBrowserFieldImportsFromTheDesktopsBrowser) {
    browser.desktopBrowser = true;
    browser.page = BrowserPage{"http://example.com/a.htm", "Desk"};
    getallClick(context);
    EXPECT_TRUE(dialogs.asked.empty()) << testing::PrintToString(messages());
    EXPECT_EQ(browserSettingsShown, 0);
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0].address, "http://example.com/a.htm");
    EXPECT_EQ(queued()[0].savePath, downloadDir() + "Desk/a.htm");
}

TEST_F(ImportFlows, BrowserThatGivesNoPageEndsWithFoundNoURL) {
    settings.setText(Setting::Browser, "/usr/bin/browser");
    NoBrowserBridge none;
    ImportContext withoutBrowser = makeContext(none);
    getallClick(withoutBrowser);
    EXPECT_EQ(messages(), Lines{"Found no URL.\n\rPlease check whether the browser is available!"});
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Message);
    EXPECT_EQ(broughtToFront, 1);
    EXPECT_TRUE(importFinished);
    EXPECT_FALSE(exists(downloadDir()));
}

// Both messages that found no address offer the windows' address field as their extra button;
// without a field (the headless mode) they offer none.
TEST_F(ImportFlows, MessagesWithoutAnAddressOfferTheAddressField) {
    NoBrowserBridge none;
    ImportContext withoutBrowser = makeContext(none);
    int fieldsOpened = 0;
    dialogs.pressExtraButton = true;
    for (const std::string browser : {"", "/usr/bin/browser"}) {
        SCOPED_TRACE(browser);
        settings.setText(Setting::Browser, browser);
        dialogs.offers.clear();
        withoutBrowser.enterAddress = nullptr;
        getallClick(withoutBrowser);
        ASSERT_EQ(dialogs.offers.size(), 1u);
        EXPECT_EQ(dialogs.offers[0].extraButton, "");

        withoutBrowser.enterAddress = [&] { ++fieldsOpened; };
        settings.setText(Setting::Language, "g");
        getallClick(withoutBrowser);
        ASSERT_EQ(dialogs.offers.size(), 2u);
        EXPECT_EQ(dialogs.offers[1].extraButton, "Adresse eingeben");
        settings.setText(Setting::Language, "e");
        getallClick(withoutBrowser);
        EXPECT_EQ(dialogs.offers[2].extraButton, "enter address");
        EXPECT_TRUE(importFinished);
    }
    EXPECT_EQ(fieldsOpened, 4);
    EXPECT_FALSE(exists(downloadDir()));
}

TEST_F(ImportFlows, PageFromTheNetIsQueuedAsTheDirectImportRecord) {
    settings.setText(Setting::Browser, "/usr/bin/browser");
    settings.setInteger(Setting::Level, 2);
    settings.setBool(Setting::ShowDir, true);
    const std::string url = "http://example.com/dir/find.cgi?x=1";
    browser.page = BrowserPage{url, "My: Page"};
    getallClick(context);

    const std::string dir = downloadDir() + "My- Page/";
    EXPECT_EQ(sink.queue, Lines{"\"" + url + "\";;;\"" + dir + "find.html\";0;1;0;;2;1;;;;"});
    EXPECT_EQ(importLog(), "24.12.1998;13:05:09;" + url + ";\"" + dir + "\";\r\n");
    EXPECT_EQ(root.read("dl/My- Page/Pagoro.url"), "[InternetShortcut]\r\nurl=" + url + "\r\n");
    EXPECT_EQ(importLines, Lines{"036153;\"../My- Page/find.html\";\"My- Page\""});
    EXPECT_EQ(reportedFiles, (Lines{dir + "find.html", dir + "PagoroSL.htm"}));
    // The page is not saved yet: "show directory" waits for the engine to save it.
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(importButtonEnabled, 1);
    EXPECT_TRUE(browser.saveTargets.empty());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(importFinished);
}

TEST_F(ImportFlows, LaterPutsTheDirectImportWithItsLoginIntoTheTodoList) {
    settings.setText(Setting::Browser, "/usr/bin/browser");
    settings.setBool(Setting::UsePassword, true);
    later = true;
    browser.page = BrowserPage{"http://example.com/", "T"};
    getallClick(context);
    EXPECT_TRUE(sink.queue.empty());
    ASSERT_EQ(sink.todo.size(), 1u);
    EXPECT_EQ(readQueueRecord(sink.todo[0]).address, "user:pw|http://example.com/");
}

TEST_F(ImportFlows, ALoginInTheAddressGoesIntoTheLineAloneNeverIntoNamesOrRecords) {
    const std::string address = "http://anna:s3cret@example.com/dir/page.htm";
    settings.setText(Setting::Browser, "/usr/bin/browser");
    settings.setBool(Setting::UsePassword, true);  // the login given is not asked for again
    const std::vector<std::function<void()>> imports{
        [&] {
            browser.page = BrowserPage{address, address};
            getallClick(context);
        },
        [&] { newdragdropdivideClick(context, address, address, true, ""); },
    };
    for (std::size_t i = 0; i < imports.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "from the browser" : "dropped");
        sink.queue.clear();
        importLines.clear();
        dialogs.answers = {DialogResult::Yes};  // the second import of the address goes ahead
        imports[i]();
        ASSERT_EQ(sink.queue.size(), 1u);
        EXPECT_EQ(readQueueRecord(sink.queue[0]).address, "anna:s3cret|http://example.com/dir/page.htm");
        EXPECT_EQ(importLog().find("s3cret"), std::string::npos) << importLog();
        for (const std::string& line : importLines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(downloadDir())) {
            EXPECT_EQ(entry.path().string().find("s3cret"), std::string::npos) << entry.path();
            if (entry.is_regular_file()) {
                EXPECT_EQ(test::readFile(entry.path().string()).find("s3cret"), std::string::npos) << entry.path();
            }
        }
    }
}

TEST_F(ImportFlows, PageSavedByTheBrowserIsLocalized) {
    settings.setText(Setting::Browser, "/usr/bin/browser");
    settings.setInteger(Setting::LoadFromNet, 0);
    browser.page = BrowserPage{"http://example.com/dir/", "Saved"};
    browser.savedContent = "<body><img src=\"a.gif\"></body>";
    getallClick(context);

    const std::string page = downloadDir() + "Saved/document.htm";
    EXPECT_EQ(browser.saveTargets, Lines{page});
    EXPECT_EQ(test::readFile(page), "<body><img src=\"document.htm-img/a.gif\"></body>");
    EXPECT_EQ(recordFor(queued(), "http://example.com/dir/a.gif").savePath,
              downloadDir() + "Saved/document.htm-img/a.gif");
}

TEST_F(ImportFlows, BrowserThatCannotSaveOffersTryAgainUntilTheFileArrives) {
    settings.setText(Setting::Browser, "/usr/bin/browser");
    settings.setInteger(Setting::LoadFromNet, 0);
    settings.setInteger(Setting::Level, 1);
    browser.page = BrowserPage{"http://example.com/p.htm", "P"};
    dialogs.answers = {DialogResult::No, DialogResult::No};
    // The browser finishes writing while the second question is open.
    dialogs.beforeAnswer = [this](std::size_t n) {
        if (n == 1) root.write("dl/P/p.htm", "<a href=\"next.htm\">n</a>");
    };
    getallClick(context);

    EXPECT_EQ(messages(),
              (Lines{"Could not import file from Browser!\n\rImport file directly from the Net?\n\r"
                     "If the Browser still saves the file - wait\n\rand then click 'try again'!",
                     "The requested file is not available (yet)!\n\rImport file directly from the Net?\n\r"
                     "If the Browser still saves the file - wait\n\rand then click 'try again'!"}));
    EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbYes | mbNo | mbCancel));
    EXPECT_EQ(dialogs.offers[0].yesCaption, "direct import");
    EXPECT_EQ(dialogs.offers[0].noCaption, "try again");
    EXPECT_EQ(recordFor(queued(), "http://example.com/next.htm").savePath, downloadDir() + "P/p.htm-links/next.htm");
}

TEST_F(ImportFlows, BrowserThatCannotSaveLetsTheUserImportDirectlyOrCancel) {
    settings.setText(Setting::Browser, "/usr/bin/browser");
    settings.setInteger(Setting::LoadFromNet, 0);
    browser.page = BrowserPage{"http://example.com/p.htm", "P"};
    dialogs.answers = {DialogResult::Yes};
    getallClick(context);
    EXPECT_EQ(sink.queue, Lines{"\"http://example.com/p.htm\";;;\"" + downloadDir() + "P/p.htm\";0;1;0;;0;1;;;;"});

    dialogs.answers = {DialogResult::Cancel};
    importFinished = false;
    newIMPORT(context);
    EXPECT_TRUE(importFinished);
    EXPECT_EQ(sink.queue.size(), 1u);
}

// ---- From a local file ----

const std::string LocalPage = "<body><img src=\"pics/a.gif\"><a href=\"sub/next.htm\">n</a></body>";

TEST_F(ImportFlows, LocalFileWithoutShortcutFetchesItsRelativeLinksFromItsOwnDirectory) {
    settings.setBool(Setting::BrowserImport, false);
    settings.setBool(Setting::ShowDir, true);
    settings.setInteger(Setting::Level, 1);
    const std::string source = root.write("src/page.htm", LocalPage);
    dialogs.files = {source};
    getallClick(context);

    ASSERT_EQ(dialogs.chooserRequests.size(), 1u);
    EXPECT_EQ(dialogs.chooserRequests[0].filter, "HTML-files|*.htm*|all files|*.*");
    EXPECT_EQ(dialogs.chooserRequests[0].proposed, downloadDir());
    const std::string dir = downloadDir() + "local import/";
    EXPECT_EQ(test::readFile(dir + "page.htm"),
              "<body><img src=\"page.htm-img/a.gif\"><a href=\"page.htm-links/next.htm\">n</a></body>");
    EXPECT_EQ(root.read("dl/local import/Pagoro.url"), "[InternetShortcut]\r\nurl=file://" + source + "\r\n");
    EXPECT_EQ(importLines, Lines{"036153;\"../local import/page.htm\";\"local import\""});
    EXPECT_TRUE(dialogs.asked.empty());
    // "show directory" shows the import directory once, when its page is copied.
    EXPECT_EQ(shell.opened, Lines{dir});
    EXPECT_EQ(openedDirectories, Lines{dir});
}

// A small tree of local pages: the links of a local page name local files, which are copied as the
// page was (the engine fetches only web and FTP addresses), as deep as the level says.
TEST_F(ImportFlows, LocalTreeIsCopiedCompleteIntoTheImportDirectory) {
    settings.setBool(Setting::BrowserImport, false);
    settings.setInteger(Setting::Level, 1);
    settings.setBool(Setting::UsePassword, true);
    const std::string source = root.write(
        "src/index.htm",
        "<body><img src=\"pics/a.gif\"><img src=\"" + root.path() + "src/pics/b%20b.gif\">"  // from the root
        "<a href=\"sub/next.htm\">n</a><a href=\"../outside.txt\">o</a><a href=\"missing.htm\">m</a>"
        "<a href=\"http://example.com/web.htm\">w</a><a href=\"/dev/zero\">z</a></body>");
    root.write("src/pics/a.gif", "GIF-a");
    root.write("src/pics/b b.gif", "GIF-b");
    root.write("outside.txt", "outside");
    root.write("src/sub/next.htm", "<html><img src=\"../pics/a.gif\"><img src=\"c.gif\"><a href=\"deeper.htm\">d</a>");
    root.write("src/sub/c.gif", "GIF-c");
    root.write("src/sub/deeper.htm", "<html>too deep</html>");
    dialogs.files = {source};
    getallClick(context);

    const std::string dir = downloadDir() + "local import/";
    const std::string saved = test::readFile(dir + "index.htm");
    for (const char* link : {"src=\"index.htm-img/a.gif\"", "src=\"index.htm-img/b b.gif\"",
                             "href=\"index.htm-links/next.htm\"", "href=\"index.htm-links/outside.txt\""}) {
        EXPECT_NE(saved.find(link), std::string::npos) << link << " in " << saved;
    }
    EXPECT_EQ(test::readFile(dir + "index.htm-img/a.gif"), "GIF-a");
    EXPECT_EQ(test::readFile(dir + "index.htm-img/b b.gif"), "GIF-b");
    EXPECT_EQ(test::readFile(dir + "index.htm-links/outside.txt"), "outside");
    // The linked page is localized in turn: the picture its parent has is reused, not copied again,
    // and the page one level too deep becomes a placeholder that leads to the local file.
    EXPECT_EQ(test::readFile(dir + "index.htm-links/next.htm"),
              "<html><img src=\"../index.htm-img/a.gif\"><img src=\"next.htm-img/c.gif\">"
              "<a href=\"next.htm-links/deeper.htm\">d</a>");
    EXPECT_EQ(test::readFile(dir + "index.htm-links/next.htm-img/c.gif"), "GIF-c");
    EXPECT_NE(test::readFile(dir + "index.htm-links/next.htm-links/deeper.htm")
                  .find("content=\"file://" + root.path() + "src/sub/deeper.htm\""),
              std::string::npos);

    // Only the web link goes to the download list; the login was asked for it alone and belongs to
    // the page's own server, which a local page has none of.
    const auto records = queued();
    ASSERT_EQ(records.size(), 1u) << testing::PrintToString(sink.queue);
    EXPECT_EQ(records[0].address, "http://example.com/web.htm");
    EXPECT_EQ(records[0].savePath, dir + "index.htm-links/web.htm");
    // Each local link ends like a transfer, in download-list order (pages first, then the files as
    // they were found), and the imported page itself last; a missing file and a device are given up.
    const std::string from = "file://" + root.path();
    using Copies = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(sink.localCopies, (Copies{{from + "src/sub/next.htm", true},
                                        {from + "src/missing.htm", false},
                                        {"file:///dev/zero", false},
                                        {from + "outside.txt", true},
                                        {from + "src/pics/b%20b.gif", true},
                                        {from + "src/pics/a.gif", true},
                                        {from + "src/sub/c.gif", true},
                                        {from + "src/index.htm", true}}));
    // Everything copied lies in the import directory.
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
        if (entry.is_regular_file()) written.push_back(entry.path().string());
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected{
        dir + "Pagoro.url", dir + "index.htm", dir + "index.htm-img/a.gif", dir + "index.htm-img/b b.gif",
        dir + "index.htm-links/next.htm", dir + "index.htm-links/next.htm-img/c.gif",
        dir + "index.htm-links/next.htm-links/Pagoro.lst", dir + "index.htm-links/next.htm-links/deeper.htm",
        dir + "index.htm-links/outside.txt", downloadDir() + "import.log",
        root.path() + "outside.txt", root.path() + "src/index.htm", root.path() + "src/pics/a.gif",
        root.path() + "src/pics/b b.gif", root.path() + "src/sub/c.gif", root.path() + "src/sub/deeper.htm",
        root.path() + "src/sub/next.htm"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
}

TEST_F(ImportFlows, LocalFileWithAcceptedShortcutFetchesItsRelativeLinksFromTheWeb) {
    settings.setBool(Setting::BrowserImport, false);
    const std::string source = root.write("src/page.htm", LocalPage);
    root.write("src/Pagoro.url", "[InternetShortcut]\r\nurl=http://example.com/dir/page.htm\r\n");
    dialogs.files = {source};
    getallClick(context);

    EXPECT_EQ(messages(), Lines{"Found the file 'Pagoro.url' in the same directory with the following URL:\n\r\n\r"
                                "http://example.com/dir/page.htm\n\r\n\rWould you like to use this URL as the base "
                                "address for relative links in the file?"});
    EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(recordFor(queued(), "http://example.com/dir/pics/a.gif").savePath,
              downloadDir() + "local import/page.htm-img/a.gif");
}

TEST_F(ImportFlows, LocalFileThatCannotBeCopiedEndsTheImport) {
    settings.setBool(Setting::BrowserImport, false);
    dialogs.files = {root.path() + "missing.htm"};
    getallClick(context);
    const std::string dir = downloadDir() + "local import/";
    EXPECT_EQ(messages(), Lines{"The file\n\r   '" + root.path() + "missing.htm'\n\rcould not be copied to\n\r   '" +
                                dir + "missing.htm'.\n\rAborting Import-process!"});
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
    EXPECT_TRUE(importFinished);
    EXPECT_TRUE(exists(dir + "Pagoro.url"));
    EXPECT_TRUE(sink.queue.empty());
}

// ---- Dropped links and re-checks ----

TEST_F(ImportFlows, DroppedLinkWithoutTitleGoesIntoDirWithTheRecheckRecord) {
    settings.setBool(Setting::CheckModified, true);
    settings.setInteger(Setting::Level, 1);
    newdragdropdivideClick(context, " http://example.com/news/ ", "", true, "");

    const std::string dir = downloadDir() + "dir/";
    EXPECT_EQ(sink.queue, Lines{"\"http://example.com/news/\";;;\"" + dir + "document.htm\";0;1;1;;1;1;;;;"});
    EXPECT_EQ(importLog(), "24.12.1998;13:05:09;http://example.com/news/;\"" + dir + "\";\r\n");
    EXPECT_EQ(root.read("dl/dir/Pagoro.url"), "[InternetShortcut]\r\nurl=http://example.com/news/\r\n");
    EXPECT_EQ(reportedFiles, (Lines{dir + "document.htm", dir + "PagoroSL.htm"}));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(importFinished);
    EXPECT_EQ(importButtonEnabled, 1);
}

TEST_F(ImportFlows, DroppedPlaceholderIsReplacedInPlaceWithoutTheVerifyQuestion) {
    const std::string dir = downloadDir() + "Title/index.htm-links/";
    LinkLists parent;
    parent.append("a.gif", "http://example.com/a.gif", "index.htm-img/a.gif");
    parent.append("news.htm", "ohttp://example.com/news.htm", "index.htm-links/news.html");
    ASSERT_TRUE(savelocalHTML(dir + "news.html", "ohttp://example.com/news.htm", &parent, 'e', nullptr));
    newdragdropdivideClick(context, "file://" + dir + "news.html", "Pagoro-Link", true, "");

    EXPECT_TRUE(dialogs.asked.empty());
    ASSERT_EQ(sink.queue.size(), 1u);
    const QueueRecord record = readQueueRecord(sink.queue[0]);
    EXPECT_EQ(record.address, "http://example.com/news.htm");
    EXPECT_EQ(record.savePath, dir + "news.html");
    EXPECT_EQ(record.lists.savelinks, (Lines{"index.htm-img/a.gif", "index.htm-links/news.html"}));
    EXPECT_EQ(record.lists.loadinglinks, (Lines{"http://example.com/a.gif", "http://example.com/news.htm"}));
    EXPECT_EQ(record.lists.pagelinks, (Lines{"Z", "Z"}));
    EXPECT_EQ(importLog(), "24.12.1998;13:05:09;http://example.com/news.htm;\"" + dir + "\";\r\n");
    EXPECT_FALSE(exists(dir + "Pagoro.url"));
}

TEST_F(ImportFlows, RecheckWithVerifyReusesTheDirectoryAndThePageNameAndLogsNothing) {
    settings.setText(Setting::Language, "g");
    const std::string url = "http://example.com/find.cgi";
    const std::string shortcut = root.write("dl/Find/Pagoro.url", "[InternetShortcut]\r\nurl=" + url + "\r\n");
    const std::string log = "01.02.1998;10:00:00;" + url + ";\"" + downloadDir() + "Find/\";\r\n";
    root.write("dl/import.log", log);
    dialogs.answers = {DialogResult::Yes};
    newdragdropdivideClick(context, url, "", false, shortcut);

    EXPECT_EQ(messages(), Lines{"Soll der vorhandene Download überprüft werden - oder soll der\n\rentsprechende Link "
                                "als neuer Download behandelt werden?\n\rBeim Überprüfen werden die betreffenden "
                                "Dateien aktualisiert\n\rund möglicherweise ersetzt."});
    EXPECT_EQ(dialogs.offers[0].yesCaption, "Überprüfen");
    EXPECT_EQ(dialogs.offers[0].noCaption, "Neuer Download");
    EXPECT_TRUE(dialogs.offers[0].logo);
    ASSERT_EQ(sink.queue.size(), 1u);
    // The first import named the page with CgiToHTML; the re-check replaces that page.
    EXPECT_EQ(readQueueRecord(sink.queue[0]).savePath, downloadDir() + "Find/find.html");
    EXPECT_EQ(importLog(), log);
}

TEST_F(ImportFlows, DroppedDesktopShortcutIsANewDownloadAndStaysUntouched) {
    const std::string content = "[InternetShortcut]\r\nURL=http://news.example/\r\n";
    const std::string shortcut = root.write("Desktop/News.url", content);
    newdragdropdivideClick(context, "http://news.example/", "News", true, shortcut);

    EXPECT_TRUE(dialogs.asked.empty());
    ASSERT_EQ(sink.queue.size(), 1u);
    EXPECT_EQ(readQueueRecord(sink.queue[0]).savePath, downloadDir() + "News/document.htm");
    EXPECT_EQ(root.read("Desktop/News.url"), content);
}

TEST_F(ImportFlows, DroppedLocalPageIsCopiedWithItsRelativeLinks) {
    root.write("src/my page.htm", LocalPage);
    root.write("src/pics/a.gif", "GIF-a");
    newdragdropdivideClick(context, "file://" + root.path() + "src/my%20page.htm", "Mine", true, "");
    const std::string dir = downloadDir() + "Mine/";
    EXPECT_TRUE(exists(dir + "my page.htm"));
    EXPECT_EQ(test::readFile(dir + "my page.htm-img/a.gif"), "GIF-a");
    EXPECT_TRUE(sink.queue.empty());

    newdragdropdivideClick(context, "file://" + root.path() + "missing%20page.htm", "T", true, "");
    EXPECT_EQ(messages(), Lines{"The file\n\r   '" + root.path() + "missing page.htm'\n\rcould not be copied to\n\r   '" +
                                downloadDir() + "T/missing page.htm'.\n\rAborting Import-process!"});
    EXPECT_TRUE(importFinished);
}

}  // namespace
}  // namespace pagoro
