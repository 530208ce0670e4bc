// The file manager and export windows on a small download tree: drops on "delete" and "rename"
// handed over after the drop, the rename dialog below the file manager, the rebuild when the
// window closes, and the export window's choosing, searching and deleting.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>

#include "MainWindowFixture.h"
#include "WidgetTestApplication.h"
#include "config/ConfigSettings.h"
#include "platform/Shell.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "ui/ConfigWindow.h"
#include "ui/ExportWindow.h"
#include "ui/FileManagerWindow.h"
#include "ui/MainWindow.h"
#include "ui/WindowsRun.h"
#include "support/ScopedEnvVar.h"

namespace fs = std::filesystem;

namespace pagoro {
namespace {

// Keeps the desktop out of the tests: directories and beeps are swallowed, and a page is noted by
// its path alone, without the flag that came with it.
struct QuietShell : Shell {
    void openDirectory(const std::string&) override {}
    void openPage(const std::string& page, bool) override { pages.push_back(page); }
    void beep() override {}
    std::vector<std::string> pages;
};

class FilesWindowsTest : public ::testing::Test {
protected:
    // The application has to exist before a test body builds its first widget. Both days get the
    // same layout, dl/D1/SD1/ and dl/D2/SD2/, each with a shortcut of 51 bytes and a page of 17;
    // the size check of the export test counts on these lengths.
    FilesWindowsTest() {
        test::ensureWidgetApplication();
        for (const char* day : {"D1", "D2"}) {
            const std::string import = std::string("dl/") + day + "/S" + day + "/";
            temp.write(import + "Pagoro.url", "[InternetShortcut]\r\nURL=http://x.example/page.htm\r\n");
            temp.write(import + "page.htm", "<HTML>page</HTML>");
        }
        // Lies beside dl/, not in it, so the tests can tell that a deletion stayed inside the
        // download tree.
        temp.write("outside/keep.htm", "keep");
    }
    bool exists(const std::string& relative) const { return fs::exists(temp.path() + relative); }

