// What happens when an HTTP transfer ends: saved, numbered, skipped, retried, given up, from the cache.

#include <filesystem>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "EngineFixture.h"
#include "platform/FileSystem.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;

class CompletionTest : public test::EngineTest {};

// TryAgain counts the repeats, not the attempts: with 2, one line makes 1 + 2 = 3 requests, and
// each attempt reports its own end, so the test waits for three finishes from a single queued
// line.
TEST_F(CompletionTest, ShortAnswersAreRetriedUpToTryAgainThenGivenUpAndKeptOnlyWithSaveBroken) {
    settings.setInteger(Setting::TryAgain, 2);
    HttpResponse truncated = HttpResponse::ok(std::string(1000, 'd'), "application/octet-stream");
    truncated.fault = HttpFault::Truncated;
    // The body is 1000 bytes long but breaks off after 100, so a kept partial file is told from a
    // complete one by its size.
    truncated.faultBytes = 100;
    server.serve("/short.bin", truncated);

    for (const bool saveBroken : {true, false}) {
        SCOPED_TRACE(saveBroken);
        settings.setBool(Setting::SaveBroken, saveBroken);
        // The server's request log and the observer's lists grow across passes. Without clearing
        // them, waitFinished(3) could be satisfied by the first pass's results and the request
        // count would be 6.
        server.clearRequests();
        observer.finished.clear();
        observer.colours.clear();
        // Each pass has its own target, so the 100 bytes kept in the first pass cannot be mistaken
        // for a file written in the second.
        const std::string name = saveBroken ? "kept.bin" : "dropped.bin";
        queue(fileLine(server.url("short.bin"), dl() + name));
        ASSERT_TRUE(waitFinished(3));

        EXPECT_EQ(server.requests().size(), 3u);
        EXPECT_EQ(observer.results(),
                  (std::vector<TransferResult>{TransferResult::Retried, TransferResult::Retried,
                                               TransferResult::GivenUp}));
        EXPECT_EQ(observer.colourSequence(),
                  (std::vector<PanelColour>{PanelColour::Red, PanelColour::Red, PanelColour::Teal}));
        EXPECT_EQ(dir.read("dl/" + name).size(), saveBroken ? 100u : 0u);
        // A given-up transfer does not count as done, even when SaveBroken left its bytes on disk.
        EXPECT_EQ(engine.DoneCount, 0);
    }
}

TEST_F(CompletionTest, ErrorAnswersAreNeverSaved) {
    // Nothing is served under this path, so the server's own error answer is what the engine gets.
    // The empty read below shows that the error page's body did not end up in the target.
    queue(fileLine(server.url("missing.jpg"), dl() + "missing.jpg"));
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(server.requests().size(), 1u);  // not found stays not found: no retry
    EXPECT_EQ(observer.results(), std::vector<TransferResult>{TransferResult::GivenUp});
    EXPECT_EQ(dir.read("dl/missing.jpg"), "");
}

TEST_F(CompletionTest, SmallGifsAreNotSavedWhenAvoided) {
    settings.setBool(Setting::LittleGIFs, false);
    settings.setBool(Setting::Cache, false);  // keeps modified mode "1" and with it the header check
    struct Case {
        std::size_t size;
        std::string mode;
        bool written;
    };
    // The limit lies between 5120 bytes, still skipped, and 5121, saved. The 4000 byte case in
    // mode "1" is decided at the header, while 5120 in mode "0" shows that the limit also holds
    // without that check.
    const std::vector<Case> cases{
        {4000, "1", false}, {5120, "0", false}, {5121, "0", true}, {5121, "1", true}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.size) + " mode " + c.mode);
        const std::string name = "p" + std::to_string(i) + ".gif";
        HttpResponse gif = HttpResponse::ok(std::string(c.size, 'g'), "image/gif");
        if (c.size == 4000) {  // slow: only an abort at the header ends it quickly
            // In full this body would take 4000 / 100 = 40 chunks of 50 ms, about 2000 ms. The
            // 1000 ms bound below can therefore only be met if the transfer stops early.
            gif.fault = HttpFault::Slow;
            gif.chunkSize = 100;
            gif.chunkDelayMs = 50;
        }
        server.serve("/" + name, gif);
        QueueRecord line = fileLine(server.url(name), dl() + name);
        line.modifiedMode = c.mode;
        QElapsedTimer clock;
        clock.start();
        queue(line);
        ASSERT_TRUE(waitFinished(i + 1));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(dir.read("dl/" + name).size(), c.written ? c.size : 0u);
        EXPECT_EQ(observer.finished.back().result,
                  c.written ? TransferResult::Saved : TransferResult::Unchanged);
    }
    // Skipped pictures count as done like saved ones: two Unchanged and two Saved make 4.
    EXPECT_EQ(engine.DoneCount, 4);
}

