// The permanent links window, the link editor and the login dialog: their enabling rules and keys,
// and the windows' start-up wiring (the list offered at start, the menu commands, Save CFG).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "MainWindowFixture.h"
#include "WidgetTestApplication.h"
#include "config/IniFile.h"
#include "links/PermanentLinks.h"
#include "links/PermanentSection.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "ui/ConfigWindow.h"
#include "ui/LinkEditor.h"
#include "ui/LoginDialog.h"
#include "ui/MainWindow.h"
#include "ui/PermanentLinksWindow.h"
#include "ui/WindowsRun.h"

namespace pagoro::test {
namespace {

// Hands the key press directly to the widget and returns when it has been handled, so no focus or
// running event loop is needed. sendEvent does not take ownership, which is why the event can live
// on the stack.
void key(QWidget* target, int code, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &event);
}

std::string entry(int n) {
    return "\"http://h/" + std::to_string(n) + ".gif\";;\"e" + std::to_string(n) + "\";\"/d/" + std::to_string(n) +
           "/\";0;0;0;;0;0;";
}

// A job file with three entries, and the list, editor and window working on it. The member order
// matters: the file needs dir, links reads the path from config, and the editor and window refer
// to links and dialogs.
class PermanentLinksWindowTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so job.pgr already exists when it is loaded.
    PermanentLinksWindowTest() { links.load(); }
    // Replaces the selection by the given rows and makes the first of them current. The list must
    // not be empty, since its first element is read.
    void select(std::initializer_list<int> rows) {
        QTableWidget& list = *window.ListView1();
        list.clearSelection();
        for (int row : rows)
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current cell without touching the selection; a plain setCurrentCell
        // would reduce several rows to one.
        list.setCurrentCell(*rows.begin(), 0, QItemSelectionModel::NoUpdate);
    }
    // Opens the file anew on each call, so the tests see what was really written. A missing key
    // shows as "-".
    std::string inactive() const { return IniFile(config).readString(PermanentSectionName, "inactive", "-"); }

    // The application comes before the widgets below.
    bool application = (ensureWidgetApplication(), true);
    TempDirectory dir;
    // The flags stand in the order of the entries, a for active and i for inactive: "aia" switches
    // off only the second.
    std::string config = dir.write("job.pgr", "[LoadPermanent]\r\ninactive=aia\r\n1=" + entry(1) + "\r\n2=" +
                                                  entry(2) + "\r\n3=" + entry(3) + "\r\n");
    PermanentLinks links{[this] { return config; }};
    ScriptedDialogs dialogs;
    LinkEditor editor{links, dialogs};
    PermanentLinksWindow window{links, editor, dialogs};
};

TEST_F(PermanentLinksWindowTest, TheActivatedBoxFollowsTheSelection) {
    window.showList();
    QCheckBox& box = *window.ActivatedCheckBox();
    ASSERT_EQ(window.ListView1()->rowCount(), 3);
    EXPECT_EQ(window.ListView1()->item(1, 0)->text().toStdString(), "http://h/2.gif");
    EXPECT_EQ(window.ListView1()->item(1, 1)->text().toStdString(), "/d/2/");
    EXPECT_EQ(window.ListView1()->item(1, 2)->text().toStdString(), "e2");
    // With "aia", rows 0 and 1 differ and give the grey state, while rows 0 and 2 are both active
    // and give a plain tick.
    const struct {
        std::initializer_list<int> rows;
        bool enabled;
        Qt::CheckState state;
    } cases[] = {
        {{0}, true, Qt::Checked},
        {{1}, true, Qt::Unchecked},
        {{0, 1}, true, Qt::PartiallyChecked},
        {{0, 2}, true, Qt::Checked},
    };
    // Nothing is selected after showList, so the box has nothing to act on.
    EXPECT_FALSE(box.isEnabled());
    for (const auto& c : cases) {
        select(c.rows);
        EXPECT_EQ(box.isEnabled(), c.enabled);
        EXPECT_EQ(box.checkState(), c.state);
    }
    // A click on the grey box activates the whole selection and writes it at once.
    select({0, 1});
    box.click();
    EXPECT_EQ(box.checkState(), Qt::Checked);
    EXPECT_EQ(inactive(), "aaa");
    // The second click switches both selected entries off; the third flag stays a because its row
    // is not selected.
    box.click();
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    EXPECT_EQ(inactive(), "iia");
    window.ListView1()->clearSelection();
    EXPECT_FALSE(box.isEnabled());
}

