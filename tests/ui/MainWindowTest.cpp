// The main window's controls and menus: the connection buttons and the engine's limit, the
// language switch, the menus with their enabling rules and the ways they open, the drop on Import.

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "MainWindowFixture.h"
#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "support/EventLoop.h"
#include "support/TestHttpServer.h"
#include "ui/AddressDialog.h"

namespace pagoro::test {
namespace {

QAction* action(const MainWindow& window, const char* name) {
    QAction* found = window.findChild<QAction*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void closeMenus(const MainWindow& window) {
    for (QMenu* menu : window.findChildren<QMenu*>()) menu->hide();
}

void press(QWidget* target, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), button,
                      button, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

void type(QWidget* target, int key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &event);
}

TEST_F(MainWindowTest, ConnectionButtonsStopAtOneAndFiftyAndTheEngineFollows) {
    start("Connections=2\r\n");
    QPushButton* minus = window->removeConnection();
    QPushButton* plus = window->addConnection();
    minus->click();
    minus->click();
    EXPECT_EQ(session->settings.integer(Setting::Connections), 1);
    EXPECT_EQ(engine().MaxConnections(), 1);

    session->settings.setInteger(Setting::Connections, 49);
    plus->click();
    EXPECT_EQ(engine().MaxConnections(), 50);
    plus->click();
    EXPECT_EQ(session->settings.integer(Setting::Connections), 50);
    EXPECT_EQ(engine().MaxConnections(), 50);
    minus->click();
    EXPECT_EQ(engine().MaxConnections(), 49);
}

// The autoclose box and the two check marks of the menus mirror their settings both ways.
TEST_F(MainWindowTest, BoxesAndCheckMarksFollowTheirSettings) {
    start();
    window->AutocloseCheckBox()->click();
    EXPECT_TRUE(session->settings.boolean(Setting::AutoClose));
    session->settings.setBool(Setting::AutoClose, false);
    EXPECT_FALSE(window->AutocloseCheckBox()->isChecked());

    action(*window, "usepassword")->trigger();
    EXPECT_TRUE(session->settings.boolean(Setting::UsePassword));
    session->settings.setBool(Setting::UsePassword, false);
    EXPECT_FALSE(action(*window, "usepassword")->isChecked());
    spinFor(10);  // the Import menu opens again after its item
    EXPECT_TRUE(window->PopupMenu1()->isVisible());
    closeMenus(*window);
}

TEST_F(MainWindowTest, SwitchesToGermanAndBack) {
    start();
    struct Caption {
        std::function<QString()> shown;
        QString english, german;
    };
    const std::vector<Caption> captions = {
        {[&] { return window->LaterCheckBox()->text(); }, "later", "später"},
        {[&] { return window->AutocloseCheckBox()->text(); }, "autoclose", "autom."},
        {[&] { return window->ShowPopup2()->text(); }, "Options", "Optionen"},
        {[&] { return window->Import()->toolTip(); }, "Import from Browser or an URL",
         "Importieren vom Browser oder einer URL"},
        {[&] { return action(*window, "processtodolist1")->text(); }, "process todo-list",
         "Warteliste verarbeiten"},
        {[&] { return action(*window, "ImportAddress1")->text(); }, "import address...",
         "Adresse importieren..."},
        {[&] { return window->findChild<QMenu*>("showreport2")->title(); }, "show report..",
         "Report anzeigen.."},
        {[&] { return action(*window, "Help1")->text(); }, "Help  F1", "Hilfe  F1"},
    };
    for (const char language : {'g', 'e', 'g', 'e'}) {
        window->LanguageCaptions(language);
        for (const Caption& caption : captions)
            EXPECT_EQ(caption.shown(), language == 'g' ? caption.german : caption.english);
    }
}

// Which commands the menus offer: the to-do commands follow the to-do list, the permanent run
// the permanent list, and a command whose window or module is missing stays disabled.
TEST_F(MainWindowTest, MenusOfferWhatTheRunAndTheModulesAllow) {
    struct Row {
        bool todoList, todoFilePending, permanentEntries, modules;
        bool todoCommands, permanentRun;
    };
    const Row rows[] = {
        {false, false, false, false, false, false}, {true, false, false, true, true, false},
        {false, true, false, true, true, false},    {false, false, true, true, false, true},
        {true, true, true, false, true, false},  // no permanent module: nothing to run
    };
    start();
    QWidget fileManager;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "todo " << row.todoList << " pending " << row.todoFilePending << " permanent "
                     << row.permanentEntries << " modules " << row.modules);
        MainWindowHooks hooks;
        if (row.modules) {
            hooks.showConfiguration = [] {};
            hooks.fileManager = &fileManager;
            hooks.permanentListNotEmpty = [&] { return row.permanentEntries; };
            hooks.processPermanentTodoList = [] {};
            hooks.showPermanentLinks = [] {};
            hooks.report = [](bool, bool, bool) { return true; };
            hooks.openHelp = [](int) {};
        }
        window->attach(*session, hooks);
        engine().TodoList.assign(row.todoList ? 1 : 0,
                                 "\"http://127.0.0.1:9/a.htm\";;;\"" + dl() + "\";0;0;0;");
        session->state.TodoFilePending = row.todoFilePending;

