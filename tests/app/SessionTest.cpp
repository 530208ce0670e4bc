#include "app/Session.h"

#include <filesystem>

#include "SessionFixture.h"
#include "engine/DownloadEngine.h"
#include "import/QueueRecord.h"
#include "platform/SecretProtection.h"

namespace pagoro {
namespace {

using test::SessionFixture;

// Three to-do lines that nothing will fetch (the engine is held in each test).
const std::string TodoLines =
    "\"http://127.0.0.1:9/a.htm\";;;\"/x/a.htm\";0;1;0;\r\n"
    "\"me:pw|http://127.0.0.1:9/b.htm\";;;\"/x/b.htm\";0;1;0;\r\n"
    "\"http://127.0.0.1:9/c.htm\";;;\"/x/c.htm\";0;1;0;\r\n";

using SessionTodo = SessionFixture;

TEST_F(SessionTodo, StartAsksAboutTheTodoFileAndNoKeepsIt) {
    writeConfiguration();
    dir.write("dl/todo.lst", TodoLines);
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
    EXPECT_EQ(dir.read("dl/todo.lst"), TodoLines);
    session->FormClose();
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "dl/todo.lst"));
}

// A run that loaded the to-do file and then ends without its close (killed, crashed) must not
// lose the lines: the file keeps them until the close, which leaves only what is still to do.
TEST_F(SessionTodo, LoadedLinesStayInTheFileUntilTheRunEnds) {
    writeConfiguration();
    dir.write("dl/todo.lst", TodoLines);
    const auto loadHeld = [&] {
        dialogs.answers = {DialogResult::No};
        auto session = startSession({dir.path() + "job.pgr"});
        session->engine().HaltNewTransfers = true;
        session->processtodolist1Click();
        EXPECT_EQ(session->engine().DownloadQueue.size(), 3u);
        return session;
    };
    loadHeld();  // ends without FormClose
    EXPECT_EQ(dir.read("dl/todo.lst"), TodoLines);

    auto session = loadHeld();
    DownloadEngine& engine = session->engine();
    // Meanwhile another run adds a line; this run puts one back for later.
    const std::string added = "\"http://127.0.0.1:9/d.htm\";;;\"/x/d.htm\";0;1;0;\r\n";
    dir.write("dl/todo.lst", TodoLines + added);
    engine.TodoList.push_back(engine.DownloadQueue.front());
    engine.DownloadQueue.clear();
    session->FormClose();
    EXPECT_EQ(dir.read("dl/todo.lst"), added + "\"http://127.0.0.1:9/a.htm\";;;\"/x/a.htm\";0;1;0;\r\n");
}

TEST_F(SessionTodo, ConfigurationModeAsksNothingAndClearEmptiesTheFile) {
    writeConfiguration();
    dir.write("dl/todo.lst", TodoLines);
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
            engine.insertAtTop(line, false);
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