TEST_F(CompletionTest, UnchangedSizeOnDiskEndsTheRequestAtItsHeader) {
    settings.setBool(Setting::CheckModified, true);
    settings.setBool(Setting::Cache, false);
    // Both copies have 1000 bytes but different letters, so the check goes by size alone, and
    // finding 'o' afterwards proves that the file was left as it was.
    dir.write("dl/same.bin", std::string(1000, 'o'));
    HttpResponse file = HttpResponse::ok(std::string(1000, 'n'), "application/octet-stream");
    file.fault = HttpFault::Slow;
    file.chunkDelayMs = 100;
    server.serve("/same.bin", file);
    // One byte shorter than the copy on disk, 999 against 1000, is enough to have the file fetched
    // and replaced.
    server.serve("/other.bin", HttpResponse::ok(std::string(999, 'n'), "application/octet-stream"));
    dir.write("dl/other.bin", std::string(1000, 'o'));
    for (const std::string name : {"same.bin", "other.bin"}) {
        QueueRecord line = fileLine(server.url(name), dl() + name);
        // Mode "1" together with CheckModified asks for the comparison of sizes at the header.
        line.modifiedMode = "1";
        queue(line);
    }
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFinished(2));
    EXPECT_LT(clock.elapsed(), 800);  // the slow body was never waited for
    EXPECT_EQ(dir.read("dl/same.bin"), std::string(1000, 'o'));
    EXPECT_EQ(dir.read("dl/other.bin"), std::string(999, 'n'));
    // The results are compared in order of finishing, so same.bin, queued first, also has to end
    // before other.bin.
    EXPECT_EQ(observer.results(),
              (std::vector<TransferResult>{TransferResult::Unchanged, TransferResult::Saved}));
}

TEST_F(CompletionTest, WithoutOverwritingANewCopyGetsTheNextNumberedName) {
    dir.write("dl/x.htm", "old");
    server.serve("/x.htm", HttpResponse::ok("<html><body>new</body></html>"));
    QueueRecord line = fileLine(server.url("x.htm"), dl() + "x.htm");
    // With overwriting off, the old file keeps its name and content, and the new copy takes the
    // first number, x-00001.htm.
    line.overwrite = false;
    queue(line);
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(dir.read("dl/x.htm"), "old");
    EXPECT_EQ(dir.read("dl/x-00001.htm"), "<html><body>new</body></html>");
    // The observer is told the name really written, not the one in the queued line, so anything
    // that uses the path afterwards finds the new copy.
    EXPECT_EQ(observer.finished[0].localPath, dl() + "x-00001.htm");
    EXPECT_EQ(observer.colourSequence(), (std::vector<PanelColour>{PanelColour::Aqua, PanelColour::Lime}));
}