        window->ImportMenuShow();
        EXPECT_TRUE(window->PopupMenu1()->isVisible());
        EXPECT_EQ(action(*window, "processtodolist1")->isEnabled(), row.todoCommands);
        EXPECT_EQ(action(*window, "processpermanenttodolist1")->isEnabled(), row.permanentRun);
        EXPECT_TRUE(action(*window, "check")->isEnabled());
        EXPECT_TRUE(action(*window, "ImportAddress1")->isEnabled());
        closeMenus(*window);

        window->Popup2show(Qt::NoModifier);
        EXPECT_TRUE(window->PopupMenu2()->isVisible());
        EXPECT_EQ(action(*window, "cleartodolist1")->isEnabled(), row.todoCommands);
        for (const char* command :
             {"configure1", "showpermanentlinks1", "showreport1", "reportcreator1", "FileManagement1"})
            EXPECT_EQ(action(*window, command)->isEnabled(), row.modules) << command;
        EXPECT_TRUE(action(*window, "opensavedirectory1")->isEnabled());
        closeMenus(*window);
    }
}

TEST_F(MainWindowTest, MenusOpenByMouseKeysAndModifiers) {
    std::vector<int> helpOpened;
    MainWindowHooks hooks;
    hooks.openHelp = [&](int context) { helpOpened.push_back(context); };
    start("", hooks);
    QMenu* importMenu = window->PopupMenu1();
    const auto opensImportMenu = [&](const std::function<void()>& gesture) {
        closeMenus(*window);
        gesture();
        return importMenu->isVisible();
    };
    EXPECT_TRUE(opensImportMenu([&] { press(window->Import(), Qt::RightButton); }));
    EXPECT_TRUE(opensImportMenu([&] { press(window->Import(), Qt::LeftButton, Qt::ShiftModifier); }));
    EXPECT_TRUE(opensImportMenu([&] { type(window->Import(), Qt::Key_Menu, ""); }));
    EXPECT_TRUE(opensImportMenu([&] { type(window->Import(), Qt::Key_M, "M"); }));
    EXPECT_FALSE(opensImportMenu([&] { type(window->Import(), Qt::Key_X, "x"); }));

    // Options: the menu on the mouse going down, the report menu with Shift.
    closeMenus(*window);
    press(window->ShowPopup2(), Qt::LeftButton);
    EXPECT_TRUE(window->PopupMenu2()->isVisible());
    EXPECT_FALSE(window->ReportPopup()->isVisible());
    closeMenus(*window);
    press(window->ShowPopup2(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(window->ReportPopup()->isVisible());
    EXPECT_FALSE(window->PopupMenu2()->isVisible());
    closeMenus(*window);

    // Ctrl shows "use existing window" unchecked this time; the setting stays.
    QAction* existing = action(*window, "useexistingwindow1");
    press(window->ShowPopup2(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(existing->isChecked());
    EXPECT_FALSE(session->settings.boolean(Setting::SlideShowNewWindow));
    closeMenus(*window);
    window->Popup2show(Qt::NoModifier);
    EXPECT_TRUE(existing->isChecked());
    existing->trigger();  // unchecks it for good
    EXPECT_TRUE(session->settings.boolean(Setting::SlideShowNewWindow));
    closeMenus(*window);

    // While the file manager is open, Options offers only to close it, and the controls rest.
    window->allenabled(false);
    for (QWidget* control : std::initializer_list<QWidget*>{
             window->Import(), window->addConnection(), window->removeConnection(), window->LaterCheckBox(),
             window->AutocloseCheckBox()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    window->ShowPopup2()->click();
    EXPECT_TRUE(window->CloseFileManagerPopup()->isVisible());
    EXPECT_FALSE(window->PopupMenu2()->isVisible());
    closeMenus(*window);
    window->allenabled(true);
    EXPECT_TRUE(window->Import()->isEnabled());
    press(window->ShowPopup2(), Qt::LeftButton);
    EXPECT_TRUE(window->PopupMenu2()->isVisible());
    closeMenus(*window);

    // A right click anywhere else pops up the help menu; its item opens the help of the bar.
    press(window->LaterCheckBox(), Qt::RightButton);
    EXPECT_TRUE(window->HelpMenu()->isVisible());
    action(*window, "Help1")->trigger();
    closeMenus(*window);
    EXPECT_EQ(helpOpened, std::vector<int>{3});
}

// The report commands: from the Options menu the pages are shown (in a new browser window when
// Ctrl took the check mark of "use existing window"), from the Shift menu only built.
TEST_F(MainWindowTest, ReportCommandsFollowTheMenuTheyCameFrom) {
    struct Call {
        bool onlyNew, show, newWindow;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    MainWindowHooks hooks;
    hooks.report = [&](bool onlyNew, bool show, bool newWindow) {
        calls.push_back({onlyNew, show, newWindow});
        return true;
    };
    start("", hooks);
    window->Popup2show(Qt::NoModifier);
    action(*window, "showreport1")->trigger();
    window->Popup2show(Qt::ControlModifier);
    action(*window, "reportcreator1")->trigger();
    window->Popup2show(Qt::ShiftModifier);
    action(*window, "newfiles1")->trigger();
    action(*window, "allfiles1")->trigger();
    closeMenus(*window);
    const std::vector<Call> expected = {
        {true, true, false}, {false, true, true}, {true, false, false}, {false, false, false}};
    EXPECT_EQ(calls, expected);
}

// Dragging anything over Options opens the file manager; leaving and coming back closes it.
TEST_F(MainWindowTest, DraggingOverOptionsTogglesTheFileManagerOncePerEntry) {
    QWidget fileManager;
    fileManager.resize(300, 200);
    MainWindowHooks hooks;
    hooks.fileManager = &fileManager;
    int reportBoxChecked = 0;
    hooks.checkAutoReport = [&] { ++reportBoxChecked; };
    start("", hooks);
    QMimeData data;
    data.setText("anything");
    const auto enter = [&] {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window->ShowPopup2(), &event);
    };
    const auto leave = [&] {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(window->ShowPopup2(), &event);
    };
    enter();
    EXPECT_TRUE(fileManager.isVisible());
    EXPECT_TRUE(window->fileManagerMode());
    enter();  // still over the button: nothing more
    EXPECT_TRUE(fileManager.isVisible());
    leave();
    enter();
    EXPECT_FALSE(fileManager.isVisible());
    EXPECT_EQ(reportBoxChecked, 2);
}

// A link dropped on Import is imported once the drop is over: with its title from the browser's
// link format, and into the to-do list when "later" is checked.
TEST_F(MainWindowTest, DroppedLinkStartsItsImport) {
    TestHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve("/page.htm",
                 HttpResponse::ok("<html><head><title>x</title></head><body>page</body></html>"));
    start("LoadFromNet=1\r\n");
    const std::string address = server.url("/page.htm");

    struct Case {
        std::string format;
        QByteArray data;
        bool later;
    };
    const QString mozText = QString::fromStdString(address) + "\nHoliday Pictures";
    const Case cases[] = {
        {"text/x-moz-url", QByteArray(reinterpret_cast<const char*>(mozText.utf16()), mozText.size() * 2),
         false},
        {"text/uri-list", QByteArray::fromStdString("# a comment\r\n" + address + "\r\n"), true},
    };
    for (const Case& dropped : cases) {
        SCOPED_TRACE(dropped.format);
        window->LaterCheckBox()->setChecked(dropped.later);
        server.clearRequests();
        const std::size_t todoBefore = engine().TodoList.size();
        QMimeData data;
        data.setData(QString::fromStdString(dropped.format), dropped.data);

        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window->Import(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), Qt::LinkAction);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(window->Import(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_FALSE(window->Import()->isEnabled());  // until the import has run

        ASSERT_TRUE(spinUntil([&] { return window->Import()->isEnabled(); }, 5000));
        if (dropped.later) {
            EXPECT_EQ(engine().TodoList.size(), todoBefore + 1);
            spinFor(100);
            EXPECT_TRUE(server.requests().empty());
        } else {
            ASSERT_TRUE(server.waitForRequests(1));
            EXPECT_EQ(server.requests()[0].target, "/page.htm");
            EXPECT_TRUE(std::filesystem::exists(dl() + "Holiday Pictures/Pagoro.url"));
        }
    }
    EXPECT_NE(dir.read("dl/import.log").find(address), std::string::npos);
}

TEST_F(MainWindowTest, DropWithoutAnAddressDoesNothing) {
    start();
    dir.write("picture.png", "not a link");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.path() + "picture.png"))});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->Import(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_TRUE(window->Import()->isEnabled());
    spinFor(20);
    EXPECT_FALSE(std::filesystem::exists(dl() + "import.log"));
}

// The maker's name on the logo is never cut: none of it touches the plate's ends, and the plate
// is shown whole inside the bar, right of the Options button.
TEST_F(MainWindowTest, LogoIsShownWhole) {
    MainWindow shown;
    shown.show();
    QCoreApplication::processEvents();
    const QLabel* logo = shown.Image1();
    const QImage picture = logo->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    // The name is white on a shade without red: the columns with red in them hold the name.
    int first = -1, last = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixelColor(x, y).red() > 60) {
                if (first < 0) first = x;
                last = x;
            }
    ASSERT_GE(first, 0) << "no name on the logo";
    EXPECT_GE(first, 2);
    EXPECT_LE(last, picture.width() - 3);
    EXPECT_GE(logo->width(), picture.width());
    EXPECT_TRUE(shown.ButtonsPanel()->contentsRect().contains(logo->geometry())) << logo->x() << " " << logo->width();
    EXPECT_GT(logo->x(), shown.ShowPopup2()->geometry().right());
    shown.hide();
}

// Acts on the address field once it is open (looked for every 10 ms, for 3 s): types the text
// (and the title) and presses OK, or (without a text) presses Cancel. Notes what the field proposed.
void answerAddressField(const std::string& typed, QString* proposed = nullptr, const std::string& title = {}) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* field = dynamic_cast<AddressDialog*>(QApplication::activeModalWidget());
        if (!field && ++*tries < 300) return;
        poll->stop();
        poll->deleteLater();
        ASSERT_NE(field, nullptr) << "no address field";
        if (proposed) *proposed = field->AddressEdit()->text();
        if (typed.empty()) {
            field->cancelButton()->click();
            return;
        }
        field->AddressEdit()->setText(QString::fromStdString(typed));
        field->TitleEdit()->setText(QString::fromStdString(title));
        field->OKButton()->click();
    });
    poll->start(10);
}

