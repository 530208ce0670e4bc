/*
 * Drives the configuration window the way a user does, with clicks, typed text and sent events,
 * and checks that settings, session state, engine and saved file follow, and that a changed
 * setting comes back into the controls. Controls are looked up by name, so the strings here must
 * match the names the window gives them. Dialogs are scripted: answers and chosen files are queued
 * in dialogs before the click that asks for them, and the requests are read back afterwards. Tests
 * that need a loaded configuration call startRun() first; the others take the window as the
 * fixture leaves it.
 */
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>

#include "ConfigWindowFixture.h"
#include "config/IniFile.h"
#include "engine/DownloadEngine.h"
#include "ui/ConfigWindowTexts.h"
#include "ui/FileTypeDialog.h"

namespace pagoro {
namespace {

using test::ConfigWindowFixture;

class ConfigWindowTest : public ConfigWindowFixture {};

// A change in the window is in the model at once, so the engine runs with it; a change of the
// model (the main window's "+", the start-up loading a file) shows in the window.
TEST_F(ConfigWindowTest, WindowAndModelFollowEachOther) {
    startRun("Connections=3\r\nGroup=old\r\n");
    ConfigSettings& settings = session.settings;
    auto* connections = control<QSpinBox>("ConnectionsSpinEdit");
    EXPECT_EQ(connections->value(), 3);  // loaded after the window was built
    EXPECT_EQ(control<QLineEdit>("GroupEdit")->text().toStdString(), "old");

    // The new number has to reach the model and the engine before setValue() returns, since no
    // events are processed between this line and the checks.
    connections->setValue(17);
    EXPECT_EQ(settings.integer(Setting::Connections), 17);
    EXPECT_EQ(session.engine().MaxConnections(), 17);

    auto* group = control<QLineEdit>("GroupEdit");
    group->clear();
    type(group, "news");
    EXPECT_EQ(settings.text(Setting::Group), "news");
    control<QRadioButton>("rightItem")->click();
    EXPECT_EQ(settings.integer(Setting::ReportFrame), 1);
    control<QRadioButton>("fromBrowserItem")->click();
    EXPECT_EQ(settings.integer(Setting::LoadFromNet), 0);

    settings.setInteger(Setting::Connections, settings.integer(Setting::Connections) + 1);
    EXPECT_EQ(connections->value(), 18);
    settings.setInteger(Setting::Connections, 99);  // held in its range
    EXPECT_EQ(connections->value(), 50);
    EXPECT_EQ(connections->maximum(), 50);
    EXPECT_EQ(control<QSpinBox>("FTPRestTimeSpinEdit")->minimum(), 5);
    settings.setText(Setting::HTTPProxy, "proxy.example");
    EXPECT_EQ(control<QLineEdit>("HTTPProxyEdit")->text().toStdString(), "proxy.example");
    settings.setInteger(Setting::ReportFrame, 0);
    EXPECT_TRUE(control<QRadioButton>("leftItem")->isChecked());
}

TEST_F(ConfigWindowTest, CheckBoxesHoldTheirSettingsInvertedWhereSaid) {
    const struct {
        const char* box;
        Setting setting;
        bool inverted;
    } rows[] = {
        {"OnlyServerCheckBox", Setting::SameServer, false},
        {"RequisitesAnyServerCheckBox", Setting::RequisitesAnyServer, false},
        {"RenderInBrowserCheckBox", Setting::RenderInBrowser, false},
        {"AutocloseCheckBox", Setting::AutoClose, false},
        {"usePasswordCheckBox", Setting::UsePassword, false},
        {"NonFollowedHTMLCheckBox", Setting::ZeroLevelHTMLs, false},
        {"AvoidCGIBINCheckBox", Setting::AviodCgiBin, false},
        {"CompleteCopyCheckBox", Setting::CompleteCopy, false},
        {"ObeyRobotsCheckBox", Setting::ObeyRobots, false},
        {"WholeSiteCheckBox", Setting::WholeSite, false},
        {"LittlePicsCheckbox", Setting::LittleGIFs, true},
        {"Http10CheckBox", Setting::Http10, false},
        {"FtpPassiveCheckBox", Setting::FtpPassive, false},
        {"ExistingBrowserCheckBox", Setting::SlideShowNewWindow, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        auto* box = control<QCheckBox>(row.box);
        // Starting from false gives both kinds of row the same outcome: the click ends with the
        // setting true. For LittlePicsCheckbox, an inverted row, false shows as checked, and the
        // click clears the box while LittleGIFs becomes true.
        session.settings.setBool(row.setting, false);
        EXPECT_EQ(box->isChecked(), row.inverted);
        box->click();
        EXPECT_EQ(session.settings.boolean(row.setting), true);
        EXPECT_EQ(box->isChecked(), !row.inverted);
    }
}

TEST_F(ConfigWindowTest, BoxesEnableTheControlsTheyGovern) {
    const struct {
        const char* box;
        std::vector<const char*> governed;
    } rows[] = {
        {"FromBrowserCheckbox", {"browserGroup"}},
        {"SlideShowCheckBox", {"Label21", "SlideShowSpinEdit", "SlideThumbsCheckBox"}},
        {"ProxyCheckBox", {"HTTPProxyEdit", "HTTPProxyPortEdit", "FTPProxyEdit", "FTPProxyPortEdit"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        auto* box = control<QCheckBox>(row.box);
        // The list is built once, before the first click, so it holds the opposite of the starting
        // state and then that state itself. A box that starts unchecked runs through true and
        // false, and the two clicks leave it as it was found.
        for (bool checked : {!box->isChecked(), box->isChecked()}) {
            box->click();
            ASSERT_EQ(box->isChecked(), checked);
            for (const char* name : row.governed)
                EXPECT_EQ(control<QWidget>(name)->isEnabled(), checked) << name;
        }
    }
    // The governed controls follow the model too, not only clicks.
    session.settings.setBool(Setting::SlideShow, false);
    EXPECT_FALSE(control<QWidget>("SlideShowSpinEdit")->isEnabled());
}

// Keeps the letters in the order they arrive, so a missing, doubled or swapped call shows in the
// comparison.
struct LanguageProbe : LanguageAware {
    std::vector<char> switches;
    void LanguageCaptions(char language) override { switches.push_back(language); }
};

TEST_F(ConfigWindowTest, LanguageGroupSwitchesEveryRegisteredWindow) {
    LanguageProbe otherWindow;
    languages.add(&otherWindow);
    auto* onlyServer = control<QCheckBox>("OnlyServerCheckBox");
    auto* tabs = control<QTabWidget>("PageControl2");

    control<QRadioButton>("germanItem")->click();
    EXPECT_EQ(otherWindow.switches, std::vector<char>{'g'});
    EXPECT_EQ(session.settings.languageFlag(), 'g');
    EXPECT_EQ(window->windowTitle().toStdString(), "Konfiguration");
    EXPECT_EQ(onlyServer->text().toStdString(), "auf Server begrenzter Import");
    EXPECT_EQ(tabs->tabText(2).toStdString(), "Dateitypen");
    EXPECT_EQ(control<QPushButton>("SaveCfg")->text().toStdString(), "Sichern");
    EXPECT_EQ(control<QRadioButton>("fromNetItem")->text().toStdString(), "aus dem Netz");

    control<QRadioButton>("englishItem")->click();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces, which the preprocessor does not treat as grouping.
    EXPECT_EQ((otherWindow.switches), (std::vector<char>{'g', 'e'}));
    EXPECT_EQ(window->windowTitle().toStdString(), "Configuration");
    EXPECT_EQ(onlyServer->text().toStdString(), "Import limited to server only");
    EXPECT_EQ(tabs->tabText(2).toStdString(), "types");
}

// The folder picker takes the chosen folder in every case; its warnings only inform.
TEST_F(ConfigWindowTest, ChosenDirectoryIsTakenAfterItsWarning) {
    const std::string another = pick(configtexts::DirectoryOfAnotherConfiguration, 'e');
    const std::string notEmpty = pick(configtexts::DirectoryNotEmpty, 'e');
    // import.log or all.htm directly in the folder marks it as another configuration's; other
    // content, here a page in a subfolder, only counts as not empty. nullptr stands for the empty
    // folder, where no warning may come.
    const struct {
        const char* file;  // put into the folder first, if any
        std::string warning;
    } rows[] = {
        {"import.log", another},
        {"all.htm", another},
        {"sub/page.htm", notEmpty},
        {nullptr, ""},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(n);
        // The counter gives each row a fresh folder, choice0 to choice3, so files of one row
        // cannot cause the warning of the next. The last check of the test relies on choice3 being
        // the final one.
        const std::string folder = dir.path() + "choice" + std::to_string(n++);
        // write() takes a name below the temporary directory, so the prefix is cut off again,
        // which leaves choice0/import.log for the first row. The row without a file gets its
        // folder from the next line.
        if (row.file) dir.write(folder.substr(dir.path().size()) + "/" + row.file, "x");
        std::filesystem::create_directories(folder);
        dialogs.asked.clear();
        dialogs.files.push_back(folder);  // chosen without a final "/"
        control<QPushButton>("BitBtn2")->click();

        if (row.warning.empty()) {
            EXPECT_TRUE(dialogs.asked.empty());
        } else {
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0].text, row.warning);
            EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
            EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbOK));
        }
        EXPECT_EQ(session.settings.text(Setting::Dir), folder + "/");
        EXPECT_EQ(session.state.DownloadDir, folder + "/");
        EXPECT_EQ(control<QLineEdit>("verzeichnisedit")->text().toStdString(), folder + "/");
    }
    // Nothing chosen: nothing changes.
    dialogs.files.push_back(std::nullopt);
    control<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(session.state.DownloadDir, dir.path() + "choice3/");
}

TEST_F(ConfigWindowTest, LeavingTheDirectoryFieldEndsItWithASlash) {
    startRun();
    auto* field = control<QLineEdit>("verzeichnisedit");
    field->clear();
    type(field, "/data/pages");
    EXPECT_EQ(session.state.DownloadDir, dir.path() + "dl/");  // not before the field is left
    pressReturn(field);
    EXPECT_EQ(field->text().toStdString(), "/data/pages/");
    EXPECT_EQ(session.settings.text(Setting::Dir), "/data/pages/");
    EXPECT_EQ(session.state.DownloadDir, "/data/pages/");
    EXPECT_EQ(session.imports().DownloadDir, "/data/pages/");

    field->clear();
    // Typing a letter and taking it back makes the empty field the result of edits, which clear()
    // alone would not show. An empty field is not taken over: the last directory stays in force.
    type(field, "x");
    field->backspace();  // emptied by the user
    pressReturn(field);
    EXPECT_EQ(session.state.DownloadDir, "/data/pages/");
}

TEST_F(ConfigWindowTest, SaveCfgWritesTheWindowsValues) {
    startRun("LittleGIFs=0\r\n");
    std::vector<std::string> newFiles;
    ConfigWindowHooks hooks;
    hooks.configurationFileChanged = [&](const std::string& file) { newFiles.push_back(file); };
    window->setHooks(hooks);

    // The box is inverted: LittleGIFs=0 in the loaded configuration shows as checked, and the
    // click that clears it is what puts 1 into the saved file.
    EXPECT_TRUE(control<QCheckBox>("LittlePicsCheckbox")->isChecked());
    control<QCheckBox>("LittlePicsCheckbox")->click();
    control<QCheckBox>("OnlyServerCheckBox")->click();
    control<QCheckBox>("ProxyCheckBox")->click();
    type(control<QLineEdit>("HTTPProxyEdit"), "cache.lan");
    type(control<QLineEdit>("CACertificatesEdit"), "/etc/pagoro/lan-ca.pem");
    type(control<QLineEdit>("UserAgentEdit"), "MirrorBot/2.0");
    type(control<QLineEdit>("CookieFileEdit"), "/home/me/cookies.txt");
    type(control<QLineEdit>("IncludeAddressesEdit"), "*/docs/*");
    control<QSpinBox>("ServerConnectionsSpinEdit")->setValue(2);
    control<QSpinBox>("RequestDelaySpinEdit")->setValue(1500);
    type(control<QLineEdit>("ExcludeAddressesEdit"), "*.zip;*/old/*");
    control<QCheckBox>("SaveSpecialProxyCheckBox")->click();  // the proxy values stay in the file
    control<QRadioButton>("germanItem")->click();

    const std::string target = dir.path() + "saved/other";  // missing directory, no extension
    dialogs.files.push_back(target);
    control<QPushButton>("SaveCfg")->click();

    ASSERT_EQ(dialogs.chooserRequests.size(), 1u);
    EXPECT_EQ(dialogs.chooserRequests[0].title, "Konfiguration sichern in ...");
    ASSERT_EQ(dialogs.asked.size(), 1u);  // create the missing directory?
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Confirmation);
    // The extension is added to the chosen name, so the file is looked for at saved/other.pgr.
    // Reading with an empty default makes a key that was not written fail its comparison.
    IniFile saved(target + ".pgr");
    EXPECT_EQ(saved.readString("config", "LittleGIFs", ""), "1");
    EXPECT_EQ(saved.readString("config", "SameServer", ""), "1");
    EXPECT_EQ(saved.readString("config", "HTTPProxy", ""), "cache.lan");
    EXPECT_EQ(saved.readString("config", "CACertificates", ""), "/etc/pagoro/lan-ca.pem");
    EXPECT_EQ(saved.readString("config", "UserAgent", ""), "MirrorBot/2.0");
    EXPECT_EQ(saved.readString("config", "CookieFile", ""), "/home/me/cookies.txt");
    EXPECT_EQ(saved.readString("config", "IncludeAddresses", ""), "*/docs/*");
    EXPECT_EQ(saved.readString("config", "ServerConnections", ""), "2");
    EXPECT_EQ(saved.readString("config", "RequestDelay", ""), "1500");
    EXPECT_EQ(saved.readString("config", "ExcludeAddresses", ""), "*.zip;*/old/*");
    EXPECT_EQ(saved.readString("config", "Dir", ""), dir.path() + "dl/");
    EXPECT_EQ(session.state.ConfigFileName, target + ".pgr");
    EXPECT_EQ(newFiles, std::vector<std::string>{target + ".pgr"});
    EXPECT_EQ(session.store.read("config", "Language"), "g");
    // Saved in the configuration: the box is settled, the main settings can be loaded instead.
    EXPECT_FALSE(control<QCheckBox>("SaveSpecialProxyCheckBox")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("LoadMainProxiesButton")->isEnabled());
}

