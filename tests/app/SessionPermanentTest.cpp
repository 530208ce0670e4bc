// The permanent links list at the start of a run: offered once a day, never when the run was
// started for configuring, and given to the report.

#include <QFile>
#include <filesystem>
#include <functional>

#include "SessionFixture.h"
#include "engine/DownloadEngine.h"

namespace pagoro {
namespace {

using SessionPermanent = test::SessionFixture;

TEST_F(SessionPermanent, TheListIsOfferedAtStartOnceADay) {
    const std::string list = "\r\n[LoadPermanent]\r\n1=\"http://127.0.0.1:9/a.gif\";;\"A\";\"" + dir.path() +
                             "dl/a/\";0;0;0;;0;0;\r\n";
    // Writes job.pgr, which the cases name by path; the list follows the [config] lines as a
    // section of its own.
    writeConfiguration(list);
    const auto setLogTime = [&](int daysBack) {
        const std::string log = dir.write("dl/p-report.log", "");
        QFile file(QString::fromStdString(log));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The log is empty, so its modification time alone can tell the session when the list was
        // last loaded.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-daysBack), QFileDevice::FileModificationTime));
    };
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::vector<std::string> arguments;
        bool offered;
    } cases[] = {
        {"no permanent log yet", [] {}, {dir.path() + "job.pgr"}, true},
        {"log written yesterday", [&] { setLogTime(1); }, {dir.path() + "job.pgr"}, true},
        {"log written today", [&] { setLogTime(0); }, {dir.path() + "job.pgr"}, false},
        {"started for configuring", [] {}, {dir.path() + "job.pgr", "/config"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the log an earlier case left, which would otherwise decide this one; a file that
        // does not exist is no error here.
        std::filesystem::remove(dir.path() + "dl/p-report.log");
        c.prepare();
        dialogs.asked.clear();
        dialogs.choices = {{}};  // nothing chosen
        auto session = startSession(c.arguments);
        // The list is read in every case, also with "/config"; only the offer is left out.
        EXPECT_EQ(session->permanentLinks.size(), 1u);
        EXPECT_EQ(dialogs.asked.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(dialogs.asked[0].text,
                      "There are 1 activated entries in the permanent loading list.\n\rLoad them now?");
        }
        EXPECT_TRUE(session->engine().DownloadQueue.empty());
    }
}

}  // namespace
}  // namespace pagoro
