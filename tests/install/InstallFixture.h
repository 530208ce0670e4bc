#pragma once
// An installation in a scratch directory: the program directory "opt/Pagoro/" holds a program file
// and a copy of the built removal program, the user's directories lie below "home/", the temporary
// directory is "tmp/". Questions are answered by script; the extra button of a question is pressed
// once, as a user looking into the folder first would.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "install/Installation.h"
#include "platform/Environment.h"
#include "platform/Shell.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro::test {

struct InstallEnvironment : Environment {
    std::string root;
    std::string programDir() const override { return root + "opt/Pagoro/"; }
    std::string tempDir() const override { return root + "tmp/"; }
    std::string configHome() const override { return root + "home/.config/"; }
    std::string dataHome() const override { return root + "home/.local/share/"; }
    std::string desktopDir() const override { return root + "home/Desktop/"; }
    std::string templatesDir() const override { return root + "home/Templates/"; }
};

struct OpenedDirectories : Shell {
    std::vector<std::string> opened;
    void openDirectory(const std::string& directory) override { opened.push_back(directory); }
    void openPage(const std::string& page, bool) override { opened.push_back(page); }
    void beep() override {}
};

struct ExtraButtonDialogs : ScriptedDialogs {
    std::vector<std::string> extraButtons;  // the caption of each question's extra button, empty for none
    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override {
        extraButtons.push_back(options.ExtraButtonCaption);
        if (options.OnExtraButton) options.OnExtraButton();
        return ScriptedDialogs::ShowMessageDialog(text, kind, language, buttons);
    }
};

// Every file, link and directory below the directory, relative to it; directories end with "/".
// Without the caches the desktop's tools generate from the sources when `generated` is false.
std::set<std::string> treeBelow(const std::string& directory, bool generated = true);

class InstallFixture : public ::testing::Test {
protected:
    InstallFixture();

    InstallContext context(char language) {
        return InstallContext{dialogs, shell, language, environmentForTest.programDir(),
                              environmentForTest.programDir() + "Pagoro",
                              [this](const std::string& extension) {
                                  askedExtensions.push_back(extension);
                                  return browser;
                              }};
    }
    int install(char language) {
        InstallContext installation = context(language);
        return runInstallation(installation);
    }
    int uninstall(char language = 'e') {
        InstallContext uninstallation = context(language);
        return runUninstallation(uninstallation);
    }
    std::string home() const { return dir.path() + "home/"; }
    std::string data() const { return home() + ".local/share/"; }
    std::string program() const { return dir.path() + "opt/Pagoro/"; }
    // Waits until the path is gone (the removal program works after the uninstallation returned).
    static bool vanishes(const std::string& path, int timeoutMs = 15000);

    TempDirectory dir;
    InstallEnvironment environmentForTest;
    ScopedEnvironment useEnvironment{environmentForTest};
    ExtraButtonDialogs dialogs;
    OpenedDirectories shell;
    std::string browser = "/usr/bin/chromium";
    std::vector<std::string> askedExtensions;
};

}  // namespace pagoro::test