TEST_F(CompletionTest, AnUnchangedCompareFileIsNotSavedAgain) {
    struct Case {
        std::string name, earlier, fresh;
        bool unchanged;
    };
    const std::vector<Case> cases{
        {"same.jpg", "JPEG-DATA-1", "JPEG-DATA-1", true},
        {"last.jpg", "JPEG-DATA-1", "JPEG-DATA-2", false},  // the last byte counts too
        {"longer.jpg", "JPEG-DATA", "JPEG-DATA-1", false},
        // A saved page was rewritten inside its tags only.
        {"page.htm", "<html><a href=\"page.htm-links/a.htm\">a</a>text</html>",
         "<html><a href=\"a.htm\">a</a>text</html>", true},
        {"edited.htm", "<html><a href=\"x/a.htm\">a</a>text</html>",
         "<html><a href=\"a.htm\">a</a>text!</html>", false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Pages get the same neutral content type as the pictures, so ignoring changes inside tags
        // cannot depend on the type the server names.
        server.serve("/" + c.name, HttpResponse::ok(c.fresh, "application/octet-stream"));
        QueueRecord line = fileLine(server.url(c.name), dl() + "new/" + c.name);
        line.compareFile = dir.write("dl/old/" + c.name, c.earlier);
        queue(line);
        ASSERT_TRUE(waitFinished(i + 1));
        EXPECT_EQ(observer.finished.back().result,
                  c.unchanged ? TransferResult::Unchanged : TransferResult::Saved);
        EXPECT_EQ(observer.colours.back().second, c.unchanged ? PanelColour::Yellow : PanelColour::Lime);
        // A negative size stands for a file that does not exist, which tells it from an empty one.
        EXPECT_EQ(sizeOfFile(dl() + "new/" + c.name) >= 0, !c.unchanged);
    }
    EXPECT_EQ(engine.DoneCount, 5);
    // All five lines count as done, but only the three that wrote a file are reported, in the
    // order they were saved.
    EXPECT_EQ(reportedFiles, (std::vector<std::string>{dl() + "new/last.jpg", dl() + "new/longer.jpg",
                                                       dl() + "new/edited.htm"}));
}

TEST_F(CompletionTest, CachedCopyAnswersWhenTheServerSaysNotModified) {
    HttpResponse picture = HttpResponse::ok("PNG-BYTES", "image/png");
    picture.notModifiedWhenAsked = true;
    server.serve("/pic.png", picture);

    queue(fileLine(server.url("pic.png"), dl() + "a/pic.png"));
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(dir.read("dl/a/pic.png"), "PNG-BYTES");
    ASSERT_EQ(cache.CacheList().size(), 1u);
    // The copy is listed now and written when it is needed: by the next line of the address.
    EXPECT_FALSE(std::filesystem::exists(dl() + "cache/pic.png"));

    queue(fileLine(server.url("pic.png"), dl() + "b/pic.png"));
    EXPECT_EQ(dir.read("dl/cache/pic.png"), "PNG-BYTES");
    ASSERT_TRUE(waitFinished(2));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_FALSE(server.requests()[0].header("If-Modified-Since"));
    EXPECT_EQ(server.requests()[1].header("If-Modified-Since").value_or(""), "Thu, 24 Dec 1998 12:05:09 GMT");
    EXPECT_EQ(dir.read("dl/b/pic.png"), "PNG-BYTES");
    EXPECT_EQ(observer.finished[1].result, TransferResult::FromCache);
    EXPECT_EQ(observer.labels.back().second, "cache copy ...");
    EXPECT_EQ(observer.colours.back().second, PanelColour::Yellow);
    EXPECT_EQ(engine.DoneCount, 2);
}

// A file the server names itself, saved into a directory, never takes the name of one of
// Pagoro's own files there: the cache, a list, the shortcut or a report page stay what they are.
TEST_F(CompletionTest, ADocumentNamedLikeOneOfPagorosOwnFilesIsNumbered) {
    const std::pair<const char*, const char*> cases[] = {
        {"Pagoro.url", "Pagoro-00001.url"},
        {"todo.lst", "todo-00001.lst"},
        {"report.htm", "report-00001.htm"},
        {"pictures.lst", "pictures.lst"},
    };
    for (const auto& [served, saved] : cases) server.serve(std::string("/") + served, HttpResponse::ok("served"));
    for (const auto& [served, saved] : cases) queue(fileLine(server.url(served), dl() + "imp/"));
    ASSERT_TRUE(waitFinished(4));
    for (const auto& [served, saved] : cases) {
        EXPECT_EQ(dir.read("dl/imp/" + std::string(saved)), "served") << served;
        if (std::string(served) != saved) {
            EXPECT_FALSE(std::filesystem::exists(dl() + "imp/" + served)) << served;
        }
    }
}

}  // namespace
}  // namespace pagoro