// The headless binary mirrors the fixture site by the configuration's settings: what it fetches,
// where it puts it, and whether the saved pages can be browsed offline.

#include <QDate>
#include <algorithm>
#include <filesystem>

#include "E2eFixture.h"
#include "SavedPageLinks.h"
#include "platform/DateTimeText.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;
using test::fileLines;
using test::filesBelow;

using Paths = std::vector<std::string>;

// Works on its own copy, so the caller's list keeps its order. Sorting drops the order of requests
// from a comparison but not their number: a path asked for twice still makes the lists differ.
Paths sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The paths of a server whose links were followed: its robots.txt (there is none) comes first.
Paths withRobotsTxt(Paths paths) {
    // Callers that compare without sorting rely on this place: robots.txt must be the very first
    // request, before any page.
    paths.insert(paths.begin(), "/robots.txt");
    return paths;
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines of finished transfers: address, local path and result, separated by tabs.
std::size_t transferLines(const std::string& out) {
    // Counts by the shape of a line, not by its result: "address, tab, path, tab, saved" counts,
    // while the closing summary with its totals has no tabs and does not.
    std::size_t count = 0;
    for (std::size_t start = 0; start < out.size();) {
        // When the last line has no line end, find() gives npos; the smaller value is then the
        // text's size, so that line is still counted and start moves past the end, which stops the
        // loop.
        const std::size_t end = std::min(out.find('\n', start), out.size());
        if (std::count(out.begin() + start, out.begin() + end, '\t') == 2) ++count;
        start = end + 1;
    }
    return count;
}

// The first two checks keep an empty result from passing: without a page or a local link there
// would be nothing broken either. Use it only on trees whose pages hold at least one relative
// link.
void expectBrowsableOffline(const std::string& directory) {
    const test::LinkCheck check = test::checkSavedPageLinks(directory);
    EXPECT_GT(check.pages, 0);
    EXPECT_GT(check.localLinks, 0);
    EXPECT_TRUE(check.broken.empty()) << testing::PrintToString(check.broken);
}

using MirrorTest = E2eTest;

// Each level adds the pages one link further away together with their pictures: level 0 takes the
// start page and top.gif, level 1 adds level1.htm with one.jpg, level 2 adds level2.htm with
// two.jpg. The page just beyond the limit must exist locally as a placeholder, one "-links"
// directory deeper each time.
TEST_F(MirrorTest, TheLevelDecidesHowDeepLinksAreFollowed) {
    const struct {
        int level;
        Paths fetched;                 // from the site's server, each once
        Paths fetchedOther;            // from the other server
        std::string firstPlaceholder;  // the first page not fetched, a placeholder at its local name
        std::string address;           // the address the placeholder leads to
    } cases[] = {
        {0, {"/index.htm", "/pics/top.gif"}, {}, "index.htm-links/level1.htm", "/level1.htm"},
        {1,
         {"/index.htm", "/pics/top.gif", "/level1.htm", "/clip.mpg", "/notes.txt", "/pics/one.jpg"},
         {"/other.htm"},
         "index.htm-links/level1.htm-links/level2.htm",
         "/level2.htm"},
        {2,
         {"/index.htm", "/pics/top.gif", "/level1.htm", "/clip.mpg", "/notes.txt", "/pics/one.jpg",
          "/level2.htm", "/pics/two.jpg"},
         {"/other.htm"},
         "index.htm-links/level1.htm-links/level2.htm-links/level3.htm",
         "/level3.htm"},
        {3,
         {"/index.htm", "/pics/top.gif", "/level1.htm", "/clip.mpg", "/notes.txt", "/pics/one.jpg",
          "/level2.htm", "/pics/two.jpg", "/level3.htm", "/pics/three.jpg"},
         {"/other.htm"},
         "index.htm-links/level1.htm-links/level2.htm-links/level3.htm-links/level4.htm",
         "/level4.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Level=" + std::to_string(c.level));
        // Both servers live through all cases, so their request lists are emptied first; otherwise
        // the requests of level 0 would be counted again at level 1.
        server.clearRequests();
        other.clearRequests();
        // Each level gets its own download directory, so files saved by an earlier case cannot
        // stand in for a fetch that this case expects.
        const std::string downloads = dl() + "level" + std::to_string(c.level) + "/";
        const std::string job = writeJob("Level=" + std::to_string(c.level) + "\r\n", downloads);
        const auto result = run({job, "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"});
        // A run that did not end stops the whole test here, not just this case, since output and
        // files would tell nothing.
        ASSERT_TRUE(result.ended) << result.out << result.err;
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

        // Pages and pictures may be asked for in any order, so both sides are sorted; the exact
        // comparison still catches an extra, a missing or a repeated request.
        EXPECT_EQ(sorted(requestedPaths(server)), sorted(withRobotsTxt(c.fetched)));
        // Here the order counts: robots.txt, then the page. At level 0 the other server must not
        // be contacted at all, not even for its robots.txt.
        EXPECT_EQ(requestedPaths(other), c.fetchedOther.empty() ? Paths{} : withRobotsTxt(c.fetchedOther));
        // The robots.txt requests are no transfers in the output. Level 1 gives 6 + 1 = 7
        // transfers, although the two servers together see 9 requests.
        const std::size_t transfers = c.fetched.size() + c.fetchedOther.size();
        EXPECT_EQ(transferLines(result.out), transfers) << result.out;
        // The leading "Pagoro: " pins the whole number: without it, an expected 2 would also be
        // found in 12.
        EXPECT_TRUE(
            holds(result.out, "Pagoro: " + std::to_string(transfers) +
                                  " saved, unchanged or from the cache; 0 given up or failed; 0 put aside"))
            << result.out;

        const std::string site = downloads + "Site/";
        const std::string placeholder = test::readFile(site + c.firstPlaceholder);
        // Two things make a placeholder: the PagoroURL mark, which tells it from a fetched page,
        // and the full address, from which the page can still be reached.
        EXPECT_TRUE(holds(placeholder, "PagoroURL")) << c.firstPlaceholder;
        EXPECT_TRUE(holds(placeholder, server.url(c.address))) << placeholder;
        expectBrowsableOffline(site);
    }
}

// With a type chosen, linked pages are left out as well: "1;" fetches clip.mpg but not level1.htm.
// Only the listed paths are checked, so requests for the start page or for robots.txt do not
// matter here.
TEST_F(MirrorTest, FileTypesChooseTheFilesOfTheFirstLevels) {
    const struct {
        std::string types;
        Paths fetched;
        Paths notFetched;
    } cases[] = {
        {"", {"/clip.mpg", "/notes.txt", "/pics/top.gif", "/level1.htm"}, {}},  // nothing checked: every file
        {"1;", {"/clip.mpg"}, {"/notes.txt", "/pics/top.gif", "/level1.htm"}},  // movies
        {"0;", {"/pics/top.gif"}, {"/clip.mpg", "/notes.txt", "/level1.htm"}},  // pictures
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("types=" + c.types);
        server.clearRequests();
        // The type text becomes part of the directory name, for example "types1;/", which keeps
        // the three cases apart.
        const std::string downloads = dl() + "types" + c.types + "/";
        const std::string job = writeJob("Level=1\r\ntypes=" + c.types + "\r\n", downloads);
        const auto result = run({job, "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        const Paths asked = requestedPaths(server);
        for (const std::string& path : c.fetched)
            EXPECT_NE(std::find(asked.begin(), asked.end(), path), asked.end()) << path;
        for (const std::string& path : c.notFetched)
            EXPECT_EQ(std::find(asked.begin(), asked.end(), path), asked.end()) << path;
        // Files left out by their type must not leave dead relative links behind in the saved
        // page.
        expectBrowsableOffline(downloads + "Site/");
    }
}

TEST_F(MirrorTest, SameServerKeepsLinksToOtherServersAsPlaceholders) {
    for (const bool sameServer : {false, true}) {
        SCOPED_TRACE(sameServer ? "SameServer=1" : "SameServer=0");
        other.clearRequests();
        const std::string downloads = dl() + (sameServer ? "same/" : "any/");
        const std::string job =
            writeJob(std::string("Level=1\r\nSameServer=") + (sameServer ? "1" : "0") + "\r\n", downloads);
        const auto result = run({job, "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        // With SameServer=1 the other server sees no request whatever, so the program must decide
        // before it asks for robots.txt.
        EXPECT_EQ(requestedPaths(other), sameServer ? Paths{} : withRobotsTxt({"/other.htm"}));
        // Either way the link leads somewhere: to the copy, or to a placeholder holding the address.
        const std::string saved = test::readFile(downloads + "Site/index.htm-links/other.htm");
        // Both checks compare with the setting instead of only looking for a text, so each case
        // proves that one text is there and the other is not: the copy has the page's words, the
        // placeholder the address.
        EXPECT_EQ(holds(saved, "another server"), !sameServer) << saved;
        EXPECT_EQ(holds(saved, other.url("/other.htm")), sameServer) << saved;
        expectBrowsableOffline(downloads + "Site/");
    }
}

// Level=0 is enough, because the picture of the start page comes along at that level. The changed
// extension must also carry over to the picture directory: "page.html-img" against "page.pl-img".
TEST_F(MirrorTest, CgiToHTMLSavesAScriptPageAsHtml) {
    for (const bool toHtml : {true, false}) {
        SCOPED_TRACE(toHtml ? "CgiToHTML=1" : "CgiToHTML=0");
        const std::string downloads = dl() + (toHtml ? "html/" : "script/");
        const std::string job =
            writeJob(std::string("Level=0\r\nCgiToHTML=") + (toHtml ? "1" : "0") + "\r\n", downloads);
        const auto result =
            run({job, "--import", server.url("/tools/page.pl"), "--title", "Tool", "--no-gui"});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::string page = downloads + "Tool/" + (toHtml ? "page.html" : "page.pl");
        // The address is printed as it was requested, with ".pl"; only the local path shows the
        // new extension.
        EXPECT_TRUE(holds(result.out, server.url("/tools/page.pl") + "\t" + page + "\tsaved\n"))
            << result.out;
        EXPECT_TRUE(fs::exists(page));
        EXPECT_EQ(
            test::readFile(downloads + "Tool/" + (toHtml ? "page.html-img/one.jpg" : "page.pl-img/one.jpg")),
            "JPEG-one");
        // The link check reads only .htm and .html files. In the other case it would find no page
        // in the tree and fail.
        if (toHtml) expectBrowsableOffline(downloads + "Tool/");
    }
}

// The import directory is named after the title (below a directory of today's date when
// SaveDateDir is on) and holds the page, its "-links" and "-img" directories and "Pagoro.url";
// "import.log" in the download directory names the address and the directory.
TEST_F(MirrorTest, TheImportLeavesItsTreeShortcutAndLogLine) {
    // The date text is turned into a file name before it becomes part of a path; a "/" left in it
    // would split the directory in two.
    const std::string today = textToFilename(formatShortDate(QDate::currentDate()));
    for (const bool dateDir : {false, true}) {
        SCOPED_TRACE(dateDir ? "SaveDateDir=1" : "SaveDateDir=0");
        const std::string downloads = dl() + (dateDir ? "dated/" : "plain/");
        const std::string job =
            writeJob(std::string("Level=1\r\nSaveDateDir=") + (dateDir ? "1" : "0") + "\r\n", downloads);
        const std::string url = server.url("/index.htm");
        const auto result = run({job, "--import", url, "--title", "Test Site", "--no-gui"});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

        const std::string site = downloads + (dateDir ? today + "/" : "") + "Test Site/";
        EXPECT_TRUE(fs::is_regular_file(site + "index.htm"));
        EXPECT_TRUE(fs::is_directory(site + "index.htm-links"));
        EXPECT_TRUE(fs::is_directory(site + "index.htm-img"));
        EXPECT_TRUE(holds(result.out, url + "\t" + site + "index.htm\tsaved\n")) << result.out;
        EXPECT_TRUE(
            holds(result.out, server.url("/pics/top.gif") + "\t" + site + "index.htm-img/top.gif\tsaved\n"))
            << result.out;
        // The whole file is compared, so a further line in the shortcut would fail as well as a
        // wrong address.
        EXPECT_EQ(fileLines(site + "Pagoro.url"),
                  (std::vector<std::string>{"[InternetShortcut]", "url=" + url}));
        const auto log = fileLines(downloads + "import.log");
        // One import into a fresh directory gives one line. The check must stop the test, since
        // the next line reads log[0].
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(holds(log[0], ";" + url + ";\"" + site + "\";")) << log[0];
        // Nothing but the import, its log, the cache and the lock file lies in the download directory.
        std::set<std::string> top;
        for (const auto& entry : fs::directory_iterator(downloads))
            top.insert(entry.path().filename().string());
        // The cache may be there or not, as erasing a missing name does nothing. The other three
        // names are required, the lock file even after the run has ended.
        top.erase("cache");
        EXPECT_EQ(top, (std::set<std::string>{dateDir ? today : "Test Site", "import.log", ".pagoro.lock"}));
        expectBrowsableOffline(site);
    }
}

// Older pages often name files with blanks; the request carries them escaped, the local copy keeps
// the blank, and the saved page finds it.
TEST_F(MirrorTest, LinksWithBlanksAreFetchedUnderTheirNames) {
    // The links hold plain blanks, but the server knows the files only under "%20", so a request
    // sent without escaping would not find them.
    server.serve("/spaced.htm", test::HttpResponse::ok("<html><body><a href=\"my page.htm\">page</a>"
                                                       "<img src=\"a picture.jpg\"></body></html>"));
    server.serve("/my%20page.htm", test::HttpResponse::ok("<html><body>blank</body></html>"));
    server.serve("/a%20picture.jpg", test::HttpResponse::ok("JPEG-blank", "image/jpeg"));
    const std::string job = writeJob("Level=1\r\n");
    const auto result = run({job, "--import", server.url("/spaced.htm"), "--title", "Blanks", "--no-gui"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(test::readFile(dl() + "Blanks/spaced.htm-img/a picture.jpg"), "JPEG-blank");
    EXPECT_TRUE(holds(test::readFile(dl() + "Blanks/spaced.htm-links/my page.htm"), "blank"));
    expectBrowsableOffline(dl() + "Blanks/");
}

// A page imported from a local file brings the local files it links along, copied, not fetched:
// the saved tree browses offline like a mirrored one.
TEST_F(MirrorTest, ALocalPageIsCopiedWithTheLocalFilesItLinks) {
    // The two pictures cover both ways to name a local file: "pics/a.gif" relative to the page and
    // root.gif by its full path.
    dir.write("site/index.htm", "<html><body><img src=\"pics/a.gif\"><a href=\"sub/next.htm\">next</a>"
                                "<img src=\"" + dir.path() + "site/pics/root.gif\"></body></html>");
    dir.write("site/pics/a.gif", "GIF-a");
    dir.write("site/pics/root.gif", "GIF-root");
    // This page adds a step up with "../" and a name with a blank, both to be resolved from
    // "sub/", not from the start page's directory.
    dir.write("site/sub/next.htm", "<html><body><img src=\"../pics/a.gif\"><img src=\"b b.gif\"></body></html>");
    dir.write("site/sub/b b.gif", "GIF-b");
    const std::string job = writeJob("Level=1\r\n");
    const auto result =
        run({job, "--import", "file://" + dir.path() + "site/index.htm", "--title", "Local", "--no-gui"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string copy = dl() + "Local/";
    EXPECT_EQ(test::readFile(copy + "index.htm-img/a.gif"), "GIF-a");
    EXPECT_EQ(test::readFile(copy + "index.htm-img/root.gif"), "GIF-root");
    // The directories nest by the linking page: next.htm lies in "index.htm-links", and its own
    // pictures lie beside it in "next.htm-img".
    EXPECT_EQ(test::readFile(copy + "index.htm-links/next.htm-img/b b.gif"), "GIF-b");
    expectBrowsableOffline(copy);
}

// A copied file is reported like a fetched one, so the output has one transfer line. The offline
// check is left out because it demands a local link, and this page has none.
TEST_F(MirrorTest, ALocalPageWithoutLinksIsAnImportThatEndsWell) {
    dir.write("site/plain.htm", "<html><body>nothing to follow</body></html>");
    const std::string job = writeJob("");
    const auto result =
        run({job, "--import", "file://" + dir.path() + "site/plain.htm", "--title", "Plain", "--no-gui"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(transferLines(result.out), 1u) << result.out;
    EXPECT_TRUE(holds(result.out, dl() + "Plain/plain.htm\tsaved")) << result.out;
    EXPECT_TRUE(holds(test::readFile(dl() + "Plain/plain.htm"), "nothing to follow"));
}

}  // namespace
}  // namespace pagoro
