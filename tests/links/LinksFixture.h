#pragma once
// The permanent links list of a configuration file in a scratch directory, processed by a real
// download engine against the loopback HTTP server, on a day the test sets.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <string>
#include <vector>

#include "config/ConfigSettings.h"
#include "engine/CurlMulti.h"
#include "engine/DownloadCache.h"
#include "engine/DownloadEngine.h"
#include "import/PageSaving.h"
#include "links/PermanentLinks.h"
#include "links/PermanentRun.h"
#include "platform/Environment.h"
#include "platform/Shell.h"
#include "reports/ReportLists.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "support/TestHttpServer.h"

namespace pagoro::test {

// German date formats on a day the test sets; the time zone is the machine's, as the files' times are.
struct SetDay : Environment {
    QDate day{2026, 12, 14};
    QDateTime now() const override { return QDateTime(day, QTime(9, 30, 0)); }
    QLocale locale() const override { return QLocale(QStringLiteral("de_DE")); }
};

struct QuietShell : Shell {
    void openDirectory(const std::string&) override {}
    void openPage(const std::string&, bool) override {}
    void beep() override {}
};

struct FinishedTransfers : TransferObserver {
    std::vector<std::pair<std::string, TransferResult>> finished;
    void transferFinished(const std::string& address, const std::string&, TransferResult result,
                          const TransferReason&) override {
        finished.emplace_back(address, result);
    }
};

class LinksTest : public ::testing::Test {
protected:
    LinksTest();
    ~LinksTest() override;

    std::string dl() const { return dir.path() + "dl/"; }
    // A configuration file whose [LoadPermanent] section holds these entries and flags.
    void writeList(const std::vector<std::string>& entries, const std::string& flags = "");
    // Processes the list as asked from there; the number of lines queued.
    std::size_t process(PermanentSender sender, const std::vector<std::size_t>& rows = {});
    // Runs the loop until that many transfers have finished and nothing runs.
    bool waitFinished(std::size_t count, int timeoutMs = 10000);

    SetDay day;
    ScopedEnvironment useDay{day};
    TempDirectory dir;
    std::string config = dir.path() + "job.pgr";
    ConfigSettings settings;
    ScriptedDialogs dialogs;
    QuietShell shell;
    FinishedTransfers observer;
    std::vector<std::string> openedDirectories;
    TestHttpServer server;
    CurlMulti multi;
    DownloadCache cache{dl(), settings};
    DownloadEngine engine{settings, multi, cache, shell, observer, openedDirectories};
    PageSavingContext pageSaving{settings, dialogs, engine};
    ReportLists reportLists;
    PermanentLinks links{[this] { return config; }};
};

}  // namespace pagoro::test
