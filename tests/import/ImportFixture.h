#pragma once
// Fakes for the import flow tests: every window hook recorded, the dialogs answering by script, a
// fixed moment (24 December 1998, 13:05:09, German formats) and a download directory below a fresh
// temporary directory.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/ImportContext.h"
#include "import/QueueRecord.h"
#include "platform/Environment.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro::test {

struct FixedGermanMoment : Environment {
    QDateTime now() const override { return QDateTime(QDate(1998, 12, 24), QTime(13, 5, 9)); }
    QLocale locale() const override { return QLocale(QStringLiteral("de_DE")); }
};

// Also records what each message offered besides its text, and can press its extra button.
struct RecordingDialogs : ScriptedDialogs {
    struct Offer {
        std::string extraButton, yesCaption, noCaption;
        bool logo = false;
    };
    std::vector<Offer> offers;
    bool pressExtraButton = false;
    // Runs before the n-th message (from 0) is answered, as a user acting meanwhile.
    std::function<void(std::size_t)> beforeAnswer;

    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override {
        offers.push_back({options.ExtraButtonCaption, options.YesCaption, options.NoCaption, options.ShowLogo});
        if (pressExtraButton && options.OnExtraButton) options.OnExtraButton();
        if (beforeAnswer) beforeAnswer(offers.size() - 1);
        return ScriptedDialogs::ShowMessageDialog(text, kind, language, buttons);
    }
};

struct RecordingShell : Shell {
    std::vector<std::string> opened;
    int beeps = 0;
    void openDirectory(const std::string& directory) override { opened.push_back(directory); }
    void openPage(const std::string&, bool) override {}
    void beep() override { ++beeps; }
};

// The download list and the to-do list as plain lists.
struct ListSink : DownloadListSink {
    std::vector<std::string> queue, todo;
    int loads = 0;
    void insertAtTop(std::string line, bool later) override {
        auto& list = later ? todo : queue;
        list.insert(list.begin(), std::move(line));
    }
    void append(std::string line, bool later) override { (later ? todo : queue).push_back(std::move(line)); }
    void loadlist() override { ++loads; }
    void updatetitle() override {}
    // Local files copied by the import: address and whether a copy was made.
    std::vector<std::pair<std::string, bool>> localCopies;
    void localCopyEnded(const std::string& address, const std::string&, bool copied) override {
        localCopies.emplace_back(address, copied);
    }
};

// A browser showing one page; saving writes the given content, or fails when there is none.
struct FakeBrowser : BrowserBridge {
    std::optional<BrowserPage> page;
    std::optional<std::string> savedContent;
    std::vector<std::string> saveTargets;
    std::optional<BrowserPage> CapURL() override { return page; }
    bool saveDocument(const std::string& path) override;
    bool desktopBrowser = false;  // the desktop has a browser of its own
    bool hasDesktopBrowser() override { return desktopBrowser; }
};

class ImportTest : public ::testing::Test {
protected:
    ImportTest();

    // A context whose hooks record into this fixture, asking the given browser.
    ImportContext makeContext(BrowserBridge& bridge);

    // The download list's lines read back.
    std::vector<QueueRecord> queued() const;
    std::string downloadDir() const { return root.path() + "dl/"; }
    std::string importLog() const { return root.read("dl/import.log"); }
    // The message texts asked so far.
    std::vector<std::string> messages() const;

    FixedGermanMoment moment;
    ScopedEnvironment useMoment{moment};
    TempDirectory root;
    ConfigSettings settings;
    RecordingDialogs dialogs;
    RecordingShell shell;
    ListSink sink;
    FakeBrowser browser;
    PageSavingContext pageSaving{settings, dialogs, sink};
    bool importFinished = false;
    bool later = false;
    std::vector<std::string> openedDirectories;
    std::vector<std::string> importLines, reportedFiles;
    int importButtonEnabled = 0, broughtToFront = 0, browserSettingsShown = 0;
    std::vector<bool> windowsEnabled;
    ImportContext context = makeContext(browser);
};

}  // namespace pagoro::test
