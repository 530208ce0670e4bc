// Protected passwords of the to-do list that can no longer be opened: the run says which lines,
// loads the others and keeps those lines in the file for a later run.

#include <filesystem>
#include <functional>

#include "SessionFixture.h"
#include "engine/DownloadEngine.h"
#include "import/QueueRecord.h"
#include "import/StoredLogin.h"
#include "platform/SecretProtection.h"

namespace pagoro {
namespace {

using SessionLogins = test::SessionFixture;

// A case runs in a fixed order: remove the old key, protect the login, damage the value or the
// key, write the list, then start the session that has to cope with it.
TEST_F(SessionLogins, ALineWhosePasswordCannotBeOpenedIsReportedAndKept) {
    writeConfiguration();
    const std::string keyFile = dir.path() + "cfg/pagoro/key";
    const struct {
        std::string name;
        std::function<void(std::string& line)> damage;
    } cases[] = {
        {"changed value",
         [](std::string& line) {
             // Twenty characters behind the marker lies inside the protected value, so the marker
             // stays intact and the line is still recognised as protected.
             const std::size_t at = line.find(ProtectedSecretMarker) + ProtectedSecretMarker.size() + 20;
             // Choosing between two letters guarantees a real change, whatever character stood
             // there.
             line[at] = line[at] == 'A' ? 'B' : 'A';
         }},
        {"key file cut short", [&](std::string&) { dir.write("cfg/pagoro/key", "short"); }},
        {"key file gone", [&](std::string&) { std::filesystem::remove(keyFile); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a cut key file. With it removed, withProtectedLogin below
        // works with a fresh key.
        std::filesystem::remove(keyFile);
        dialogs.asked.clear();
        const std::string plain = "\"http://127.0.0.1:9/a.htm\";;;\"" + dir.path() + "dl/a.htm\";0;1;0;";
        std::string damaged =
            withProtectedLogin("\"anna:pw|http://127.0.0.1:9/b.htm\";;;\"" + dir.path() + "dl/b.htm\";0;1;0;");
        // Has to hold before the damage: without the marker the first case would compute its
        // position from a failed search.
        ASSERT_NE(damaged.find(ProtectedSecretMarker), std::string::npos);
        c.damage(damaged);
        dir.write("dl/todo.lst", plain + "\r\n" + damaged + "\r\n");

        // Answers the question at the start with No, so that the list is loaded only by the click
        // below, after the engine has been held.
        dialogs.answers = {DialogResult::No};
        auto session = startSession({dir.path() + "job.pgr"});
        DownloadEngine& engine = session->engine();
        // Set before the loading; otherwise the loaded line could start its transfer and leave the
        // queue before it is counted.
        engine.HaltNewTransfers = true;
        session->processtodolist1Click();

        // The other line is loaded; this one is named (without its password) and stays for later.
        ASSERT_EQ(engine.DownloadQueue.size(), 1u);
        EXPECT_EQ(readQueueRecord(engine.DownloadQueue[0]).URL(), "http://127.0.0.1:9/a.htm");
        // Of the two lines one is in the queue, and the unreadable one still counts as to do.
        EXPECT_EQ(engine.TodoCount, 1);
        // The first dialog is the question at the start, the second this warning: the password is
        // opened only when the lines are loaded.
        ASSERT_EQ(dialogs.asked.size(), 2u);
        const test::AskedMessage& message = dialogs.asked[1];
        EXPECT_EQ(message.kind, MessageKind::Warning);
        EXPECT_EQ(message.text,
                  "The saved password of 1 line(s) of the todo-list \"" + dir.path() +
                      "dl/todo.lst\" could not be read: line 2 (anna|http://127.0.0.1:9/b.htm).\n\rThe value was "
                      "changed, or the key file of your configuration directory is missing, unreadable or another "
                      "one.\n\rThese lines are not loaded; they stay in the todo-list.");
        engine.DownloadQueue.clear();
        session->FormClose();
        // The loaded line has left the file, while the damaged one is kept byte for byte, with its
        // password still in the protected form.
        EXPECT_EQ(dir.read("dl/todo.lst"), damaged + "\r\n");
    }
}

}  // namespace
}  // namespace pagoro
