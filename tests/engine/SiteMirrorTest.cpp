// A small site fetched through the engine: pages go to the page saving, their links come back
// into the download list and are fetched in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "EngineFixture.h"

namespace pagoro {
namespace {

using test::HttpResponse;

// The tests queue a start page on a local HTTP server, wait until the download list has run dry,
// and then compare what reached the disk, the server's request log and the shell. The list grows
// while it runs: links and pictures found in a saved page become further lines, so one queued
// record ends as several files. filesBelow returns the regular files as paths relative to the
// given directory, in a set, so the order in which the file system lists them does not matter.
std::set<std::string> filesBelow(const std::string& directory) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(directory).string());
    return files;
}

class SiteMirrorTest : public test::EngineTest {};

TEST_F(SiteMirrorTest, ThreePagesAndTheirPicturesAreMirroredAndLinkedLocally) {
    server.serve("/index.htm", HttpResponse::ok("<html><body><a href=\"a.htm\">A</a> <a href=\"b.htm\">B</a>"
                                                "<img src=\"pics/logo.gif\"></body></html>"));
    server.serve("/a.htm", HttpResponse::ok(
                               "<html><body><a href=\"b.htm\">B</a><img src=\"pics/a.jpg\"></body></html>"));
    server.serve("/b.htm", HttpResponse::ok("<html><body><img src=\"pics/b.jpg\"></body></html>"));
    server.serve("/pics/logo.gif", HttpResponse::ok("GIF89a-logo", "image/gif"));
    server.serve("/pics/a.jpg", HttpResponse::ok("JPEG-a", "image/jpeg"));
    server.serve("/pics/b.jpg", HttpResponse::ok("JPEG-b", "image/jpeg"));

    QueueRecord start = fileLine(server.url("index.htm"), dl() + "site/index.htm");
    start.setLinkLevel(2);
    start.thumbs = true;
    start.end = QueueLineEnd::AfterLists;
    queue(start);
    ASSERT_TRUE(waitQueueDone(0, 10000));

    // The paths show the naming rule: a page's pictures go to "<page>-img/" and its linked pages
    // to "<page>-links/", both beside the page, and the rule repeats one level down. So a.jpg,
    // found in a.htm, lands in "index.htm-links/a.htm-img/". There is no "a.htm-links/", because
    // b.htm already belongs to index.htm. Comparing the whole set also catches a stray file.
    const std::set<std::string> expected{"index.htm",
                                         "index.htm-img/logo.gif",
                                         "index.htm-links/a.htm",
                                         "index.htm-links/b.htm",
                                         "index.htm-links/a.htm-img/a.jpg",
                                         "index.htm-links/b.htm-img/b.jpg"};
    EXPECT_EQ(filesBelow(dl() + "site/"), expected);
    const std::string index = dir.read("dl/site/index.htm");
    // The quotes belong to the search text: the rewritten link must be exactly this path, relative
    // to the page's own directory, with no server address or absolute path in front.
    EXPECT_NE(index.find("\"index.htm-links/a.htm\""), std::string::npos) << index;
    EXPECT_NE(index.find("\"index.htm-img/logo.gif\""), std::string::npos) << index;
    EXPECT_EQ(dir.read("dl/site/index.htm-links/b.htm-img/b.jpg"), "JPEG-b");
    EXPECT_EQ(dir.read("dl/site/index.htm-img/logo.gif"), "GIF89a-logo");

    // Every address once: b.htm, linked from two pages, is fetched for the first only; the
    // server's robots.txt (there is none) is asked for once, for the links of both pages.
    EXPECT_EQ(server.requests().size(), 7u);
    // The seven requests are three pages, three pictures and one robots.txt.
    const std::vector<std::string> targets = requestTargets();
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "/robots.txt"), 1) << testing::PrintToString(targets);
    // The engine counts the six files but not robots.txt, hence 6 here against 7 requests. The
    // lines added by the pages count towards the total as well, so both numbers meet at 6 and the
    // title shows "6/6".
    EXPECT_EQ(engine.DoneCount, 6);
    EXPECT_EQ(engine.TotalCount, 6);
    EXPECT_EQ(engine.title(), "Pagoro 6/6 - test.pgr");
    EXPECT_EQ(observer.colourSequence().front(), PanelColour::Aqua);
    // "show directory" (on by default) shows the import's directory once, not its "-img" and
    // "-links" directories.
    EXPECT_EQ(shell.opened, std::vector<std::string>{dl() + "site/"});
}

TEST_F(SiteMirrorTest, ShowDirectoryShowsEachImportOnceWhenItsFirstFileIsSaved) {
    server.serve("/p.htm", HttpResponse::ok("<html><body><a href=\"q.htm\">Q</a><img src=\"i.gif\"></body></html>"));
    server.serve("/q.htm", HttpResponse::ok("<html><body><img src=\"j.jpg\"></body></html>"));
    server.serve("/i.gif", HttpResponse::ok(std::string(300, 'G'), "image/gif"));
    server.serve("/j.jpg", HttpResponse::ok("JPEG", "image/jpeg"));
    // Builds the start line without queueing it. The target differs from call to call while the
    // page stays the same, so every import saves its own full set of files.
    const auto import = [&](const std::string& page, const std::string& target) {
        QueueRecord start = fileLine(server.url(page), target);
        start.setLinkLevel(2);
        start.thumbs = true;
        start.end = QueueLineEnd::AfterLists;
        return start;
    };
    // An import whose page never arrives shows nothing.
    queue(fileLine(server.url("missing.htm"), dl() + "gone/missing.htm"));
    // The failed page still counts as one finished transfer, which is why the next wait starts
    // from 1 instead of 0.
    ASSERT_TRUE(waitQueueDone(0, 10000));
    EXPECT_TRUE(shell.opened.empty());

    queue(import("p.htm", dl() + "one/p.htm"));
    ASSERT_TRUE(waitQueueDone(1, 10000));
    EXPECT_EQ(shell.opened, std::vector<std::string>{dl() + "one/"});
    // The finished list keeps growing over the whole test, so its size is taken before queueing;
    // the wait then concerns the new import and not the transfers of the earlier one.
    const std::size_t done = observer.finished.size();
    queue(import("p.htm", dl() + "two/p.htm"));
    ASSERT_TRUE(waitQueueDone(done, 10000));
    // j.jpg is the deepest file, reached over p.htm and q.htm. Once it is there, the import has
    // passed through its nested directories, and the next check shows that they added nothing to
    // the opened list.
    EXPECT_EQ(dir.read("dl/two/p.htm-links/q.htm-img/j.jpg"), "JPEG");
    EXPECT_EQ(shell.opened, (std::vector<std::string>{dl() + "one/", dl() + "two/"}));

    // The setting is changed between two imports of the same engine and takes effect for the next
    // one: the list stays at the two entries from before.
    settings.setBool(Setting::ShowDir, false);
    const std::size_t before = observer.finished.size();
    queue(import("p.htm", dl() + "three/p.htm"));
    ASSERT_TRUE(waitQueueDone(before, 10000));
    EXPECT_EQ(shell.opened.size(), 2u);
}

}  // namespace
}  // namespace pagoro
