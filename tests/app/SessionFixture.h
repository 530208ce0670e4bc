#pragma once
// A run of Pagoro in a scratch directory: its own program directory, data directory, user store
// and configuration file, scripted dialogs, and nothing reaching the real desktop.

#include <gtest/gtest.h>

#include "app/Session.h"
#include "import/BrowserBridge.h"
#include "platform/Environment.h"
#include "support/EventLoop.h"
#include "support/ScopedEnvVar.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro::test {

struct ProgramDirEnvironment : Environment {
    std::string program;
    std::string data;  // the XDG data home: Pagoro's data directory is data + "pagoro/"
    std::string programDir() const override { return program; }
    std::string dataHome() const override { return data.empty() ? Environment::dataHome() : data; }
};

struct RecordingShell : Shell {
    std::vector<std::string> opened;
    int beeps = 0;
    void openDirectory(const std::string& directory) override { opened.push_back(directory); }
    void openPage(const std::string& page, bool) override { opened.push_back(page); }
    void beep() override { ++beeps; }
};

class SessionFixture : public ::testing::Test {
protected:
    SessionFixture() {
        ensureCoreApplication();
        environmentForTest.program = dir.path() + "prog/";
        environmentForTest.data = dir.path() + "share/";
    }
    // A configuration whose downloads go to dir/dl/, plus any further [config] lines.
    std::string writeConfiguration(const std::string& extra = "") {
        return dir.write("job.pgr", "[config]\r\nDir=" + dir.path() + "dl/\r\nShowDir=0\r\nSaveDateDir=0\r\n" + extra);
    }
    std::unique_ptr<Session> startSession(std::vector<std::string> arguments) {
        auto session = std::make_unique<Session>(SessionServices{dialogs, shell, observer, browser});
        const auto ended = session->startUp(parseCommandLine(arguments));
        EXPECT_FALSE(ended.has_value());
        return session;
    }

    TempDirectory dir;
    ScopedEnvVar configHome{"XDG_CONFIG_HOME", dir.path() + "cfg"};
    ProgramDirEnvironment environmentForTest;
    ScopedEnvironment useEnvironment{environmentForTest};
    ScriptedDialogs dialogs;
    RecordingShell shell;
    TransferObserver observer;
    NoBrowserBridge browser;
};

}  // namespace pagoro::test