TEST_F(PermanentLinksWindowTest, KeysOnTheList) {
    window.showList();
    QTableWidget* list = window.ListView1();
    select({2});
    // Only row 2 is selected, so just the third flag changes, and each key starts from the state
    // the one before left. For small letters the key code sent is the character value and not a Qt
    // letter key, so the text has to decide.
    const struct {
        const char* text;
        std::string flags;
    } keys[] = {{"i", "aii"}, {"A", "aia"}, {"N", "aii"}, {"a", "aia"}, {"x", "aii"}};
    for (const auto& k : keys) {
        key(list, k.text[0], k.text);
        EXPECT_EQ(inactive(), k.flags) << k.text;
    }

    // Enter edits the current entry; the list waits until the editor closes.
    select({0});
    key(list, Qt::Key_Return);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(window.isEnabled());
    EXPECT_EQ(editor.URLEdit()->text().toStdString(), "http://h/1.gif");
    // Cancelling the edit of an existing entry leaves it in the list, unlike an entry that was
    // just added.
    editor.CancelButtonClick();
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(links.size(), 3u);

    // Delete asks first; Cancel keeps the entry, OK removes it.
    select({1});
    // The answers are used up in order, one for each Delete key below.
    dialogs.answers = {DialogResult::Cancel, DialogResult::OK};
    key(list, Qt::Key_Delete);
    EXPECT_EQ(links.size(), 3u);
    key(list, Qt::Key_Delete);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].text, "Choosen entries will be deleted!");
    // Read back from the file: the entry is gone there too, not only from the table.
    EXPECT_EQ(readPermanentSection(IniFile(config)).entries, (std::vector<std::string>{entry(1), entry(3)}));
    EXPECT_EQ(list->rowCount(), 2);
    // clearSelection leaves the current cell alone, so the message shows that Delete goes by the
    // selection.
    list->clearSelection();
    key(list, Qt::Key_Delete);
    EXPECT_EQ(dialogs.asked.back().text, "No entries choosen!");

    key(list, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PermanentLinksWindowTest, TheEditorsEnablingRulesAndCancelOfAnAddedEntry) {
    window.showList();
    // The new entry is in the list, and in the table as "newEntry", before anything is saved in
    // the editor. That is why cancelling has to take it out again.
    window.addToListClick();
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(window.ListView1()->item(3, 0)->text().toStdString(), "newEntry");
    // focusWidget names the child that holds the focus within its window, so the check does not
    // depend on the window being active.
    EXPECT_EQ(editor.focusWidget(), editor.TitleEdit());
    const struct {
        const char* url;
        const char* directory;
        int level;
        bool post, dateDirectory, mustContain;
    } cases[] = {
        {"http://h/find?q=1", "/dl/", 0, true, true, false},
        {"http://h/find", "/dl/<name>", 1, false, false, true},
        {"h/find?q=1", "/dl/<date>/", 3, false, true, true},
    };
    for (const auto& c : cases) {
        editor.URLEdit()->setText(c.url);
        editor.SaveEdit()->setText(c.directory);
        editor.LevelSpinEdit()->setValue(c.level);
        EXPECT_EQ(editor.PostCheckBox()->isEnabled(), c.post) << c.url;
        EXPECT_EQ(editor.datedirCheckBox()->isEnabled(), c.dateDirectory) << c.directory;
        EXPECT_EQ(editor.mustcontainEdit()->isEnabled(), c.mustContain) << c.level;
    }
    // A refusal keeps the editor open with the field focused.
    editor.URLEdit()->setText("ftp://h/a.gif");
    editor.TitleEdit()->setText("A");
    editor.SaveButtonClick();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.focusWidget(), editor.URLEdit());
    EXPECT_EQ(dialogs.asked.back().text, "Invalid URL:\n\r'ftp://h/a.gif'");
    // Escape in the name field cancels: the added entry goes again.
    key(editor.TitleEdit(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(links.size(), 3u);
    EXPECT_EQ(window.ListView1()->rowCount(), 3);
    EXPECT_TRUE(window.isEnabled());
}

// Follows one dialog through two uses. Escape in a field with text leaves the dialog open, Return
// goes from the name to the password and then accepts, and Escape in an empty field rejects.
TEST(LoginDialogTest, EnterMovesOnAndEscapeCancelsOnlyEmptyFields) {
    ensureWidgetApplication();
    LoginDialog dialog;
    dialog.prepare("http://example.com");
    dialog.show();
    EXPECT_EQ(dialog.UrlName()->text().toStdString(), "http://example.com");
    dialog.UserEdit()->setText("anna");
    key(dialog.UserEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    key(dialog.UserEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.PassEdit());
    dialog.PassEdit()->setText("pw");
    key(dialog.PassEdit(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.userName(), "anna");
    EXPECT_EQ(dialog.password(), "pw");

    // The dialog is used again, so prepare must clear the name and password of the first round.
    dialog.prepare("http://example.com");
    dialog.show();
    EXPECT_EQ(dialog.userName(), "");
    EXPECT_EQ(dialog.UserEdit()->text().toStdString(), "");
    key(dialog.PassEdit(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// With windows: the list runs at start, the main window's commands reach it, Save CFG writes it.
TEST(PermanentLinksWindowsRun, TheListRunsAtStartAndTheMenuAndSaveCfgUseIt) {
    ensureWidgetApplication();
    TempDirectory dir;
    // Sends the settings lookup into the temporary directory, so the run does not depend on the
    // user's own configuration. These objects are declared before run and so outlive it.
    ScopedEnvVar configHome{"XDG_CONFIG_HOME", dir.path() + "cfg"};
    ProgramDirEnvironment environmentForTest;
    environmentForTest.program = dir.path() + "prog/";
    ScopedEnvironment useEnvironment{environmentForTest};
    ScriptedDialogs dialogs;
    const std::string job = dir.write(
        "job.pgr", "[config]\r\nDir=" + dir.path() + "dl/\r\nShowDir=0\r\n\r\n[LoadPermanent]\r\n1=" + entry(1) + "\r\n");
    dialogs.choices = {{}};  // nothing loaded
    WindowsRun run(parseCommandLine({job}), &dialogs);
    ASSERT_FALSE(run.startUp().has_value());
    // The section has no inactive line, and its single entry still counts as activated.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "There are 1 activated entries in the permanent loading list.\n\rLoad them now?");

    MainWindow& main = run.mainWindow();
    main.ImportMenuShow();
    // The action is looked up by its object name; a renamed action gives null, which the assertion
    // below catches.
    const auto* process = main.PopupMenu1()->findChild<QAction*>("processpermanenttodolist1");
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(process->isEnabled());
    main.PopupMenu1()->hide();
    const auto* show = main.PopupMenu2()->findChild<QAction*>("showpermanentlinks1");
    ASSERT_NE(show, nullptr);
    // The pointer was taken as const only for reading; trigger is not a const method.
    const_cast<QAction*>(show)->trigger();
    EXPECT_TRUE(run.permanentLinksWindow().isVisible());
    EXPECT_EQ(run.permanentLinksWindow().ListView1()->rowCount(), 1);

    // The scripted file name answers the question for where to save. It differs from the job file,
    // so the entry found there must have been written by Save CFG.
    dialogs.files = {dir.path() + "copy.pgr"};
    run.configurationWindow().SaveCfgClick();
    EXPECT_EQ(readPermanentSection(IniFile(dir.path() + "copy.pgr")).entries, (std::vector<std::string>{entry(1)}));
    run.permanentLinksWindow().close();
    main.close();
}

}  // namespace
}  // namespace pagoro::test
