#include "app/Session.h"

#include <filesystem>

#include "SessionFixture.h"
#include "support/TestHttpServer.h"
#include "engine/DownloadEngine.h"
#include "import/QueueRecord.h"
#include "platform/SecretProtection.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

using test::SessionFixture;

// Three to-do lines that nothing will fetch (the engine is held in each test). Their save paths
// are put below the download directory by `here`, as a to-do list of it must have them.
const std::string TodoLines =
    "\"http://127.0.0.1:9/a.htm\";;;\"/x/a.htm\";0;1;0;\r\n"
    "\"me:pw|http://127.0.0.1:9/b.htm\";;;\"/x/b.htm\";0;1;0;\r\n"
    "\"http://127.0.0.1:9/c.htm\";;;\"/x/c.htm\";0;1;0;\r\n";

class SessionTodo : public SessionFixture {
protected:
    std::string here(const std::string& lines) const {
        return replaceAll(lines, "\"/x/", "\"" + dir.path() + "dl/x/");
    }
};

TEST_F(SessionTodo, StartAsksAboutTheTodoFileAndNoKeepsIt) {
    writeConfiguration();
    dir.write("dl/todo.lst", here(TodoLines));
    dialogs.answers = {DialogResult::No};
    auto session = startSession({dir.path() + "job.pgr"});
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "There are 3 files in the todo-list of \"job.pgr\" !\n\rLoad them now?");
    EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbYes | mbNo));
    DownloadEngine& engine = session->engine();
    EXPECT_EQ(engine.TodoCount, 3);
    EXPECT_TRUE(session->state.TodoFilePending);
    EXPECT_TRUE(session->todoCommandsEnabled());
    EXPECT_EQ(engine.title(), "Pagoro 0/0 (3) - job.pgr");

    engine.HaltNewTransfers = true;
    session->processtodolist1Click();
    EXPECT_EQ(engine.DownloadQueue.size(), 3u);
    EXPECT_EQ(readQueueRecord(engine.DownloadQueue[1]).Password(), "pw");
    EXPECT_EQ(engine.TotalCount, 3);
    EXPECT_EQ(engine.TodoCount, 0);
    EXPECT_FALSE(session->todoCommandsEnabled());
    // Taken once: a second click finds nothing to load.
    session->processtodolist1Click();
    EXPECT_EQ(engine.DownloadQueue.size(), 3u);
    // The lines leave the file when the run ends.
    EXPECT_EQ(dir.read("dl/todo.lst"), here(TodoLines));
    session->FormClose();
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "dl/todo.lst"));
}

// A run that loaded the to-do file and then ends without its close (killed, crashed) must not
// lose the lines: the file keeps them until the close, which leaves only what is still to do.
TEST_F(SessionTodo, LoadedLinesStayInTheFileUntilTheRunEnds) {
    writeConfiguration();
    dir.write("dl/todo.lst", here(TodoLines));
    const auto loadHeld = [&] {
        dialogs.answers = {DialogResult::No};
        auto session = startSession({dir.path() + "job.pgr"});
        session->engine().HaltNewTransfers = true;
        session->processtodolist1Click();
        EXPECT_EQ(session->engine().DownloadQueue.size(), 3u);
        return session;
    };
    loadHeld();  // ends without FormClose
    EXPECT_EQ(dir.read("dl/todo.lst"), here(TodoLines));

    auto session = loadHeld();
    DownloadEngine& engine = session->engine();
    // Meanwhile another run adds a line; this run puts one back for later.
    const std::string added = here("\"http://127.0.0.1:9/d.htm\";;;\"/x/d.htm\";0;1;0;\r\n");
    dir.write("dl/todo.lst", here(TodoLines) + added);
    engine.TodoList.push_back(engine.DownloadQueue.front());
    engine.DownloadQueue.clear();
    session->FormClose();
    EXPECT_EQ(dir.read("dl/todo.lst"), added + here("\"http://127.0.0.1:9/a.htm\";;;\"/x/a.htm\";0;1;0;\r\n"));
}

TEST_F(SessionTodo, ConfigurationModeAsksNothingAndClearEmptiesTheFile) {
    writeConfiguration();
    dir.write("dl/todo.lst", here(TodoLines));
    auto session = startSession({dir.path() + "job.pgr", "/config"});
    EXPECT_TRUE(dialogs.asked.empty());
    dialogs.answers = {DialogResult::Cancel, DialogResult::OK};
    session->cleartodolist1Click();
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "dl/todo.lst"));
    session->cleartodolist1Click();
    EXPECT_EQ(dialogs.asked[1].text, "Really clear the todo-list with 3 links?");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "dl/todo.lst"));
    EXPECT_EQ(session->engine().TodoCount, 0);
    EXPECT_FALSE(session->state.TodoFilePending);
}

