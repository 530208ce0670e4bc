#pragma once
// The download engine under test: real HTTP (and FTP) servers on 127.0.0.1, a fresh download
// directory, a fixed moment (24 December 1998, 13:05:09, German formats, UTC+1), and an observer
// and a shell that record what the windows would show.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigSettings.h"
#include "engine/CurlMulti.h"
#include "engine/DownloadCache.h"
#include "engine/DownloadEngine.h"
#include "import/PageSaving.h"
#include "import/QueueRecord.h"
#include "platform/Environment.h"
#include "platform/Shell.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "support/TestHttpServer.h"

namespace pagoro::test {

struct FixedGermanMoment : Environment {
    QDateTime now() const override { return QDateTime(QDate(1998, 12, 24), QTime(13, 5, 9)); }
    QLocale locale() const override { return QLocale(QStringLiteral("de_DE")); }
    int timeZoneBias() const override { return -60; }
};

struct EngineShell : Shell {
    std::vector<std::string> opened;
    int beeps = 0;
    void openDirectory(const std::string& directory) override { opened.push_back(directory); }
    void openPage(const std::string&, bool) override {}
    void beep() override { ++beeps; }
};

struct RecordingObserver : TransferObserver {
    struct Finished {
        std::string address, localPath;
        TransferResult result;
        std::string reason;  // the reason text, in the language of the settings
    };
    std::vector<std::pair<int, PanelColour>> colours;
    std::vector<std::pair<int, std::string>> labels, countTexts;
    std::vector<Finished> finished;
    std::vector<std::string> titles;
    int shown = 0, removed = 0, idle = 0;
    std::function<void(int slot)> onAppeared;

    void slotAppeared(int slot, const std::string& label, bool) override;
    void slotLabel(int slot, const std::string& label) override { labels.emplace_back(slot, label); }
    void slotCountText(int slot, const std::string& text) override { countTexts.emplace_back(slot, text); }
    void slotColour(int slot, PanelColour colour) override { colours.emplace_back(slot, colour); }
    void slotRemoved(int) override { ++removed; }
    void titleChanged(const std::string& title) override { titles.push_back(title); }
    void busyChanged(bool busy) override { idle += busy ? 0 : 1; }
    void transferFinished(const std::string& address, const std::string& localPath, TransferResult result,
                          const TransferReason& reason) override {
        finished.push_back({address, localPath, result, reason.text});
    }
    // Notes about saved files: path and text.
    std::vector<std::pair<std::string, std::string>> notes;
    void transferNote(const std::string& localPath, const std::string& text) override {
        notes.emplace_back(localPath, text);
    }

    std::vector<PanelColour> colourSequence() const;
    std::vector<TransferResult> results() const;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    std::string dl() const { return dir.path() + "dl/"; }
    // A plain file line: address, save path, modified mode "0", ending after the thumbnail flag.
    QueueRecord fileLine(const std::string& address, const std::string& savePath) const;
    // Puts the line at the end of the download list and lets lines start.
    void queue(const QueueRecord& line);
    // Runs the loop until that many transfers have finished (false after the deadline).
    bool waitFinished(std::size_t count, int timeoutMs = 10000);
    // Runs the loop until the engine is idle, the batch end included (a second or more).
    bool waitIdle(int timeoutMs = 10000);
    // Runs the loop until no transfer runs and no panel is shown.
    bool waitNoTransfers(int timeoutMs = 5000);
    // Runs the loop until more than finishedBefore transfers have ended, none runs and no line
    // waits: a mirror started by one queued line has come to its end.
    bool waitQueueDone(std::size_t finishedBefore, int timeoutMs = 15000);
    std::vector<std::string> requestTargets() const;

    FixedGermanMoment moment;
    ScopedEnvironment useMoment{moment};
    TempDirectory dir;
    ConfigSettings settings;
    ScriptedDialogs dialogs;
    EngineShell shell;
    RecordingObserver observer;
    std::vector<std::string> openedDirectories;
    TestHttpServer server;
    CurlMulti multi;
    DownloadCache cache{dl(), settings};
    DownloadEngine engine{settings, multi, cache, shell, observer, openedDirectories};
    PageSavingContext pageSaving{settings, dialogs, engine};
    std::vector<std::string> reportedFiles;
};

}  // namespace pagoro::test
