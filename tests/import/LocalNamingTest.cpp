/*
 * Checks how an import turns page titles, web addresses and name patterns into names on disk. A
 * title becomes a directory, numbered when a Pagoro.url or Pagoro.ini in it holds another address;
 * the page is named after its address, and its pictures and linked pages go into directories named
 * after the page. Date, time and locale come from an Environment that the tests replace, and
 * messages go to scripted dialogs. Several tests add files step by step and check after each, so
 * the order of their lines matters. The later tests send reserved, hostile and overlong names
 * through the same functions.
 */
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "import/ImportDirectoryShown.h"
#include "import/LocalNaming.h"
#include "import/OwnNames.h"
#include "platform/Environment.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

// A fixed moment and locale: 24 December 1998, 13:05:09.
struct FixedMoment : Environment {
    // The time can be replaced, the date cannot. The locale decides how both are spelled in a
    // name: this moment is "24.12.1998" under de_DE and "12-24-1998" under en_US.
    explicit FixedMoment(const char* localeName, QTime time = QTime(13, 5, 9))
        : fixedLocale(QString::fromLatin1(localeName)), moment(QDate(1998, 12, 24), time) {}
    QLocale fixedLocale;
    QDateTime moment;
    // The same moment on each call, so two expansions in one test cannot fall on different sides
    // of midnight.
    QDateTime now() const override { return moment; }
    QLocale locale() const override { return fixedLocale; }
};

// Marks a directory as taken by url, which is what uniqueImportDir compares with. The directory is
// relative to root and must end in "/", because the file name is appended as it stands: "Title"
// would give the file "TitlePagoro.url".
void writeShortcut(const test::TempDirectory& root, const std::string& directory, const std::string& url) {
    root.write(directory + "Pagoro.url", "[InternetShortcut]\r\nurl=" + url + "\r\n");
}

// Works by a round trip: fromUtf8 puts U+FFFD in place of malformed input, and that encodes as
// three other bytes, so a lone "\xc3" no longer equals what went in. The length is passed along,
// so a zero byte inside the text is compared too.
bool isValidUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8() ==
           QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

TEST(CgiToHtml, ReplacesOnlyAScriptExtensionOfTheFileName) {
    struct Case {
        std::string text, expected;
    };
    // The extension is cut out where it stands and ".html" goes to the very end, behind a query:
    // "find.cgi?q=x" loses ".cgi" and becomes "find?q=x.html". Outer blanks go only along with a
    // replacement; " page.htm " has no script extension and keeps them.
    const Case cases[] = {
        {"", ""},
        {"find.cgi?q=x", "find?q=x.html"},
        {"/dl/find.cgi", "/dl/find.html"},
        {"FIND.CGI", "FIND.html"},
        {"http://h/bin/run.EXE", "http://h/bin/run.html"},
        {" x.asp ", "x.html"},
        {"lib.dll", "lib.html"},
        {"page.HTM", "page.HTM"},
        {" page.htm ", " page.htm "},
        {"http://h/a.cgi?x=/y", "http://h/a.cgi?x=/y"},  // the file name is y: no extension
        {"http://h/", "http://h/"},
        // A directory or server holding the extension keeps it; only the file's own goes.
        {"/dl/www.planet.de/index.pl", "/dl/www.planet.de/index.html"},
        {"/dl/a.cgi/find.cgi", "/dl/a.cgi/find.html"},
    };
    for (const Case& c : cases) EXPECT_EQ(cgiTOhtml(c.text), c.expected) << c.text;
}