TEST_F(SessionTodo, CloseSavesTheQueueForLaterAndRunsAppendWithProtectedLogins) {
    writeConfiguration();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        dialogs.asked.clear();
        auto session = startSession({dir.path() + "job.pgr", "/config"});
        DownloadEngine& engine = session->engine();
        engine.HaltNewTransfers = true;
        for (const char* line : {"\"http://127.0.0.1:9/a.htm\";;;\"/x/a.htm\";0;1;0;",
                                 "\"me:pw|http://127.0.0.1:9/b.htm\";;;\"/x/b.htm\";0;1;0;",
                                 "\"http://127.0.0.1:9/c.htm\";;;\"/x/c.htm\";0;1;0;"})
            engine.insertAtTop(here(line), false);
        dialogs.answers = {DialogResult::Yes};
        EXPECT_FALSE(session->FormCloseQuery());  // "save" keeps the program open
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, "There are files in the todo-list!\n\rPut them down for later download?");
        EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbCancel | mbNo | mbYes));
        // The second run also counts the three lines the first one left in the file.
        EXPECT_EQ(engine.title(), "Pagoro 0/0 (" + std::to_string(3 * run) + ") - job.pgr");
        EXPECT_TRUE(session->FormCloseQuery());  // nothing queued, nothing running: no question
        EXPECT_EQ(dialogs.asked.size(), 1u);
        session->FormClose();
    }
    const std::string todo = dir.read("dl/todo.lst");
    EXPECT_EQ(std::count(todo.begin(), todo.end(), '\n'), 6);
    EXPECT_EQ(todo.find("me:pw|"), std::string::npos);
    EXPECT_NE(todo.find("\"me:" + std::string(ProtectedSecretMarker)), std::string::npos) << todo;

    // The next start asks about all six, and the login reads back plain.
    dialogs.asked.clear();
    dialogs.answers = {DialogResult::No};
    auto session = startSession({dir.path() + "job.pgr"});
    EXPECT_EQ(dialogs.asked[0].text, "There are 6 files in the todo-list of \"job.pgr\" !\n\rLoad them now?");
}

// Closing with "save" while a file arrives: its line goes to the to-do list, and what came of it
// waits in its partial file for the next run, never under its name.
TEST_F(SessionTodo, CloseWithSaveLeavesARunningFileInItsPartialFile) {
    test::TestHttpServer server;
    ASSERT_TRUE(server.start());
    std::string body(400000, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 >> 3);
    test::HttpResponse slow = test::HttpResponse::ok(body, "application/octet-stream");
    slow.headers.emplace_back("ETag", "\"s\"");
    slow.fault = test::HttpFault::Slow;
    slow.chunkSize = 16384;
    slow.chunkDelayMs = 20;
    server.serve("/slow.bin", slow);
    writeConfiguration();
    const std::string target = dir.path() + "dl/x/slow.bin";
    {
        auto session = startSession({dir.path() + "job.pgr"});
        session->engine().append("\"" + server.url("/slow.bin") + "\";;;\"" + target + "\";0;1;0;", false);
        session->engine().loadlist();
        ASSERT_TRUE(test::spinUntil([&] { return std::filesystem::exists(target + ".part") &&
                                           std::filesystem::file_size(target + ".part") > 100000; }, 10000));
        dialogs.answers = {DialogResult::Yes};
        EXPECT_TRUE(session->FormCloseQuery());
        session->FormClose();
    }
    EXPECT_FALSE(std::filesystem::exists(target));
    const std::string kept = test::readFile(target + ".part");
    EXPECT_GT(kept.size(), 100000u);
    EXPECT_EQ(kept, body.substr(0, kept.size()));
    EXPECT_NE(dir.read("dl/todo.lst").find(server.url("/slow.bin")), std::string::npos);
}

TEST_F(SessionTodo, DeleteListClosesAndAQuietCloseWritesNothing) {
    writeConfiguration();
    {
        auto session = startSession({dir.path() + "job.pgr"});
        EXPECT_TRUE(session->FormCloseQuery());
        session->FormClose();
        EXPECT_TRUE(dialogs.asked.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "dl/todo.lst"));

    auto session = startSession({dir.path() + "job.pgr"});
    session->engine().HaltNewTransfers = true;
    session->engine().insertAtTop("\"http://127.0.0.1:9/a.htm\";;;\"/x/a.htm\";0;1;0;", false);
    dialogs.answers = {DialogResult::Cancel, DialogResult::No};
    EXPECT_FALSE(session->FormCloseQuery());
    EXPECT_TRUE(session->FormCloseQuery());
    session->FormClose();
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "dl/todo.lst"));
}