// The saved copies of a file of that name below the directory.
std::vector<std::string> copiesOf(const std::string& directory, const std::string& name) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error))
        if (it->path().filename() == name) found.push_back(it->path().string());
    return found;
}

// "import address...": the typed address is imported as a dropped link: fetched at once, or with
// "later" put on the to-do list without fetching; the field proposes the clipboard's address.
TEST_F(MainWindowTest, TypedAddressIsImportedAsADroppedLink) {
    TestHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve("/page.htm", HttpResponse::ok("<html><head><title>x</title></head><body>page</body></html>"));
    start("LoadFromNet=1\r\n");
    const std::string address = server.url("/page.htm");
    QGuiApplication::clipboard()->setText(QString::fromStdString(address) + "\nsome more text");

    // Without a typed title the import is named after the server and the path.
    const struct {
        bool later;
        std::string title, directory;
    } cases[] = {{true, "", ""}, {false, "", "127.0.0.1 - page.htm"}, {false, "  My  page ", "My page"}};
    for (const auto& [later, title, directory] : cases) {
        SCOPED_TRACE(later ? "later" : "now " + title);
        window->LaterCheckBox()->setChecked(later);
        server.clearRequests();
        const std::size_t todoBefore = engine().TodoList.size();
        QString proposed;
        answerAddressField("  " + address + " ", &proposed, title);
        action(*window, "ImportAddress1")->trigger();
        EXPECT_EQ(proposed.toStdString(), address);
        EXPECT_TRUE(window->Import()->isEnabled());
        if (later) {
            ASSERT_EQ(engine().TodoList.size(), todoBefore + 1);
            EXPECT_NE(engine().TodoList.front().find(address), std::string::npos) << engine().TodoList.front();
            spinFor(100);
            EXPECT_TRUE(server.requests().empty());
            EXPECT_TRUE(copiesOf(dl(), "page.htm").empty());
        } else {
            ASSERT_TRUE(server.waitForRequests(1));
            EXPECT_EQ(server.requests()[0].target, "/page.htm");
            EXPECT_EQ(engine().TodoList.size(), todoBefore);
            const std::string copy = dl() + directory + "/page.htm";
            ASSERT_TRUE(spinUntil([&] { return std::filesystem::exists(copy); }, 5000)) << testing::PrintToString(copiesOf(dl(), "page.htm"));
            EXPECT_NE(dir.read(copy.substr(dir.path().size())).find("page"), std::string::npos);
        }
    }
    EXPECT_NE(dir.read("dl/import.log").find(address), std::string::npos);

    // Cancelled, nothing is imported; a clipboard without an address proposes nothing.
    QGuiApplication::clipboard()->setText("just some words");
    const std::string log = dir.read("dl/import.log");
    QString proposed = "unset";
    answerAddressField("", &proposed);
    window->ImportAddressClick();
    EXPECT_EQ(proposed, "");
    EXPECT_EQ(dir.read("dl/import.log"), log);
}

