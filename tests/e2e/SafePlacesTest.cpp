// Links planted in the download directory never let a run write, rename, delete or read outside
// it: a headless mirror with a link at each of Pagoro's places leaves a sibling directory exactly
// as it was and names the link; a link that stays inside the download directory just works.

#include <QDate>
#include <filesystem>
#include <functional>

#include "E2eFixture.h"
#include "platform/DateTimeText.h"
#include "support/TreeSnapshot.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SafePlacesTest : public E2eTest {
protected:
    std::string outside() const { return dir.path() + "outside/"; }

    // The sibling tree a planted link leads to: everything in it must survive every run.
    void fillOutside() {
        fs::remove_all(outside());
        dir.write("outside/victim.txt", "precious");
        dir.write("outside/files.lst", "\"01.01.2000 00:00:00\";\"http://x/victim.txt\";\"victim.txt\"\r\n");
        dir.write("outside/sub/keep.txt", "keep me");
    }
    // A link below the download directory (creating the directories before it).
    void plant(const std::string& relative, const std::string& target) {
        fs::create_directories(fs::path(dl() + relative).parent_path());
        fs::create_symlink(target, dl() + relative);
    }
};

TEST_F(SafePlacesTest, ALinkLeadingOutOfTheDownloadDirectoryIsRefusedAtEveryPlace) {
    const std::string cutLine = "\"http://127.0.0.1:1/cut.htm\";;;\"" + dir.path() + "d\r\n";
    const std::string today = textToFilename(formatShortDate(QDate::currentDate()));
    const std::string dated = "ShowReport=1\r\nSaveDateDir=1\r\n";
    const struct {
        std::string place;   // the link, below the download directory
        std::string target;  // below outside()
        std::string config;  // extra lines of the job
        std::function<void()> prepare = [] {};
        std::vector<std::string> arguments = {};  // more than the import of index.htm as "Site"
        bool replaced = false;  // the saved file takes the link's name: nothing goes through it
    } cases[] = {
        {"cache", "", "Cache=1\r\n"},
        {"cache/files.lst", "files.lst", "Cache=1\r\n"},
        {"Site", "", ""},
        {"Site/index.htm-img", "", ""},
        {"Site/index.htm-links", "sub", ""},
        {"Site/Pagoro.url", "victim.txt", ""},
        {"Site/index.htm", "victim.txt", "", [] {}, {}, true},
        {"Site/index.htm-img/top.gif", "victim.txt", ""},
        {"import.log", "victim.txt", ""},
        {".pagoro.lock", "victim.txt", ""},
        {"todo.lst", "victim.txt", "", [] {}, {"--later"}},
        {"todo.bad", "victim.txt", "", [&] { dir.write("dl/todo.lst", cutLine); }},
        {"all.htm", "victim.txt", "ShowReport=1\r\n"},
        {"report.htm", "victim.txt", dated, [] {}, {}, true},  // a stale page: the link itself goes
        {today, "", dated},
        {today + "/report.log", "victim.txt", dated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        fs::remove_all(dl());
        fillOutside();
        c.prepare();
        plant(c.place, outside() + c.target);
        const test::TreeSnapshot before = test::snapshotOf(outside());
        const std::string job = writeJob("Level=1\r\n" + c.config);

        std::vector<std::string> arguments{job, "--import", server.url("/index.htm"), "--title", "Site"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back("--no-gui");
        const auto result = run(arguments);
        ASSERT_TRUE(result.ended) << result.out << result.err;

        EXPECT_EQ(test::snapshotOf(outside()), before) << result.out << result.err;
        if (c.replaced) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dl() + c.place))) << result.out << result.err;
            continue;
        }
        EXPECT_TRUE(fs::is_symlink(dl() + c.place)) << result.out << result.err;
        EXPECT_TRUE(holds(result.err, "\"" + dl() + c.place +
                                          "\" is a symbolic link that leads out of the "
                                          "download directory"))
            << result.err;
    }
}

// A link whose target stays inside the download directory is used as the place itself.
TEST_F(SafePlacesTest, ALinkThatStaysInsideTheDownloadDirectoryWorks) {
    fillOutside();
    plant("cache", dl() + "kept/cache-store");
    fs::create_directories(dl() + "kept/cache-store");
    plant("Site", "kept/site");  // relative, as a user makes it
    fs::create_directories(dl() + "kept/site");
    const test::TreeSnapshot before = test::snapshotOf(outside());

    const auto result = run({writeJob("Level=1\r\nCache=1\r\n"), "--import", server.url("/index.htm"),
                             "--title", "Site", "--no-gui"});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_FALSE(holds(result.err, "leads out")) << result.err;
    // Copies go into the linked cache, but its clean-up deletes nothing there: it could be anything.
    EXPECT_TRUE(holds(result.err, "The cache directory\n    " + dl() + "cache\n    is a symbolic link."))
        << result.err;
    EXPECT_TRUE(holds(result.out, server.url("/index.htm") + "\t" + dl() + "Site/index.htm\tsaved\n"))
        << result.out;
    EXPECT_TRUE(fs::is_regular_file(dl() + "kept/site/index.htm"));
    EXPECT_TRUE(fs::is_regular_file(dl() + "kept/site/index.htm-img/top.gif"));
    EXPECT_TRUE(fs::is_regular_file(dl() + "kept/site/Pagoro.url"));
    EXPECT_TRUE(fs::is_regular_file(dl() + "kept/cache-store/files.lst"));
    EXPECT_TRUE(fs::is_regular_file(dl() + "kept/cache-store/top.gif"));
    EXPECT_EQ(test::snapshotOf(outside()), before);
}

}  // namespace
}  // namespace pagoro
