// What the documentation promises a script: "--help" names the configuration documents, and the
// commented example configuration mirrors a site two levels deep on its own server, leaving in
// the download directory what the README says it holds.

#include <algorithm>
#include <filesystem>
#include <regex>

#include "E2eFixture.h"
#include "platform/FileSystem.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;

using ConfigurationDocsTest = E2eTest;

std::string sourceFile(const std::string& relative) {
    return (fs::path(__FILE__).parent_path().parent_path().parent_path() / relative).string();
}

TEST_F(ConfigurationDocsTest, HelpNamesTheConfigurationDocuments) {
    const auto result = run({"--help"});
    ASSERT_EQ(result.exitCode, 0);
    for (const char* document : {"docs/configuration.md", "docs/example.pgr"}) {
        EXPECT_NE(result.out.find(document), std::string::npos) << result.out;
        EXPECT_TRUE(fs::exists(sourceFile(document))) << document;
    }
}

TEST_F(ConfigurationDocsTest, TheExampleMirrorsTwoLevelsOfOneServer) {
    // The example as it stands, with only its download directory pointed into the test.
    const std::string example = readWholeFile(sourceFile("docs/example.pgr")).value_or("");
    const std::regex dirLine("\nDir = [^\r\n]*");
    ASSERT_TRUE(std::regex_search(example, dirLine));
    const std::string job = dir.write("example.pgr", std::regex_replace(example, dirLine, "\nDir = " + dl()));

    const auto result = run({job, "--import", server.url("/index.htm"), "--title", "Example", "--no-gui"});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("unknown key"), std::string::npos) << result.err;

    // The imported page and two levels of pages below it, with their pictures; nothing of the
    // other server.
    const std::vector<std::string> asked = requestedPaths(server);
    const auto wasAsked = [&](const char* path) { return std::find(asked.begin(), asked.end(), path) != asked.end(); };
    for (const char* path : {"/index.htm", "/level1.htm", "/level2.htm", "/pics/top.gif", "/pics/one.jpg",
                             "/pics/two.jpg", "/clip.mpg", "/notes.txt"})
        EXPECT_TRUE(wasAsked(path)) << path;
    EXPECT_FALSE(wasAsked("/level3.htm"));
    EXPECT_TRUE(other.requests().empty());
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/index.htm"), 1);  // linked back: one copy

    // In Dir/<title>/: the page, its pictures in "-img/", the pages and files it links to in "-links/".
    const std::set<std::string> files = test::filesBelow(dl());
    const auto holds = [&](const std::string& file) { return files.count(file) == 1; };
    for (const char* file : {"Example/index.htm", "Example/Pagoro.url", "Example/index.htm-img/top.gif",
                             "Example/index.htm-links/level1.htm", "Example/index.htm-links/level1.htm-img/one.jpg",
                             "import.log"})
        EXPECT_TRUE(holds(file)) << file;
    EXPECT_FALSE(holds("todo.lst"));

    // The report mode adds the report pages.
    const auto report = run({job, "/report", "--no-gui"});
    EXPECT_EQ(report.exitCode, 0) << report.err;
    EXPECT_EQ(report.out, dl() + "all.htm\n");
    for (const char* file : {"all.htm", "report.htm", "empty.htm"}) EXPECT_TRUE(fs::exists(dl() + file)) << file;
}

}  // namespace
}  // namespace pagoro