// The messages that found no address offer "enter address": the message closes and the field
// opens; what is typed there is imported.
TEST_F(MainWindowTest, MessagesWithoutAnAddressOfferTheField) {
    struct Case {
        std::string browser;
        char language;
        std::string message, button;
    };
    const Case cases[] = {
        {"", 'e', "You wanted to import an URL from an Browser", "enter address"},
        {"/usr/bin/browser", 'g', "Es konnte keine URL gefunden werden.", "Adresse eingeben"},
    };
    start("BrowserImport=1\r\n");
    window->LaterCheckBox()->setChecked(true);
    dialogs.pressExtraButton = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        session->settings.setText(Setting::Browser, c.browser);
        session->settings.setText(Setting::Language, std::string(1, c.language));
        dialogs.asked.clear();
        dialogs.extraButtons.clear();
        const std::size_t todoBefore = engine().TodoList.size();
        answerAddressField("127.0.0.1:9/typed-" + std::string(1, c.language) + ".htm");
        window->ImportClick();
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text.rfind(c.message, 0), 0u) << dialogs.asked[0].text;
        EXPECT_EQ(dialogs.extraButtons, std::vector<std::string>{c.button});
        ASSERT_EQ(engine().TodoList.size(), todoBefore + 1);
        EXPECT_NE(engine().TodoList.front().find("http://127.0.0.1:9/typed-" + std::string(1, c.language) + ".htm"),
                  std::string::npos)
            << engine().TodoList.front();
        EXPECT_TRUE(window->Import()->isEnabled());
    }

    // Without the button pressed, the import just ends (a field opened by mistake is closed).
    dialogs.pressExtraButton = false;
    bool fieldOpened = false;
    QTimer::singleShot(500, [&] {
        if (auto* field = dynamic_cast<AddressDialog*>(QApplication::activeModalWidget())) {
            fieldOpened = true;
            field->reject();
        }
    });
    const std::size_t todoBefore = engine().TodoList.size();
    window->ImportClick();
    spinFor(600);
    EXPECT_FALSE(fieldOpened);
    EXPECT_EQ(engine().TodoList.size(), todoBefore);
}

