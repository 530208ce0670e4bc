/*
 * Builds the window before the session has started, so a test can use the bare window or call
 * startRun to load a configuration into the window that already exists. The order of the members
 * carries the set-up: directory and environment first, then the services the session is given,
 * then the session and what the window needs. Tests find controls by object name, feed them Qt
 * events and read the outcome from the session, the dialogs or the shell.
 */
#pragma once
// A configuration window on a session in a scratch directory: its own program directory, user
// store and configuration file, scripted dialogs and a shell that only records.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

#include "WidgetTestApplication.h"
#include "app/Session.h"
#include "import/BrowserBridge.h"
#include "platform/Environment.h"
#include "support/ScopedEnvVar.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "ui/ConfigWindow.h"

namespace pagoro::test {

struct ConfigWindowProgramDir : Environment {
    std::string program;
    std::string programDir() const override { return program; }
};

// Keeps the opened pages in call order; directories and beeps are accepted and leave no trace.
struct PageRecordingShell : Shell {
    std::vector<std::string> pages;
    void openDirectory(const std::string&) override {}
    void openPage(const std::string& page, bool) override { pages.push_back(page); }
    void beep() override {}
};

class ConfigWindowFixture : public ::testing::Test {
protected:
    ConfigWindowFixture() {
        // Qt allows no widget before its application exists, which is why the window is a pointer
        // filled here and not a plain member.
        ensureWidgetApplication();
        programDir.program = dir.path() + "prog/";
        window = std::make_unique<ConfigWindow>(session, dialogs, help, languages);
    }

    // The run started with a configuration whose downloads go to dir/dl/.
    void startRun(const std::string& extraConfig = "") {
        // extraConfig lands in the [config] section, so each of its lines needs its own "\r\n".
        const std::string file =
            dir.write("job.pgr", "[config]\r\nDir=" + dir.path() + "dl/\r\nShowDir=0\r\n" + extraConfig);
        ASSERT_FALSE(session.startUp(parseCommandLine({file})).has_value());
    }

    template <typename Widget>
    Widget* control(const char* name) {
        auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
        // A missing control is reported by name and null is still returned, because ASSERT cannot
        // be used in a function with a result.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Typed as by the user, key by key.
    static void type(QLineEdit* field, const QString& text) {
        for (const QChar character : text) {
            // Key events make the field emit textEdited, which setText does not; code that listens
            // for the user's edits would miss a setText.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(field, &press);
        }
    }
    static void pressReturn(QLineEdit* field) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &press);
    }

    // Stays the first member: the initialisers below use its path, and being destroyed last it
    // outlives what works in it.
    TempDirectory dir;
    ScopedEnvVar configHome{"XDG_CONFIG_HOME", dir.path() + "cfg"};
    ConfigWindowProgramDir programDir;
    ScopedEnvironment useProgramDir{programDir};
    ScriptedDialogs dialogs;
    PageRecordingShell shell;
    TransferObserver observer;
    NoBrowserBridge browser;
    Session session{SessionServices{dialogs, shell, observer, browser}};
    HelpPages help{shell, dir.path() + "help/"};
    LanguageRegistry languages;
    std::unique_ptr<ConfigWindow> window;
};

}  // namespace pagoro::test