// A to-do line that may not be loaded is never lost: when "todo.bad" cannot take it, it stays in
// the list, unused, through the loading, the close and the clearing of the list.
TEST_F(SessionTodo, RefusedLinesThatCannotBeSetAsideStayInTheList) {
    writeConfiguration();
    const std::string todo = dir.path() + "dl/todo.lst";
    const std::string refused = "\"http://127.0.0.1:9/e.htm\";;;\"" + dir.path() + "e.htm\";0;1;0;\r\n";
    std::filesystem::create_directories(dir.path() + "dl/todo.bad");  // in the way of the file
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "clear" : "load and close");
        dir.write("dl/todo.lst", here(TodoLines) + refused);
        dialogs.asked.clear();
        dialogs.answers = {DialogResult::OK, DialogResult::No, DialogResult::OK};
        auto session = startSession({dir.path() + "job.pgr"});
        ASSERT_EQ(dialogs.asked.size(), 2u);
        EXPECT_EQ(dialogs.asked[0].text, "The todo-list \"" + todo +
                                             "\" holds 1 unusable line(s) (save path outside the download "
                                             "directory).\n\rThey were not loaded; they could not be moved to \"" +
                                             dir.path() + "dl/todo.bad\" and stay in the todo-list.");
        EXPECT_EQ(dialogs.asked[1].text, "There are 3 files in the todo-list of \"job.pgr\" !\n\rLoad them now?");
        DownloadEngine& engine = session->engine();
        engine.HaltNewTransfers = true;
        if (clear) {
            session->cleartodolist1Click();
            EXPECT_EQ(engine.TodoCount, 0);
        } else {
            session->processtodolist1Click();
            EXPECT_EQ(engine.DownloadQueue.size(), 3u);
            EXPECT_EQ(dir.read("dl/todo.lst"), here(TodoLines) + refused);
            session->FormClose();
        }
        EXPECT_EQ(dir.read("dl/todo.lst"), refused);
    }
}

}  // namespace
}  // namespace pagoro

namespace pagoro {
namespace {

using SessionSettings = test::SessionFixture;

TEST_F(SessionSettings, AnonymousFtpPasswordComesFromTheUserStore) {
    writeConfiguration();
    {
        auto session = startSession({dir.path() + "job.pgr"});
        EXPECT_EQ(session->engine().anonymousPassword(), "pagoro@localhost");
    }
    UserStore(dir.path() + "cfg/pagoro/").write("config", "AnonymousFtpPassword", "me@example.org");
    auto session = startSession({dir.path() + "job.pgr"});
    EXPECT_EQ(session->engine().anonymousPassword(), "me@example.org");
}

}  // namespace
}  // namespace pagoro

namespace pagoro {
namespace {

using SessionLock = test::SessionFixture;

// One run per download directory: a second start on it waits, then ends with 2 and a message. A
// directory chosen during the run is locked as well, and the choice is taken back while another
// run works there.
TEST_F(SessionLock, TheDownloadDirectoryServesOneRunAtATime) {
    using namespace std::chrono_literals;
    writeConfiguration();
    const std::string dl = dir.path() + "dl/";
    const std::string dl2 = dir.path() + "dl2/";
    dir.write("other.pgr", "[config]\r\nDir=" + dl2 + "\r\nShowDir=0\r\n");
    const auto startsAfterWait = [&](const std::string& job) {
        Session late(SessionServices{dialogs, shell, observer, browser});
        late.downloadDirWait = 300ms;
        const auto start = std::chrono::steady_clock::now();
        const std::optional<int> ended = late.startUp(parseCommandLine({dir.path() + job}));
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
        return ended;
    };
    auto first = startSession({dir.path() + "job.pgr"});
    EXPECT_EQ(startsAfterWait("job.pgr"), std::optional<int>(2));
    EXPECT_EQ(dialogs.asked.back().text, "Another Pagoro is working with the download directory \"" + dl +
                                             "\".\n\rThis one ends now; start it again when the other one has "
                                             "finished.");
    EXPECT_EQ(dialogs.asked.back().kind, MessageKind::Error);

    // The configuration window chooses a directory another run works in.
    auto other = startSession({dir.path() + "other.pgr"});
    dialogs.asked.clear();
    first->settings.setText(Setting::Dir, dl2);
    first->state.DownloadDir = dl2;  // as the window does after setting it
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Another Pagoro is working with the directory \"" + dl2 +
                                         "\".\n\rThe download directory stays \"" + dl + "\".");
    EXPECT_TRUE(test::spinUntil([&] { return first->settings.text(Setting::Dir) == dl; }, 2000));
    EXPECT_EQ(first->state.DownloadDir, dl);
    EXPECT_EQ(first->imports().DownloadDir, dl);

    // Once that run has ended the choice holds, and this run keeps both directories.
    other.reset();
    first->settings.setText(Setting::Dir, dl2);
    first->state.DownloadDir = dl2;
    test::spinFor(50);
    EXPECT_EQ(first->settings.text(Setting::Dir), dl2);
    EXPECT_EQ(dialogs.asked.size(), 1u);
    for (const char* job : {"job.pgr", "other.pgr"}) EXPECT_EQ(startsAfterWait(job), std::optional<int>(2)) << job;
    first.reset();
    EXPECT_EQ(startSession({dir.path() + "other.pgr"})->state.DownloadDir, dl2);
}

}  // namespace
}  // namespace pagoro
