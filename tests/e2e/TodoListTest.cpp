// The to-do list across runs of the headless binary: "--later" puts an import aside, each run
// appends its lines to "todo.lst" when it ends, a run killed on the way (even one that loaded
// them) leaves the earlier lines alone, and the next start loads and fetches them.

#include <algorithm>
#include <filesystem>

#include "E2eFixture.h"
#include "SavedPageLinks.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

using test::E2eTest;
using test::fileLines;
using test::HttpFault;
using test::HttpResponse;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using TodoList = E2eTest;

TEST_F(TodoList, LaterImportsSurviveAKilledRunAndTheNextStartFetchesThem) {
    const std::string job = writeJob("Level=1\r\n");
    const std::string todo = dl() + "todo.lst";

    // Two runs put their import aside: nothing is fetched.
    const auto first =
        run({job, "--import", server.url("/index.htm"), "--title", "Site", "--later", "--no-gui"});
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_TRUE(holds(first.out, "0 given up or failed; 1 put aside for later")) << first.out;
    // The second keeps the first one's line at start ("no") and adds its own after it.
    const auto second = run({job, "--import", server.url("/tools/page.pl"), "--title", "Tool", "--later",
                             "--answer", "no", "--no-gui"});
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_TRUE(server.requests().empty());
    const auto lines = fileLines(todo);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(holds(lines[0], server.url("/index.htm"))) << lines[0];
    EXPECT_TRUE(holds(lines[1], server.url("/tools/page.pl"))) << lines[1];
    const std::string before = test::readFile(todo);

    // A third run loads both at start and is killed while a page still arrives: the file keeps
    // its lines until a run ends, so nothing is lost.
    HttpResponse slow = HttpResponse::ok("<html><body>" + std::string(20000, 's') + "</body></html>");
    slow.fault = HttpFault::Slow;
    slow.chunkSize = 100;
    slow.chunkDelayMs = 50;
    server.serve("/slow.htm", slow);
    test::HeadlessProcess killed(userDirectories());
    killed.start({job, "--import", server.url("/slow.htm"), "--title", "Slow", "--no-gui"});
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const auto paths = requestedPaths(server);
            return std::find(paths.begin(), paths.end(), "/slow.htm") != paths.end();
        },
        10000));
    test::spinFor(200);
    ASSERT_TRUE(killed.running());
    const auto ended = killed.kill();
    EXPECT_FALSE(ended.ended);
    EXPECT_TRUE(
        holds(ended.err, "There are 2 files in the todo-list of \"job.pgr\" !\n    Load them now? -> yes"))
        << ended.err;
    EXPECT_EQ(test::readFile(todo), before);
    for (const auto& entry : std::filesystem::directory_iterator(dl()))
        EXPECT_FALSE(holds(entry.path().filename().string(), "todo.lst.")) << entry.path();  // no stray copy

    // The next start loads both lines and fetches them; the file is gone.
    server.clearRequests();
    const auto next = run({job, "--no-gui"});
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_TRUE(
        holds(next.err, "There are 2 files in the todo-list of \"job.pgr\" !\n    Load them now? -> yes"))
        << next.err;
    EXPECT_FALSE(std::filesystem::exists(todo));
    EXPECT_TRUE(holds(next.out, server.url("/index.htm") + "\t" + dl() + "Site/index.htm\tsaved\n"))
        << next.out;
    EXPECT_TRUE(holds(next.out, server.url("/tools/page.pl") + "\t" + dl() + "Tool/page.html\tsaved\n"))
        << next.out;
    EXPECT_TRUE(std::filesystem::exists(dl() + "Site/index.htm-links/level1.htm"));
    for (const std::string site : {"Site/", "Tool/"}) {
        const test::LinkCheck check = test::checkSavedPageLinks(dl() + site);
        EXPECT_TRUE(check.broken.empty()) << testing::PrintToString(check.broken);
    }
}

// Lines that may not be loaded (cut short, or saving outside the download directory) are set aside
// in "todo.bad" with one message naming how many; the others are fetched as before.
TEST_F(TodoList, UnusableLinesAreSetAsideAndTheOthersFetched) {
    const std::string job = writeJob("");
    const std::string todo = dl() + "todo.lst";
    const auto later = run({job, "--import", server.url("/level1.htm"), "--title", "Later", "--later", "--no-gui"});
    ASSERT_EQ(later.exitCode, 0) << later.out << later.err;
    // A line as the permanent list writes it, and three that must not be loaded: one cut inside its
    // save path (it read as the file "d" beside the download directory), one cut behind a flag, one
    // whose save path climbs out.
    const std::string permanent =
        "\"" + server.url("/notes.txt") + "\";\"\";\"\";\"" + dl() + "perm/\";0;1;0;;0;0;\r\n";
    const std::string refused = "\"" + server.url("/level2.htm") + "\";;;\"" + dir.path() + "d\r\n" +
                                "\"" + server.url("/level3.htm") + "\";;;\"" + dl() + "x/\";0;1\r\n" +
                                "\"" + server.url("/level4.htm") + "\";;;\"" + dl() + "../escape/\";0;1;0;\r\n";
    dir.write("dl/todo.lst", test::readFile(todo) + refused.substr(0, refused.find('\n') + 1) + permanent +
                                 refused.substr(refused.find('\n') + 1));
    server.clearRequests();

    const auto result = run({job, "--no-gui"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(holds(result.err, "Pagoro warning: The todo-list \"" + todo +
                                      "\" holds 3 unusable line(s) (cut inside quotes, fields missing, save path "
                                      "outside the download directory).\n    They were not loaded and were moved to \"" +
                                      dl() + "todo.bad\".\n"))
        << result.err;
    EXPECT_TRUE(holds(result.err, "There are 2 files in the todo-list of \"job.pgr\"")) << result.err;
    EXPECT_EQ(test::readFile(dl() + "todo.bad"), refused);
    EXPECT_FALSE(std::filesystem::exists(todo));
    EXPECT_TRUE(holds(result.out, server.url("/level1.htm") + "\t" + dl() + "Later/level1.htm\tsaved\n")) << result.out;
    EXPECT_TRUE(holds(result.out, server.url("/notes.txt") + "\t" + dl() + "perm/notes.txt\tsaved\n")) << result.out;
    const auto paths = requestedPaths(server);
    for (const char* never : {"/level2.htm", "/level3.htm", "/level4.htm"})
        EXPECT_EQ(std::count(paths.begin(), paths.end(), never), 0) << never;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "d"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "escape"));
}

}  // namespace
}  // namespace pagoro
