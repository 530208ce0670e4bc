// The installation in both languages writes exactly the desktop entries, the type package, the
// ready configurations, the desktop link, the template, the user store values and its record; a
// second installation replaces instead of adding; the desktop's tools rebuild their caches in the
// private directories when they are present.

#include <QStandardPaths>
#include <filesystem>

#include "InstallFixture.h"
#include "config/IniFile.h"
#include "install/InstallRecord.h"
#include "platform/FileSystem.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::InstallFixture;
using test::treeBelow;

using InstallationTest = InstallFixture;

bool toolPresent(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

struct Language {
    char flag;
    const char* pictures;
    const char* site;
    const char* link;
    const char* configure;
    const char* report;
    const char* description;
    const char* help;
    std::string browser;  // what the desktop names for "html"
};

class InstallationInLanguage : public InstallFixture, public ::testing::WithParamInterface<Language> {};

TEST_P(InstallationInLanguage, WritesExactlyTheListedFilesAndValues) {
    const Language& language = GetParam();
    browser = language.browser;
    ASSERT_EQ(install(language.flag), 0);

    const std::string share = "home/.local/share/";
    const std::string configurations = share + "pagoro/configurations/";
    const std::set<std::string> expected{
        "home/", "home/.config/", "home/.config/pagoro/", "home/.config/pagoro/registry.ini", "home/.local/",
        share, share + "applications/", share + "applications/pagoro.desktop",
        share + "applications/pagoro-uninstall.desktop", share + "applications/pagoro-help.desktop",
        share + "mime/", share + "mime/packages/", share + "mime/packages/pagoro.xml", share + "pagoro/",
        share + "pagoro/installation.lst", configurations, configurations + language.pictures,
        configurations + language.site, "home/Desktop/", std::string("home/Desktop/") + language.link,
        "home/Templates/", "home/Templates/new.pgr", "opt/", "opt/Pagoro/", "opt/Pagoro/Pagoro",
        "opt/Pagoro/pagoro-remove", "tmp/"};
    EXPECT_EQ(treeBelow(dir.path(), false), expected);

    // The ready configurations hold only their own keys: everything else follows the defaults.
    const IniFile pictures(dir.path() + configurations + language.pictures);
    EXPECT_EQ(pictures.keys("config"), (std::vector<std::string>{"types", "Level", "SlideShow"}));
    EXPECT_EQ(pictures.value("config", "types"), "0");
    EXPECT_EQ(pictures.value("config", "Level"), "1");
    EXPECT_EQ(pictures.value("config", "SlideShow"), "1");
    const IniFile site(dir.path() + configurations + language.site);
    EXPECT_EQ(site.keys("config"), std::vector<std::string>{"Level"});
    EXPECT_EQ(site.value("config", "Level"), "0");
    EXPECT_EQ(fs::read_symlink(dir.path() + "home/Desktop/" + language.link), dir.path() + configurations.substr(0, configurations.size() - 1));
    EXPECT_EQ(sizeOfFile(dir.path() + "home/Templates/new.pgr"), 0);
    EXPECT_EQ(shell.opened, std::vector<std::string>{dir.path() + configurations});

    // The program opens ".pgr" files, with the two verbs of the language.
    const std::string exe = program() + "Pagoro";
    EXPECT_EQ(readWholeFile(data() + "applications/pagoro.desktop"),
              "[Desktop Entry]\nType=Application\nName=Pagoro\nExec=" + exe +
                  " %f\nTerminal=false\nCategories=Network;\nMimeType=application/x-pagoro-config;\n"
                  "Actions=configure;report;\n\n[Desktop Action configure]\nName=" + language.configure +
                  "\nExec=" + exe + " %f /config\n\n[Desktop Action report]\nName=" + language.report +
                  "\nExec=" + exe + " %f /report\n");
    const std::string uninstallEntry = readWholeFile(data() + "applications/pagoro-uninstall.desktop").value_or("");
    EXPECT_NE(uninstallEntry.find("\nExec=" + exe + " /uninstall\n"), std::string::npos) << uninstallEntry;
    EXPECT_NE(uninstallEntry.find("\nComment=TORVALE's Pagoro uninstall\n"), std::string::npos) << uninstallEntry;
    const std::string helpEntry = readWholeFile(data() + "applications/pagoro-help.desktop").value_or("");
    EXPECT_NE(helpEntry.find(std::string("\nName=") + language.help + "\n"), std::string::npos) << helpEntry;
    EXPECT_NE(helpEntry.find("\nExec=xdg-open " + program() + "help/" + (language.flag == 'g' ? "de" : "en") +
                             "/index.html\n"),
              std::string::npos)
        << helpEntry;
    const std::string package = readWholeFile(data() + "mime/packages/pagoro.xml").value_or("");
    EXPECT_NE(package.find(std::string("<comment>") + language.description + "</comment>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.pgr\"/>"), std::string::npos);

    // The user store: the language of a German installation, the browser when the desktop names one.
    const IniFile store(dir.path() + "home/.config/pagoro/registry.ini");
    EXPECT_EQ(store.value("config", "Language"),
              language.flag == 'g' ? std::optional<std::string>("g") : std::nullopt);
    EXPECT_EQ(store.value("config", "Browser"),
              language.browser.empty() ? std::nullopt : std::optional<std::string>(language.browser));
    EXPECT_EQ(askedExtensions, std::vector<std::string>{"html"});

    // Without a browser its message comes before the final one; both in the language.
    ASSERT_EQ(dialogs.asked.size(), language.browser.empty() ? 2u : 1u);
    if (language.browser.empty()) {
        EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Confirmation);
        EXPECT_NE(dialogs.asked[0].text.find(language.flag == 'g' ? "keinen Browser gefunden"
                                                                  : "could not find a browser"),
                  std::string::npos);
        // Today's browsers are named, not a long gone one.
        EXPECT_NE(dialogs.asked[0].text.find(language.flag == 'g' ? "Chromium oder Firefox" : "Chromium or Firefox"),
                  std::string::npos);
        EXPECT_EQ(dialogs.asked[0].text.find("Netscape"), std::string::npos);
    }
    EXPECT_EQ(dialogs.asked.back().kind, MessageKind::Message);
    EXPECT_TRUE(dialogs.asked.back().text.starts_with(language.flag == 'g' ? "Pagoro Installation vollendet!"
                                                                           : "Pagoro Installation complete!"));
    for (const auto& asked : dialogs.asked) EXPECT_EQ(asked.language, language.flag);

    // The record names what was written and where the program was installed.
    const InstallRecord record = InstallRecord::read(data() + "pagoro/installation.lst");
    EXPECT_EQ(record.programDir(), program());
    EXPECT_EQ(record.files().size(), 8u);
    EXPECT_EQ(record.directories().size(), 12u);  // home/ and all below it that was made

    // The desktop's tools rebuilt their caches in the private directories.
    if (toolPresent("update-mime-database")) {
        EXPECT_TRUE(fs::exists(data() + "mime/application/x-pagoro-config.xml"));
    }
    if (toolPresent("update-desktop-database")) {
        EXPECT_NE(readWholeFile(data() + "applications/mimeinfo.cache")
                      .value_or("")
                      .find("application/x-pagoro-config=pagoro.desktop;"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , InstallationInLanguage,
    ::testing::Values(Language{'e', "extract pictures.pgr", "import site.pgr", "Pagoro Configurations", "configure",
                               "show report", "Pagoro-config", "Pagoro-Help", "/usr/bin/chromium"},
                      Language{'g', "Bilder extrahieren.pgr", "Seite importieren.pgr", "Pagoro Konfigurationen",
                               "Konfigurieren", "Report anzeigen", "Pagoro-Konfiguration", "Pagoro-Hilfe", ""}),
    [](const auto& info) { return info.param.flag == 'g' ? "German" : "English"; });

TEST_F(InstallationTest, ASecondInstallationReplacesInsteadOfAdding) {
    ASSERT_EQ(install('e'), 0);
    const std::set<std::string> first = treeBelow(dir.path(), false);
    const std::string record = readWholeFile(data() + "pagoro/installation.lst").value_or("");
    // The user gave the picture configuration a directory and changed its level.
    const std::string pictures = data() + "pagoro/configurations/extract pictures.pgr";
    IniFile changed(pictures);
    changed.writeString("config", "Dir", "/home/u/pictures/");
    changed.writeString("config", "Level", "3");
    ASSERT_TRUE(changed.save());
    ASSERT_EQ(install('e'), 0);
    EXPECT_EQ(treeBelow(dir.path(), false), first);
    EXPECT_EQ(readWholeFile(data() + "pagoro/installation.lst"), record);
    EXPECT_EQ(IniFile(pictures).value("config", "Dir"), "/home/u/pictures/");
    EXPECT_EQ(IniFile(pictures).value("config", "Level"), "1");

    // German over English: the link and the verbs are replaced; the English configurations stay,
    // now the user's, and the record keeps them for the uninstallation.
    ASSERT_EQ(install('g'), 0);
    const std::set<std::string> desktop = treeBelow(home() + "Desktop/");
    EXPECT_EQ(desktop, std::set<std::string>{"Pagoro Konfigurationen"});
    EXPECT_EQ(treeBelow(data() + "applications/", false),
              (std::set<std::string>{"pagoro.desktop", "pagoro-help.desktop", "pagoro-uninstall.desktop"}));
    const std::string entry = readWholeFile(data() + "applications/pagoro.desktop").value_or("");
    EXPECT_NE(entry.find("Name=Konfigurieren"), std::string::npos);
    EXPECT_EQ(entry.find("Name=configure"), std::string::npos);
    EXPECT_EQ(treeBelow(data() + "pagoro/configurations/"),
              (std::set<std::string>{"extract pictures.pgr", "import site.pgr", "Bilder extrahieren.pgr",
                                     "Seite importieren.pgr"}));
    const InstallRecord both = InstallRecord::read(data() + "pagoro/installation.lst");
    EXPECT_EQ(both.files().size(), 11u);  // the first 8, the German link and configurations
    EXPECT_EQ(std::set<std::string>(both.files().begin(), both.files().end()).size(), both.files().size());
}

// A file or folder of the user's that has a link's name is no link of an earlier installation:
// it stays, and no link is made over it.
TEST_F(InstallationTest, LeavesAUsersFileWithTheNameOfTheDesktopLink) {
    dir.write("home/Desktop/Pagoro Configurations", "notes");
    ASSERT_EQ(install('e'), 0);
    EXPECT_EQ(readWholeFile(home() + "Desktop/Pagoro Configurations"), "notes");
    const InstallRecord record = InstallRecord::read(data() + "pagoro/installation.lst");
    for (const std::string& file : record.files()) EXPECT_EQ(file.find("/Desktop/"), std::string::npos) << file;
}

// Without a place for the menu entries the installation says so and goes on with the rest.
TEST_F(InstallationTest, ReportsMenuEntriesItCannotWriteAndGoesOn) {
    dir.write("home/.local/share/applications", "a file in the way");
    ASSERT_EQ(install('e'), 0);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].text, "Unable to create group Pagoro");
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Information);
    EXPECT_TRUE(fs::exists(data() + "pagoro/configurations/import site.pgr"));
    EXPECT_TRUE(fs::exists(data() + "mime/packages/pagoro.xml"));
    const InstallRecord record = InstallRecord::read(data() + "pagoro/installation.lst");
    for (const std::string& file : record.files()) EXPECT_EQ(file.find("/applications/"), std::string::npos) << file;
}

// A directory name with a line break would break the record and the desktop entries.
TEST_F(InstallationTest, RefusesADirectoryWithALineBreak) {
    environmentForTest.root = dir.path() + "line\nbreak/";
    EXPECT_EQ(install('e'), 1);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    EXPECT_FALSE(fs::exists(dir.path() + "line\nbreak"));
}

}  // namespace
}  // namespace pagoro