TEST(RealDateiName, ExpandsNameDateAndTime) {
    FixedMoment german("de_DE");
    // Declared after the moment it installs, so it is destroyed first and the environment in use
    // does not outlive its object.
    ScopedEnvironment use(german);
    struct Case {
        std::string pattern, name;
        // In days, with fractions; it is added to date and time together, so 13:05 decides whether
        // half a day reaches the next date.
        double offset;
        std::string expected;
    };
    // An empty name leaves "<name>" standing, while ".." is replaced by the default page name.
    // Text put in for a placeholder is not searched again, which is why the name "x<name>" comes
    // out unchanged.
    const Case cases[] = {
        {"/d/<name>", "a.zip", 0, "/d/a.zip"},
        {"/d/<name>-<name>", "a", 0, "/d/a-a"},
        {"/d/<name>", "", 0, "/d/<name>"},
        {"/d/<date>/<name>", "a", 0, "/d/24.12.1998/a"},
        {"/d/<date>", "", -1, "/d/23.12.1998"},
        {"/d/<date>", "", -30, "/d/24.11.1998"},
        {"/d/<date>", "", 0.5, "/d/25.12.1998"},   // 13:05 plus half a day is tomorrow
        {"/d/<date>", "", -0.6, "/d/23.12.1998"},  // 13:05 minus 14.4 hours is yesterday
        {"/d/<time>", "", -5, "/d/13-05-09"},      // the offset moves the date only
        {"/d/<date><date>", "", 0, "/d/24.12.199824.12.1998"},
        // The name comes from a URL: it never climbs out and never repeats forever.
        {"/d/<name>", "..", 0, "/d/document.htm"},
        {"/d/<name>", "a\x01z", 0, "/d/a-z"},
        {"/d/<name>", "x<name>", 0, "/d/x<name>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getRealDateiName(c.pattern, c.name, c.offset), c.expected) << c.pattern << " " << c.offset;

    // Nested inside the German environment of the same scope; the two are undone in reverse order.
    // The afternoon hour becomes "1" with "PM" behind it, and "-" separates the parts of both date
    // and time.
    FixedMoment american("en_US");
    ScopedEnvironment useAmerican(american);
    EXPECT_EQ(getRealDateiName("<date>_<time>", "", 0), "12-24-1998_1-05-09 PM");
}

TEST(RealDateiName, NewestExistingExpansionWithinThirtyDays) {
    FixedMoment german("de_DE");
    ScopedEnvironment use(german);
    test::TempDirectory root;
    const std::string pattern = root.path() + "<date>-<name>";

    EXPECT_EQ(getLastExistingDateiName(pattern, "a.txt"), "");
    // Written just now and still not found: the date in the name counts, not the time of the file.
    // From 24 December the search reaches back to 24 November inclusive.
    root.write("23.11.1998-a.txt", "31 days back");
    EXPECT_EQ(getLastExistingDateiName(pattern, "a.txt"), "");
    root.write("24.11.1998-a.txt", "30 days back");
    EXPECT_EQ(getLastExistingDateiName(pattern, "a.txt"), root.path() + "24.11.1998-a.txt");
    // From here each file carries a later date than the ones before it, and all of them stay in
    // place. Writing 24.12.1998 first would hide the others and leave these steps without meaning.
    root.write("20.12.1998-a.txt", "");
    root.write("22.12.1998-a.txt", "");
    EXPECT_EQ(getLastExistingDateiName(pattern, "a.txt"), root.path() + "22.12.1998-a.txt");
    root.write("24.12.1998-a.txt", "");
    EXPECT_EQ(getLastExistingDateiName(pattern, "a.txt"), root.path() + "24.12.1998-a.txt");

    // Without "<date>" the one expansion either exists or not; a directory is no file.
    EXPECT_EQ(getLastExistingDateiName(root.path() + "<name>", "b.zip"), "");
    root.write("b.zip", "x");
    EXPECT_EQ(getLastExistingDateiName(root.path() + "<name>", "b.zip"), root.path() + "b.zip");
    root.write("dir/c", "");
    EXPECT_EQ(getLastExistingDateiName(root.path() + "<name>", "dir"), "");
}

TEST(ImportDirectory, NumbersADirectoryTakenByAnotherAddress) {
    test::TempDirectory root;
    const std::string title = root.path() + "Title/";
    // Asking for a name claims nothing. A directory counts as taken once a shortcut with another
    // address lies in it, so the test writes one wherever it needs the name occupied.
    EXPECT_EQ(uniqueImportDir(title, "http://a.de/"), title);  // free

    writeShortcut(root, "Title/", "http://a.de/");
    EXPECT_EQ(uniqueImportDir(title, "http://a.de/"), title);  // the same address again
    EXPECT_EQ(uniqueImportDir(title, "http://b.de/"), root.path() + "Title-00001/");
    writeShortcut(root, "Title-00001/", "http://b.de/");
    EXPECT_EQ(uniqueImportDir(title, "http://c.de/"), root.path() + "Title-00002/");
    // The search starts again at the plain name and stops at the first directory that is free or
    // already holds this address. Title/ belongs to a.de, Title-00001/ to b.de, so the earlier
    // import is found again although a free number follows.
    EXPECT_EQ(uniqueImportDir(title, "http://b.de/"), root.path() + "Title-00001/");
    // Gets the number c.de was offered above, since no shortcut was written for c.de.
    EXPECT_EQ(uniqueImportDir(title, "HTTP://A.DE/"), root.path() + "Title-00002/");  // exact comparison

    // A number goes before the last dot-separated part.
    writeShortcut(root, "news.today/", "http://a.de/");
    EXPECT_EQ(uniqueImportDir(root.path() + "news.today/", "http://n.de/"),
              root.path() + "news-00001.today/");

    // "Pagoro.ini" decides when it is there.
    root.write("Both/Pagoro.ini", "[config]\r\nurl=http://ini.de/\r\n");
    writeShortcut(root, "Both/", "http://url.de/");
    EXPECT_EQ(uniqueImportDir(root.path() + "Both/", "http://ini.de/"), root.path() + "Both/");
    EXPECT_EQ(uniqueImportDir(root.path() + "Both/", "http://url.de/"), root.path() + "Both-00001/");
    // A shortcut without an address leaves the directory free.
    root.write("Empty/Pagoro.url", "[InternetShortcut]\r\n");
    EXPECT_EQ(uniqueImportDir(root.path() + "Empty/", "http://x.de/"), root.path() + "Empty/");
}

TEST(ImportDirectory, DateDirectoryTitleAndDefaultName) {
    test::TempDirectory root;
    {
        // The inner block ends the German environment before the American one begins.
        FixedMoment german("de_DE");
        ScopedEnvironment use(german);
        EXPECT_EQ(importDirectory(root.path(), true, "My Page", "http://a.de/"),
                  root.path() + "24.12.1998/My Page/");
    }
    FixedMoment american("en_US");
    ScopedEnvironment use(american);
    EXPECT_EQ(importDirectory(root.path(), true, "My Page", "http://a.de/"),
              root.path() + "12-24-1998/My Page/");
    // ":", "/" and "?" each turn into one "-", so a slash in a title cannot open another directory
    // level.
    EXPECT_EQ(importDirectory(root.path(), false, "Q: a/b?", "http://a.de/"), root.path() + "Q- a-b-/");

    // Takes off the final "/" of the path: the result must be the same whether or not the download
    // directory is given with one.
    const std::string noSlash = root.path().substr(0, root.path().size() - 1);
    EXPECT_EQ(importDirectory(noSlash, false, "", "http://a.de/"), root.path() + "DIR/");
    writeShortcut(root, "DIR/", "http://a.de/");
    // The default name follows the same rule as a title: DIR/ now belongs to a.de, so b.de gets a
    // number.
    EXPECT_EQ(importDirectory(root.path(), false, "", "http://b.de/"), root.path() + "DIR-00001/");
}

TEST(ImportPageName, FileNameOfTheAddress) {
    struct Case {
        std::string directory, url;
        bool cgiToHtml;
        std::string expected;
    };
    const Case cases[] = {
        {"/dl/T/", "http://h.de/", false, "/dl/T/document.htm"},
        {"/dl/T/", "http://h.de/a/news.htm#top", false, "/dl/T/news.htm"},
        {"/dl/T/", "http://h.de/find.asp?x=1", true, "/dl/T/find.html"},
        {"/dl/T/", "http://h.de/find.asp?x=1", false, "/dl/T/find.asp"},
        {"/dl/www.planet.de/", "http://www.planet.de/cgi/find.pl", true, "/dl/www.planet.de/find.html"},
        {"/dl/local import/", "file:///home/u/Doc.htm", true, "/dl/local import/Doc.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(importPageName(c.directory, c.url, c.cgiToHtml), c.expected) << c.url;
}

TEST(LinkNames, PicturesAndPagesBesideThePage) {
    struct Case {
        std::string url;
        LinkNameKind kind;
        bool placeholder;
        std::string expected;
    };
    // Percent codes are decoded and the query is ignored, so "q=a.htm" lends no ending. A picture
    // keeps a script extension ("pic.cgi"), a page loses it ("find"). A placeholder needs an HTML
    // ending: "news" gets ".html", while ".htm" and ".HTML" are accepted as they are.
    const Case cases[] = {
        {"http://h.de/pics/a%20b.gif", LinkNameKind::Picture, false, "index.htm-img/a b.gif"},
        {"http://h.de/pics/", LinkNameKind::Picture, false, "index.htm-img/image"},
        {"http://h.de/pic.cgi?id=3", LinkNameKind::Picture, false, "index.htm-img/pic.cgi"},
        {"http://h.de/a/b.htm#top", LinkNameKind::Page, false, "index.htm-links/b.htm"},
        {"http://h.de/dir/", LinkNameKind::Page, false, "index.htm-links/document.htm"},
        {"http://h.de/cgi/find.pl?q=a.htm", LinkNameKind::Page, false, "index.htm-links/find"},
        {"http://h.de/cgi/FIND.PL?q=1", LinkNameKind::Page, false, "index.htm-links/FIND"},
        {"http://www.planet.de/x.pl", LinkNameKind::Page, false, "index.htm-links/x"},
        {"http://h.de/Data.ZIP", LinkNameKind::Page, false, "index.htm-links/Data.ZIP"},
        {"http://h.de/a/news", LinkNameKind::Page, true, "index.htm-links/news.html"},
        {"http://h.de/a/news.htm", LinkNameKind::Page, true, "index.htm-links/news.htm"},
        {"http://h.de/a/NEWS.HTML", LinkNameKind::Page, true, "index.htm-links/NEWS.HTML"},
        {"http://h.de/x.pl?y=1", LinkNameKind::Page, true, "index.htm-links/x.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkLocalName("index.htm", c.url, c.kind, c.placeholder), c.expected) << c.url;
}

// "show directory" shows an import's own directory, never the link directories below it.
TEST(LinkNames, ImportDirectoryOfASavedFileLiesAboveItsLinkDirectories) {
    // The path is cut before the outermost directory formed from a page name plus "-img" or
    // "-links", so three nested link directories still lead to "/dl/T/". The ending must close the
    // directory name, which rules out "a.htm-imgx".
    const std::pair<std::string, std::string> cases[] = {
        {"/dl/T/index.htm", "/dl/T/"},
        {"/dl/T/index.htm-img/a.gif", "/dl/T/"},
        {"/dl/T/index.htm-links/b.htm-links/c.htm-img/d.jpg", "/dl/T/"},
        {"/dl/24.12.1998/T/a.htm-links/x", "/dl/24.12.1998/T/"},
        {"/dl/T/pictures/a.gif", "/dl/T/pictures/"},  // a directory of the server's own naming
        {"/dl/T/-img/a.gif", "/dl/T/-img/"},          // no page before the ending
        {"/dl/T/a.htm-imgx/a.gif", "/dl/T/a.htm-imgx/"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(importDirectoryOf(path), expected) << path;
}

TEST(LinkNames, NumberedUntilNoEntryOfThePageHoldsTheName) {
    struct Case {
        std::vector<std::string> savelinks;
        std::string name, expected;
    };
    // Whole entries are compared, with case: "Z", a name below "../" and "Index.htm" do not
    // collide with "index.htm". The number goes before the extension, or to the end where there is
    // none. A new number has to be checked against the entire list again, as an earlier entry may
    // hold it.
    const Case cases[] = {
        {{}, "p-links/index.htm", "p-links/index.htm"},
        {{"Z", "../p-links/index.htm"}, "p-links/index.htm", "p-links/index.htm"},
        {{"p-links/index.htm"}, "p-links/index.htm", "p-links/index-00001.htm"},
        {{"p-links/index.htm", "p-links/index-00001.htm"}, "p-links/index.htm", "p-links/index-00002.htm"},
        // The numbered name equals an entry the first walk had already passed.
        {{"p-links/index-00001.htm", "p-links/index.htm"}, "p-links/index.htm", "p-links/index-00002.htm"},
        {{"p-links/Index.htm"}, "p-links/index.htm", "p-links/index.htm"},
        {{"p-links/news"}, "p-links/news", "p-links/news-00001"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberedAgainst(c.name, c.savelinks), c.expected) << c.name;
}

// A title, a page or a link never takes the name of one of Pagoro's own files in its place; the
// same names elsewhere, or names that only resemble them, stay as they are.
TEST(OwnNames, TitlesPagesAndLinksNamedLikePagorosOwnFilesAreNumbered) {
    test::TempDirectory root;
    // Case does not matter here: "Cache" is reserved like "cache" and keeps its capital when
    // numbered. The whole name has to match, so "cached" is free.
    const struct {
        const char* title;
        std::string directory;  // relative to the download directory
    } titles[] = {
        {"cache", "cache-00001/"},         {"Cache", "Cache-00001/"},
        {"todo.lst", "todo-00001.lst/"},   {"todo.bad", "todo-00001.bad/"},
        {"import.log", "import-00001.log/"}, {"import.old", "import-00001.old/"},
        {"report.log", "report-00001.log/"}, {"p-report.log", "p-report-00001.log/"},
        {"all.htm", "all-00001.htm/"},     {"report.htm", "report-00001.htm/"},
        {"empty.htm", "empty-00001.htm/"}, {".pagoro.lock", ".pagoro-00001.lock/"},
        {"cached", "cached/"},             {"Pagoro.url", "Pagoro.url/"},  // no own name of that place
    };
    for (const auto& t : titles) {
        EXPECT_EQ(importDirectory(root.path(), false, t.title, "http://h.de/"), root.path() + t.directory) << t.title;
        // The expected answer is derived from the table: a directory equal to the title plus "/"
        // means the name is not reserved. "cached" gives "cached/", so false; "cache" gives
        // "cache-00001/", so true.
        EXPECT_EQ(isOwnName(t.title, OwnPlace::DownloadDir), t.directory != std::string(t.title) + "/") << t.title;
    }
    // A numbered name taken by another address is numbered on.
    writeShortcut(root, "cache-00001/", "http://other.de/");
    // Counting goes on from the title itself, giving "cache-00002" and not a second number behind
    // the first.
    EXPECT_EQ(importDirectory(root.path(), false, "cache", "http://h.de/"), root.path() + "cache-00002/");

    // Inside an import another set of names is reserved. "PagoroSL-" counts with a number behind
    // it, not with "x", and "Pagoro.url.htm" differs as a whole name.
    const struct {
        const char* url;
        std::string page, picture, link;
    } pages[] = {
        {"http://h.de/Pagoro.url", "Pagoro-00001.url", "Pagoro-00001.url", "Pagoro-00001.url"},
        {"http://h.de/pagoro.LST", "pagoro-00001.LST", "pagoro-00001.LST", "pagoro-00001.LST"},
        {"http://h.de/Pagoro.ini", "Pagoro-00001.ini", "Pagoro-00001.ini", "Pagoro-00001.ini"},
        {"http://h.de/PagoroSL.htm", "PagoroSL-00001.htm", "PagoroSL-00001.htm", "PagoroSL-00001.htm"},
        {"http://h.de/PagoroSL-3.htm", "PagoroSL-3-00001.htm", "PagoroSL-3-00001.htm", "PagoroSL-3-00001.htm"},
        {"http://h.de/a/report.htm", "report-00001.htm", "report-00001.htm", "report-00001.htm"},
        {"http://h.de/report.log", "report-00001.log", "report-00001.log", "report-00001.log"},
        // Own names of the download directory are free inside an import.
        {"http://h.de/todo.lst", "todo.lst", "todo.lst", "todo.lst"},
        {"http://h.de/Pagoro.url.htm", "Pagoro.url.htm", "Pagoro.url.htm", "Pagoro.url.htm"},
        {"http://h.de/PagoroSL-x.htm", "PagoroSL-x.htm", "PagoroSL-x.htm", "PagoroSL-x.htm"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.url);
        // Page, picture and link names come from different calls, so the reserved names are
        // checked through all three.
        EXPECT_EQ(importPageName("/dl/T/", p.url, true), "/dl/T/" + p.page);
        EXPECT_EQ(linkLocalName("index.htm", p.url, LinkNameKind::Picture, false), "index.htm-img/" + p.picture);
        EXPECT_EQ(linkLocalName("index.htm", p.url, LinkNameKind::Page, false), "index.htm-links/" + p.link);
    }
    // A script page named after its script gets its ".html" first, then a number where needed.
    EXPECT_EQ(importPageName("/dl/T/", "http://h.de/report.asp", true), "/dl/T/report.html");
    // The query must be gone before the name is compared, or "Pagoro.lst?x=1" would not be
    // recognised as reserved.
    EXPECT_EQ(importPageName("/dl/T/", "http://h.de/Pagoro.lst?x=1", false), "/dl/T/Pagoro-00001.lst");
}

// Names from titles and URLs never leave the directory they are made for, whatever the input.
TEST(LocalNameSafety, HostileTitlesAndAddresses) {
    const std::string longName(1000, 'x');
    std::string longUtf8;
    for (int i = 0; i < 500; ++i) longUtf8 += "\xc3\xa9";  // é
    const std::string cut57(57, 'x');
    std::string cutUtf8;
    // 28 characters of two bytes make 56 bytes. A 29th would end at byte 58, and cutting at 57
    // would leave half a character.
    for (int i = 0; i < 28; ++i) cutUtf8 += "\xc3\xa9";

    struct Case {
        std::string input, expected;
    };
    // Titles are not percent-decoded, and each byte that is not valid UTF-8 becomes one "-", so
    // the three bytes of a surrogate give "---". The octal escapes matter: they end after three
    // digits, while a hex escape would swallow a following "a" or "b" as a further digit.
    const Case titles[] = {
        {"", "DIR"},
        {".", "DIR"},
        {"..", "DIR"},
        {"%2e%2e/", "%2e%2e-"},
        {"/../../x", "-..-..-x"},
        {"a\001b\tc\177", "a-b-c-"},
        {"\377\376ab", "--ab"},
        {"\xc0\xaf", "--"},       // overlong "/"
        {"\xed\xa0\x80", "---"},  // surrogate
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xc3", "-"},
        {longName, cut57},
        {longUtf8, cutUtf8},
    };
    test::TempDirectory root;
    // No shortcut is written in this loop, so the three titles that fall back to "DIR" all get it
    // without a number.
    for (const Case& c : titles) {
        const std::string directory = importDirectory(root.path(), false, c.input, "http://a.de/");
        EXPECT_EQ(directory, root.path() + c.expected + "/") << c.input;
    }

    // Decoding comes before the last path part is taken, so "%2f" and "%5c" separate like real
    // slashes: "a%2f..%2f..%2fx.gif" leaves "x.gif". If nothing or ".." is left, the name is
    // "image". The length cut works from the end and may take the extension with it.
    const Case pictures[] = {
        {"http://h.de/..", "image"},
        {"http://h.de/%2e%2e", "image"},
        {"http://h.de/a/%2e%2e%2f", "image"},
        {"http://h.de/a%2f..%2f..%2fx.gif", "x.gif"},
        {"http://h.de/%2e%2e%5c%2e%2e%5cx.gif", "x.gif"},
        {"http://h.de/a%01b%7f.gif", "a-b-.gif"},
        {"http://h.de/%00.gif", "-.gif"},
        {"http://h.de/%ff%fe.gif", "--.gif"},
        {"http://h.de/" + longName + ".gif", cut57},
        {"http://h.de/" + longUtf8, cutUtf8},
    };
    for (const Case& c : pictures)
        EXPECT_EQ(linkLocalName("p.htm", c.input, LinkNameKind::Picture, false), "p.htm-img/" + c.expected)
            << c.input;

    // An encoded line break (CR and LF) becomes one blank, other control characters "-". In
    // "%c3%28" the first byte lacks its continuation and is replaced, while the "(" after it is
    // kept.
    const Case pages[] = {
        {"http://h.de/..", "document.htm"},
        {"http://h.de/%2e%2e", "document.htm"},
        {"http://h.de/x/%2e%2e%2f", "document.htm"},
        {"http://h.de/%2e%2e.pl?x", "document.htm"},  // ".." once the script extension goes
        {"http://h.de/%2e%2e%2f%2e%2e%2fetc%2fpasswd", "passwd"},
        {"http://h.de/a%0d%0ab.htm", "a b.htm"},
        {"http://h.de/a%09b%1b.htm", "a-b-.htm"},
        {"http://h.de/%c3%28.htm", "-(.htm"},
        {"http://h.de/" + longName + ".htm", cut57},
    };
    for (const Case& c : pages)
        EXPECT_EQ(linkLocalName("p.htm", c.input, LinkNameKind::Page, false), "p.htm-links/" + c.expected)
            << c.input;

    const Case importedPages[] = {
        {"http://h.de/..", "document.htm"},    {"http://h.de/a/.", "document.htm"},
        {"http://h.de/%2e%2e", "%2e%2e"},  // not decoded: a plain name
        {"http://h.de/a\002b.htm", "a-b.htm"}, {"http://h.de/\xff.htm", "-.htm"},
        {"http://h.de/" + longName, cut57},
    };
    for (const Case& c : importedPages)
        EXPECT_EQ(importPageName(root.path(), c.input, true), root.path() + c.expected) << c.input;

    // Whatever came in, each result is one valid UTF-8 name of at most 57 bytes inside its directory.
    std::vector<std::string> names;
    // The expected names can stand for the results, since the loops above have already compared
    // the two.
    for (const Case& c : titles) names.push_back(c.expected);
    for (const Case& c : pictures) names.push_back(c.expected);
    for (const Case& c : pages) names.push_back(c.expected);
    for (const std::string& name : names) {
        EXPECT_LE(name.size(), 57u) << name;
        EXPECT_TRUE(isValidUtf8(name)) << name;
        // lexically_normal resolves ".." as text, without needing the file to exist. A name "a/b"
        // or ".." would end up with a parent other than root. parent_path returns no final "/", so
        // one is added for the comparison.
        const auto joined = (std::filesystem::path(root.path()) / name).lexically_normal();
        EXPECT_EQ(joined.parent_path().string() + "/", root.path()) << name;
    }
}

TEST(SafeLocalName, KeepsValidNamesAndGivesTheFallbackForEmptyOrDots) {
    // Holds characters of one to four bytes, all of which must pass unchanged.
    EXPECT_EQ(safeLocalName("Grüße 2024 ✓ 𝄞.htm", "x"), "Grüße 2024 ✓ 𝄞.htm");
    EXPECT_EQ(safeLocalName("...", "x"), "...");
    // Separators are replaced here, not used to split the name; "..." and an inner ".." are
    // ordinary text. The fallback is for a name that is empty or just "..".
    EXPECT_EQ(safeLocalName("a/..\\b", "x"), "a-..-b");
    EXPECT_EQ(safeLocalName("..", "fallback"), "fallback");
    EXPECT_EQ(safeLocalName("", "fallback"), "fallback");
    EXPECT_EQ(safeLocalName("\xf4\x90\x80\x80", "x"), "----");  // beyond U+10FFFF
}

TEST(ForceDirectoriesPlus, CreatesTheTreeOrStopsTheImportWithAMessage) {
    test::TempDirectory root;
    test::ScriptedDialogs dialogs;
    bool aborted = false;
    EXPECT_TRUE(forcedirectoriesPLUS(root.path() + "a/b/c/", dialogs, 'e', &aborted));
    EXPECT_TRUE(std::filesystem::is_directory(root.path() + "a/b/c"));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_FALSE(aborted);

    // A plain file in the middle of the path makes creation fail for any user, which missing write
    // permission would not do for a superuser.
    root.write("file", "not a directory");
    const std::string blocked = root.path() + "file/sub/";
    EXPECT_FALSE(forcedirectoriesPLUS(blocked, dialogs, 'e', &aborted));
    EXPECT_TRUE(aborted);
    // ASSERT, not EXPECT: with no dialog recorded, reading asked[0] below would go past the end of
    // the list.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text,
              "Directory\n\r'" + blocked + "'\n\rcould not be created! Aborting process!");
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbOK));

    // A fresh flag, because the first one is already true and could not show that this call sets
    // it.
    bool germanAborted = false;
    EXPECT_FALSE(forcedirectoriesPLUS(blocked, dialogs, 'g', &germanAborted));
    EXPECT_TRUE(germanAborted);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].text, "Das Verzeichnis\n\r'" + blocked +
                                         "'\n\rkonnte nicht erstellt werden! Der Vorgang wird abgebrochen!");
    EXPECT_EQ(dialogs.asked[1].language, 'g');

    // An empty path fails the same way; the flag is optional.
    EXPECT_FALSE(forcedirectoriesPLUS("", dialogs, 'e', nullptr));
    EXPECT_EQ(dialogs.asked.size(), 3u);
}

}  // namespace
}  // namespace pagoro
