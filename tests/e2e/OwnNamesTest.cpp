// Imports named like Pagoro's own files, through the headless binary: a title that would be the
// cache, a list or a log of the download directory, and a page that would be the import's
// shortcut, get numbered names; the run's clean-up leaves their pages and the shortcut stays. An
// import that cannot start (a file where its directory would go) writes no line to import.log.

#include <filesystem>

#include "E2eFixture.h"
#include "config/IniFile.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;

using OwnNamesTest = E2eTest;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(OwnNamesTest, TitlesAndPagesNamedLikePagorosOwnFilesGetNumberedNames) {
    server.serve("/Pagoro.url",
                 test::HttpResponse::ok("<html><body>a page of that name</body></html>", "text/html"));
    const std::string job = writeJob("Cache=1\r\n");
    const struct {
        const char* title;
        std::string path;   // the page's address
        std::string saved;  // where the page goes, below the download directory
    } cases[] = {
        {"cache", "/index.htm", "cache-00001/index.htm"},
        {"todo.lst", "/level4.htm", "todo-00001.lst/level4.htm"},
        {"import.log", "/level3.htm", "import-00001.log/level3.htm"},
        {"report.log", "/level2.htm", "report-00001.log/level2.htm"},
        {"Shortcut", "/Pagoro.url", "Shortcut/Pagoro-00001.url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto result = run({job, "--import", server.url(c.path), "--title", c.title, "--no-gui"});
        ASSERT_TRUE(result.ended) << result.err;
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_TRUE(holds(result.out, server.url(c.path) + "\t" + dl() + c.saved + "\tsaved\n"))
            << result.out;
        // After the run's end (the cache's clean-up, the lists written) the page is still there.
        EXPECT_TRUE(fs::is_regular_file(dl() + c.saved)) << result.out;
        const std::string importDir = dl() + fs::path(c.saved).parent_path().string() + "/";
        EXPECT_EQ(IniFile(importDir + "Pagoro.url").value("InternetShortcut", "url"), server.url(c.path));
    }
    EXPECT_TRUE(fs::is_regular_file(dl() + "cache/files.lst"));
    EXPECT_TRUE(fs::is_regular_file(dl() + "import.log"));
    EXPECT_FALSE(fs::exists(dl() + "todo.lst"));
    EXPECT_EQ(test::fileLines(dl() + "import.log").size(), std::size(cases));
}

TEST_F(OwnNamesTest, AnImportThatCannotStartIsNotLogged) {
    const std::string job = writeJob("");
    const auto first = run({job, "--import", server.url("/level4.htm"), "--title", "First", "--no-gui"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string log = test::readFile(dl() + "import.log");
    ASSERT_FALSE(log.empty());
    dir.write("dl/Site", "a file where the import directory would go");
    const auto refused = run({job, "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"});
    ASSERT_TRUE(refused.ended) << refused.err;
    EXPECT_EQ(refused.exitCode, 2) << refused.out << refused.err;
    EXPECT_TRUE(holds(refused.err, dl() + "Site/")) << refused.err;
    EXPECT_EQ(test::readFile(dl() + "import.log"), log);
    EXPECT_EQ(requestedPaths(server), std::vector<std::string>{"/level4.htm"});
}

}  // namespace
}  // namespace pagoro