// "re-check old download": the address of a chosen Pagoro.url is imported anew into its directory;
// a file without one reports it.
TEST_F(MainWindowTest, RecheckReadsTheChosenShortcut) {
    start();
    dir.write("dl/Old/Pagoro.url", "[InternetShortcut]\r\nurl=http://127.0.0.1:9/old.htm\r\n");
    dir.write("dl/Empty/Pagoro.url", "[InternetShortcut]\r\n");
    window->LaterCheckBox()->setChecked(true);
    dialogs.files.push_back(dl() + "Empty/Pagoro.url");
    window->CheckNewClick();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "No URL found!");
    EXPECT_FALSE(window->LaterCheckBox()->isChecked());

    dialogs.files.push_back(dl() + "Old/Pagoro.url");
    dialogs.answers.push_back(DialogResult::Yes);  // verify the existing download
    window->LaterCheckBox()->setChecked(true);
    window->CheckNewClick();
    EXPECT_EQ(dialogs.chooserRequests.back().filter, "Pagoro-files|Pagoro.url;Pagoro.ini");
    EXPECT_EQ(dialogs.chooserRequests.back().proposed, dl() + "Pagoro.url");
    EXPECT_EQ(engine().TotalCount, 1);
    EXPECT_TRUE(engine().TodoList.empty());  // "later" was cleared first
}

}  // namespace
}  // namespace pagoro::test