TEST_F(ConfigWindowTest, SaveCfgWithoutDirectoryAsksAndCancelWritesNothing) {
    // Without startRun() no directory is set, so saving asks about that first. Cancel ends it
    // before the file chooser opens, and the window is left on savePage with the directory field
    // still empty.
    dialogs.answers = {DialogResult::Cancel};
    control<QPushButton>("SaveCfg")->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Information);
    EXPECT_TRUE(dialogs.chooserRequests.empty());
    EXPECT_EQ(control<QTabWidget>("PageControl2")->currentWidget(), control<QWidget>("savePage"));
    EXPECT_TRUE(control<QLineEdit>("verzeichnisedit")->text().isEmpty());
}

TEST_F(ConfigWindowTest, ColourFieldsEditTheSelectedColour) {
    auto* link = control<QLabel>("LinkPanel");
    // A label has no click() method, so the mouse press is built by hand with its local and global
    // position. sendEvent() delivers it before returning, so the colour is already selected at the
    // next check and the event may live on the stack.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(link, &click);
    ASSERT_EQ(window->selectedColour(), ColourSelector::Link);
    EXPECT_EQ(control<QSpinBox>("RSpinEdit")->value(), 0x99);  // the link colour's red

    // The three fields together make one colour, red first, with two hexadecimal digits for each:
    // 255, 0 and 0 give #FF0000.
    control<QSpinBox>("RSpinEdit")->setValue(255);
    control<QSpinBox>("GSpinEdit")->setValue(0);
    control<QSpinBox>("BSpinEdit")->setValue(0);
    EXPECT_EQ(session.settings.text(Setting::ColLink), "#FF0000");
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(session.settings.text(Setting::ColBack), "#001099");  // the others untouched

    // The link label is painted in the link colour on the background colour, so a new background
    // has to reach its palette although another colour is selected.
    session.settings.setText(Setting::ColBack, "#102030");
    EXPECT_EQ(link->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    // Selecting a colour loads its parts into the fields; the green of #102030 is 0x20, or 32.
    window->selectColour(ColourSelector::Background);
    EXPECT_EQ(control<QSpinBox>("GSpinEdit")->value(), 0x20);
}

TEST_F(ConfigWindowTest, TypeListShowsAndSetsTheSelection) {
    startRun("types=0;\r\n");
    auto* list = control<QListWidget>("CheckListBox1");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(control<QLabel>("Label12")->text().toStdString(), session.fileTypes.SelectedPatterns());

    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(session.fileTypes.isChecked(2));
    EXPECT_EQ(session.fileTypes.selectionText(), "0;2;");
    // Taking the first mark away still leaves position 2 selected and brings no warning; the next
    // line empties the selection and brings the single warning expected below. The warning does
    // not put a mark back.
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(session.fileTypes.selectionText(), "");
    ASSERT_EQ(dialogs.asked.size(), 1u);  // at least one type should stay checked
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);

    // "add" opens the file type dialog on a new entry; its OK shows in the list.
    control<QPushButton>("addType")->click();
    // The new entry is in the list before OK is pressed, as the count of 4 shows, and the click
    // returns with the dialog still open, so the test can fill in its fields. OK then gives the
    // entry at position 3 its name and patterns.
    ASSERT_TRUE(window->typeForm().isVisible());
    ASSERT_EQ(list->count(), 4);
    window->typeForm().NameEdit()->setText("documents");
    window->typeForm().TypeEdit()->setText("*.pdf");
    window->typeForm().OKButton()->click();
    EXPECT_EQ(list->item(3)->text().toStdString(), "documents");
    EXPECT_EQ(session.fileTypes.patterns(3), "*.pdf");
}

TEST_F(ConfigWindowTest, RightClickOffersTheHelpOfThePage) {
    auto* box = control<QCheckBox>("OnlyServerCheckBox");
    // The event goes to a single check box; Qt hands a context menu event on to the parent widgets
    // when a widget does not accept it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), box->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(box, &event);
    // The menu must open without blocking and belong to the window: sendEvent() has to return
    // before this line runs, and findChild() only sees objects below the window.
    auto* menu = window->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().front()->trigger();
    ASSERT_EQ(shell.pages.size(), 1u);
    EXPECT_TRUE(shell.pages[0].ends_with("/en/index.html#ctx-21")) << shell.pages[0];
    EXPECT_EQ(window->helpContextOf(control<QWidget>("SaveCfg")), 28);
    EXPECT_EQ(window->helpContextOf(control<QWidget>("FTPRestTimeSpinEdit")), 22);
}

}  // namespace
}  // namespace pagoro