    test::TempDirectory temp;
    // Built from temp, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const std::string dl = temp.path() + "dl/";
    test::ScriptedDialogs dialogs;
};

TEST_F(FilesWindowsTest, DropsAreHandedOverAndTheRenameDialogOpensBelow) {
    // The hooks hold references to these two, so they are declared before the window and outlive
    // it.
    int rebuilds = 0;
    std::vector<bool> mainStates;
    FileManagerWindowHooks hooks;
    hooks.downloadDir = [this] { return dl; };
    hooks.rebuildReports = [&rebuilds] { ++rebuilds; };
    hooks.allenabled = [&mainStates](bool enabled) { mainStates.push_back(enabled); };
    FileManagerWindow window(dialogs, hooks);
    window.show();

    // An offer without any files is refused at once and must not leave the buttons disabled.
    EXPECT_FALSE(window.dropOnDelete(DropOffer{}));
    EXPECT_TRUE(window.deleteButton()->isEnabled());

    // A link from the report's index frame, dropped on "delete" as the browser delivers it.
    QMimeData data;
    // The address stands on the first line and the link's title on the second, here as plain bytes
    // and not as UTF-16.
    data.setData("text/x-moz-url", QByteArray::fromStdString("file://" + dl + "D1/SD1/page.htm\nSD1"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.deleteButton(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::LinkAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.deleteButton(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // sendEvent() returns after the handler has run, so this is the state between the drop and the
    // work it queued: both buttons are disabled and the tree is still whole.
    EXPECT_FALSE(window.deleteButton()->isEnabled());
    EXPECT_FALSE(window.renameButton()->isEnabled());
    EXPECT_TRUE(exists("dl/D1")) << "nothing happens inside the drop";
    // Runs the queued deletion. The link names one page, yet the whole day directory dl/D1 is gone
    // afterwards, and the reports are rebuilt once.
    QCoreApplication::processEvents();
    EXPECT_FALSE(exists("dl/D1"));
    EXPECT_TRUE(window.deleteButton()->isEnabled());
    EXPECT_TRUE(window.renameButton()->isEnabled());
    EXPECT_EQ(rebuilds, 1);

    DropOffer rename;
    // The page stands for the directory that holds it: the dialog proposes "SD2", and the new name
    // goes to that directory while page.htm keeps its own.
    rename.files = {dl + "D2/SD2/page.htm"};
    ASSERT_TRUE(window.dropOnRename(rename));
    QCoreApplication::processEvents();
    RenameDialog& dialog = window.renameDialog();
    ASSERT_TRUE(dialog.isVisible());
    // The file manager stays disabled as long as the rename dialog is open; confirming the name
    // enables it again.
    EXPECT_FALSE(window.isEnabled());
    EXPECT_EQ(dialog.Edit1()->text(), "SD2");
    dialog.Edit1()->setText("Renamed");
    dialog.BitBtn1()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(exists("dl/D2/Renamed/page.htm"));
    EXPECT_EQ(rebuilds, 2);

    // With "auto" off the changes wait for the close of the window.
    window.AutoReportCheckBox()->setChecked(false);
    DropOffer again;
    again.files = {dl + "D2/Renamed/page.htm"};
    ASSERT_TRUE(window.dropOnDelete(again));
    QCoreApplication::processEvents();
    // The directory has been handled but the count stays at 2; closing the window then brings the
    // one outstanding rebuild.
    EXPECT_EQ(rebuilds, 2);
    window.close();
    EXPECT_EQ(rebuilds, 3);
    EXPECT_EQ(mainStates.back(), true);
    EXPECT_EQ(temp.read("outside/keep.htm"), "keep");
}

TEST(RenameDialogPlacementTest, CentredBelowTheFileManagerAndKeptOnTheScreen) {
    const QSize dialog(280, 124), screen(1024, 768);
    struct Case {
        QRect manager;
        QPoint expected;
    };
    // The dialog's left edge is the manager's left plus half its width minus 140, its top the
    // manager's lower edge. An odd width rounds down: 161 gives 80, so 400 + 80 - 140 = 340. In
    // the second row -50 + 80 - 140 = -110 becomes 0, in the third 890 is cut to 744. In the
    // fourth 782 is cut to 614, which leaves 30 pixels free under the dialog, and in the fifth
    // -118 becomes 0.
    const Case cases[] = {
        {{400, 300, 161, 82}, {400 + 80 - 140, 382}},
        {{-50, 300, 160, 82}, {0, 382}},
        {{950, 300, 160, 82}, {1024 - 280, 382}},
        {{400, 700, 160, 82}, {400 + 80 - 140, 768 - 124 - 30}},
        {{400, -200, 160, 82}, {400 + 80 - 140, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(RenameDialog::placeBelow(c.manager, dialog, screen), c.expected);
}

TEST_F(FilesWindowsTest, ExportWindowChoosesSearchesAndDeletes) {
    ConfigSettings settings;
    QuietShell shell;
    bool othersEnabled = true;
    ExportWindowHooks hooks;
    hooks.fillReportContext = [this](ReportContext& context) {
        context.DownloadDir = dl;
        context.ProgramDir = temp.path() + "prog/";
        context.DataDir = temp.path() + "data/";
    };
    hooks.setOtherWindowsEnabled = [&othersEnabled](bool enabled) { othersEnabled = enabled; };
    ExportWindow window(dialogs, settings, shell, hooks);
    window.open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(othersEnabled);
    ASSERT_EQ(window.TreeView1()->topLevelItemCount(), 2);
    EXPECT_FALSE(window.WeiterButton()->isEnabled());

    // value(0) yields null when nothing matches, so a missing entry ends the test at the assertion
    // instead of reading past the list.
    QTreeWidgetItem* d1 = window.TreeView1()->findItems("D1", Qt::MatchExactly).value(0);
    ASSERT_TRUE(d1);
    window.TreeView1()->setCurrentItem(d1);
    window.SpeedButton1()->click();
    ASSERT_EQ(window.TreeView2()->topLevelItemCount(), 1);
    // The page's 17 bytes and the shortcut's 51 make 68 for D1.
    EXPECT_EQ(window.GroesseLabel()->text(), QString("%1 bytes").arg(17 + 51));
    EXPECT_TRUE(window.WeiterButton()->isEnabled());

    // "extra": ">>" opens the search dialog instead.
    window.extraCheckBox()->setChecked(true);
    window.TreeView1()->clearSelection();
    // Set before the click because the dialog is answered from inside its own showing. With
    // nothing selected in the tree RadioButton2 is disabled. The lower-case "sd2" still finds SD2,
    // so D2 joins D1 in the chosen list.
    window.searchDialog().onShown = [&window] {
        EXPECT_FALSE(window.searchDialog().RadioButton2()->isEnabled());
        window.searchDialog().Edit1()->setText("sd2");
        window.searchDialog().OKButton()->click();
    };
    window.SpeedButton1()->click();
    EXPECT_EQ(window.TreeView2()->topLevelItemCount(), 2);

    // Deleting needs no target, so the directory field becomes read-only and the free space shows
    // a dash.
    window.actionButton(ExportAction::Delete)->click();
    EXPECT_TRUE(window.DirectoryEdit()->isReadOnly());
    EXPECT_EQ(window.DiskFreeLabel()->text(), "-");
    window.WeiterButton()->click();
    // Both days go: D1 was chosen by hand and D2 by the search. The chosen list and its size must
    // then be empty too.
    EXPECT_FALSE(exists("dl/D1"));
    EXPECT_FALSE(exists("dl/D2"));
    EXPECT_TRUE(exists("outside/keep.htm"));
    EXPECT_EQ(window.TreeView2()->topLevelItemCount(), 0);
    EXPECT_EQ(window.GroesseLabel()->text(), "0 bytes");
    window.close();
    EXPECT_TRUE(othersEnabled);
}

// The windows as the program creates them: the main window's file manager command, the rename
// dialog closed with it, and the configuration window's export button.
TEST_F(FilesWindowsTest, TheRunWiresTheFileManagerAndTheExport) {
    // Set up before the run is created, so that its configuration is looked for in the scratch
    // directory and not in the user's own.
    test::ScopedEnvVar configHome{"XDG_CONFIG_HOME", temp.path() + "cfg"};
    test::ProgramDirEnvironment environment;
    environment.program = temp.path() + "prog/";
    ScopedEnvironment useEnvironment(environment);
    // Dir points the run at this fixture's tree, so the file manager works on the files the test
    // checks.
    const std::string job = temp.write("job.pgr", "[config]\r\nDir=" + dl + "\r\nShowDir=0\r\n");
    WindowsRun run(parseCommandLine({job}), &dialogs);
    // A value returned here ends the test before any of the windows is used.
    ASSERT_FALSE(run.startUp().has_value());
    MainWindow& main = run.mainWindow();
    // The hook holds a general widget pointer; the cast gives null if nothing, or another kind of
    // window, was wired in.
    auto* manager = dynamic_cast<FileManagerWindow*>(main.hooks().fileManager);
    ASSERT_TRUE(manager);

    // Unchecked first, so that the check below proves that opening the file manager ticks the box
    // again.
    manager->AutoReportCheckBox()->setChecked(false);
    main.FileManagement1Click();
    EXPECT_TRUE(manager->isVisible());
    EXPECT_TRUE(manager->AutoReportCheckBox()->isChecked());
    EXPECT_TRUE(main.fileManagerMode());
    DropOffer rename;
    rename.files = {dl + "D1/SD1/page.htm"};
    ASSERT_TRUE(manager->dropOnRename(rename));
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager->renameDialog().isVisible());
    // Closes the file manager while a rename is still unanswered: the dialog goes with it, and the
    // directory keeps its old name.
    main.CloseFileManager1Click();
    EXPECT_FALSE(manager->renameDialog().isVisible());
    EXPECT_FALSE(manager->isVisible());
    EXPECT_FALSE(main.fileManagerMode());
    EXPECT_TRUE(exists("dl/D1/SD1/page.htm"));

    auto* exportButton = run.configurationWindow().findChild<QPushButton*>("ExportButton");
    ASSERT_TRUE(exportButton);
    EXPECT_TRUE(exportButton->isEnabled());
    exportButton->click();
    // The export window is looked up among the top-level widgets by its object name; one that
    // exists but is hidden does not count.
    QWidget* exportWindow = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "ExportForm" && window->isVisible()) exportWindow = window;
    ASSERT_TRUE(exportWindow);
    // The main window is disabled while the export window is open and must be usable again as soon
    // as that one closes.
    EXPECT_FALSE(main.isEnabled());
    exportWindow->close();
    EXPECT_TRUE(main.isEnabled());
    main.close();
}

}  // namespace
}  // namespace pagoro
