// The main window's menus: the Import menu, the Options menu with its report submenu, the report
// menu of Shift+Options, the menu that closes the file manager, and the help menu; their
// commands, their enabling rules and the captions of the whole window in both languages.

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <exception>

#include "app/Session.h"
#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "import/ImportFlows.h"
#include "import/PagoroShortcut.h"
#include "reports/ReportConstants.h"
#include "text/StringHelpers.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowGeometry.h"
#include "ui/MainWindowTexts.h"

namespace pagoro {
namespace {

namespace t = mainwindowtexts;

// Converts the chosen form from UTF-8, which is how fromStdString reads its input, so the German
// umlauts arrive intact.
QString text(const BilingualText& bilingual, char language) {
    return QString::fromStdString(pick(bilingual, language));
}

// The action starts without a text; LanguageCaptions fills it in later, so the object name is what
// identifies it in every language. The menu owns the action.
QAction* item(QMenu* menu, const char* name) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(name);
    return action;
}

// The parent owns the menu, so nothing here deletes one.
QMenu* menuNamed(QWidget* parent, const char* name) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    return menu;
}

// Runs a handler's work and ends it quietly when it throws something derived from std::exception,
// because an exception must not travel through Qt's event loop. What the call did before it threw
// stays done, and other exception types still pass through.
template <typename Call>
void guarded(Call&& call) {
    try {
        call();
    } catch (const std::exception&) {
    }
}

}  // namespace

// Creates the actions and connects them. LanguageCaptions, updateMenuEnabling and the popup
// methods use these pointers without a null check, so this has to run before them.
void MainWindow::buildMenus() {
    m_popupMenu1 = menuNamed(this, "PopupMenu1");
    m_importfromBrowser1 = item(m_popupMenu1, "ImportfromBrowser1");
    m_importAddress1 = item(m_popupMenu1, "ImportAddress1");
    m_usepassword = item(m_popupMenu1, "usepassword");
    // A checkable action flips its own mark before triggered is sent, so the handler receives the
    // new state and only has to store it.
    m_usepassword->setCheckable(true);
    m_popupMenu1->addSeparator()->setObjectName("N3");
    m_check = item(m_popupMenu1, "check");
    m_processtodolist1 = item(m_popupMenu1, "processtodolist1");
    m_processpermanenttodolist1 = item(m_popupMenu1, "processpermanenttodolist1");
    connect(m_importfromBrowser1, &QAction::triggered, this, [this] { ImportClick(); });
    connect(m_importAddress1, &QAction::triggered, this, [this] { ImportAddressClick(); });
    connect(m_usepassword, &QAction::triggered, this, [this](bool checked) { usepasswordClick(checked); });
    connect(m_check, &QAction::triggered, this, [this] { CheckNewClick(); });
    connect(m_processtodolist1, &QAction::triggered, this, [this] {
        // The session is tested again at the click, because the enabled state is only as fresh as
        // the last updateMenuEnabling.
        if (m_session && m_session->started()) guarded([&] { m_session->processtodolist1Click(); });
    });
    connect(m_processpermanenttodolist1, &QAction::triggered, this, [this] {
        if (m_hooks.processPermanentTodoList) guarded([&] { m_hooks.processPermanentTodoList(); });
    });

    m_popupMenu2 = menuNamed(this, "PopupMenu2");
    m_configure1 = item(m_popupMenu2, "configure1");
    m_showpermanentlinks1 = item(m_popupMenu2, "showpermanentlinks1");
    // The submenu is a child of the Options menu and still has to be added to it: the parent
    // decides ownership, addMenu makes the entry.
    m_showreport2 = menuNamed(m_popupMenu2, "showreport2");
    m_popupMenu2->addMenu(m_showreport2);
    m_showreport1 = item(m_showreport2, "showreport1");
    m_reportcreator1 = item(m_showreport2, "reportcreator1");
    m_showreport2->addSeparator()->setObjectName("N2");
    m_useexistingwindow1 = item(m_showreport2, "useexistingwindow1");
    m_useexistingwindow1->setCheckable(true);
    // setChecked does not send triggered, so setting the mark from code, here or in Popup2show,
    // does not reach useexistingwindow1Click and stores no setting.
    m_useexistingwindow1->setChecked(true);
    m_fileManagement1 = item(m_popupMenu2, "FileManagement1");
    m_cleartodolist1 = item(m_popupMenu2, "cleartodolist1");
    m_opensavedirectory1 = item(m_popupMenu2, "opensavedirectory1");
    m_popupMenu2->addSeparator()->setObjectName("N1");
    m_stayontop1 = item(m_popupMenu2, "stayontop1");
    m_stayontop1->setCheckable(true);
    connect(m_configure1, &QAction::triggered, this, [this] { configButtonClick(); });
    connect(m_showpermanentlinks1, &QAction::triggered, this, [this] {
        if (m_hooks.showPermanentLinks) guarded([&] { m_hooks.showPermanentLinks(); });
    });
    // The argument tells the shared handler which menu was used: true from here, false from the
    // report menu further down. It decides whether the report is shown or only built.
    connect(m_showreport1, &QAction::triggered, this, [this] { showreport1Click(true); });
    connect(m_reportcreator1, &QAction::triggered, this, [this] { reportcreator1Click(true); });
    connect(m_useexistingwindow1, &QAction::triggered, this,
            [this](bool checked) { useexistingwindow1Click(checked); });
    connect(m_fileManagement1, &QAction::triggered, this, [this] { FileManagement1Click(); });
    connect(m_cleartodolist1, &QAction::triggered, this, [this] {
        if (m_session && m_session->started()) guarded([&] { m_session->cleartodolist1Click(); });
    });
    connect(m_opensavedirectory1, &QAction::triggered, this, [this] { opensavedirectory1Click(); });
    connect(m_stayontop1, &QAction::triggered, this, [this](bool checked) { stayontop1Click(checked); });

    m_reportPopup = menuNamed(this, "ReportPopup");
    m_generateReport1 = menuNamed(m_reportPopup, "generateReport1");
    m_reportPopup->addMenu(m_generateReport1);
    m_newfiles1 = item(m_generateReport1, "newfiles1");
    m_allfiles1 = item(m_generateReport1, "allfiles1");
    // The two report menu entries use the same handlers as the Options submenu, so a change to
    // either handler affects both menus.
    connect(m_newfiles1, &QAction::triggered, this, [this] { showreport1Click(false); });
    connect(m_allfiles1, &QAction::triggered, this, [this] { reportcreator1Click(false); });

    m_closeFileManagerPopup = menuNamed(this, "CloseFileManagerPopup");
    m_closeFileManager1 = item(m_closeFileManagerPopup, "CloseFileManager1");
    connect(m_closeFileManager1, &QAction::triggered, this, [this] { CloseFileManager1Click(); });

    m_helpMenu = menuNamed(this, "HelpMenu");
    m_help1 = item(m_helpMenu, "Help1");
    connect(m_help1, &QAction::triggered, this, [this] { Help1Click(); });
}

// Sets the texts again in the given language and can be called repeatedly. The language is also
// kept for messages that CheckNewClick shows later. A new action needs a line here, or it appears
// as an empty entry.
void MainWindow::LanguageCaptions(char language) {
    m_language = language;
    m_import->setText(text(t::ImportCaption, language));
    m_import->setToolTip(text(t::ImportHint, language));
    m_laterCheckBox->setText(text(t::LaterCaption, language));
    m_laterCheckBox->setToolTip(text(t::LaterHint, language));
    // The German and English captions differ in length, so the box is resized to its new text;
    // otherwise a longer caption could be cut off.
    m_laterCheckBox->adjustSize();
    m_removeConnection->setToolTip(text(t::RemoveConnectionHint, language));
    m_addConnection->setToolTip(text(t::AddConnectionHint, language));
    m_autocloseCheckBox->setText(text(t::AutocloseCaption, language));
    m_autocloseCheckBox->setToolTip(text(t::AutocloseHint, language));
    m_autocloseCheckBox->adjustSize();
    m_showPopup2->setText(text(t::OptionsCaption, language));
    m_showPopup2->setToolTip(text(t::OptionsHint, language));
    m_image1->setToolTip(text(t::LogoHint, language));

    m_importfromBrowser1->setText(text(t::ImportfromBrowser, language));
    m_importAddress1->setText(text(t::ImportAddress, language));
    m_usepassword->setText(text(t::UsePassword, language));
    m_check->setText(text(t::Check, language));
    m_processtodolist1->setText(text(t::ProcessTodoList, language));
    m_processpermanenttodolist1->setText(text(t::ProcessPermanentTodoList, language));
    m_configure1->setText(text(t::Configure, language));
    m_showpermanentlinks1->setText(text(t::ShowPermanentLinks, language));
    m_showreport2->setTitle(text(t::ShowReport, language));
    m_showreport1->setText(text(t::ReportNewFiles, language));
    m_reportcreator1->setText(text(t::ReportAllFiles, language));
    m_useexistingwindow1->setText(text(t::UseExistingWindow, language));
    m_fileManagement1->setText(text(t::FileManagement, language));
    m_cleartodolist1->setText(text(t::ClearTodoList, language));
    m_opensavedirectory1->setText(text(t::OpenSaveDirectory, language));
    m_stayontop1->setText(text(t::StayOnTop, language));
    m_generateReport1->setTitle(text(t::GenerateReport, language));
    m_newfiles1->setText(text(t::NewFiles, language));
    m_allfiles1->setText(text(t::AllFiles, language));
    m_closeFileManager1->setText(text(t::CloseFileManager, language));
    m_help1->setText(text(t::Help, language));
}

// What the menus offer depends on the lists of the run and on the modules that exist.
void MainWindow::updateMenuEnabling() {
    // A missing session counts as not running, so the lines below can rely on one flag instead of
    // testing the pointer again.
    const bool running = m_session && m_session->started();
    const bool todo = running && m_session->todoCommandsEnabled();
    m_importfromBrowser1->setEnabled(running);
    m_importAddress1->setEnabled(running);
    // This entry only writes a setting, so it needs a session but not a started one.
    m_usepassword->setEnabled(m_session != nullptr);
    m_check->setEnabled(running);
    m_processtodolist1->setEnabled(todo);
    m_cleartodolist1->setEnabled(todo);
    // The order of the tests matters: both hooks are checked for being set before the second is
    // called, and the entry is offered only when that call reports a list with content.
    m_processpermanenttodolist1->setEnabled(m_hooks.processPermanentTodoList &&
                                            m_hooks.permanentListNotEmpty && m_hooks.permanentListNotEmpty());
    m_configure1->setEnabled(static_cast<bool>(m_hooks.showConfiguration));
    m_showpermanentlinks1->setEnabled(static_cast<bool>(m_hooks.showPermanentLinks));
    // One hook produces the reports of both menus, so the four actions are switched together.
    const bool reports = static_cast<bool>(m_hooks.report);
    for (QAction* action : {m_showreport1, m_reportcreator1, m_newfiles1, m_allfiles1})
        action->setEnabled(reports);
    m_fileManagement1->setEnabled(m_hooks.fileManager != nullptr);
    m_opensavedirectory1->setEnabled(running);
    m_help1->setEnabled(static_cast<bool>(m_hooks.openHelp));
}

// ---- The Import menu ----

void MainWindow::ImportMenuShow() {
    // Enabling is worked out just before the menu opens, since session, lists and hooks may have
    // changed since the last time. popup() returns at once; the choice arrives later through the
    // connected signals.
    updateMenuEnabling();
    m_popupMenu1->popup(m_import->mapToGlobal(QPoint(20, 29)));
}

// Stores the new state and opens the menu again, so the user sees the changed mark and can go on
// to an import. The timer of 0 waits until the click has been handled and the old menu has closed.
void MainWindow::usepasswordClick(bool checked) {
    if (m_session) m_session->settings.setBool(Setting::UsePassword, checked);
    QTimer::singleShot(0, this, [this] { ImportMenuShow(); });
}

// Takes up an earlier download from its shortcut file: choose the file, read the address from it,
// then pass address and file path to the import.
void MainWindow::CheckNewClick() {
    if (!m_session || !m_session->started()) return;
    // The box is cleared and the link list emptied before the file is chosen, so both stay that
    // way even when the user cancels.
    m_laterCheckBox->setChecked(false);
    if (m_hooks.clearLinkList) m_hooks.clearLinkList();
    ImportContext& imports = m_session->imports();
    Dialogs& dialogs = imports.dialogs;
    FileChooserRequest request;
    // The name is joined to the directory without a separator, so the setting has to end with one.
    request.proposed = m_session->settings.text(Setting::Dir) + "Pagoro.url";
    request.filter = pick(t::PagoroFilesFilter, m_language);
    const auto chosen = dialogs.chooseOpenFile(request);
    // No value and an empty path both count as cancelled, and the method ends without a message.
    if (!chosen || chosen->empty()) return;
    const std::string url = readPagoroShortcutFile(*chosen);
    // An address of nothing but white space is treated like a missing one: the user gets a message
    // and no import starts.
    if (trim(url).empty()) {
        dialogs.ShowMessageDialog(pick(t::NoUrlFound, m_language), MessageKind::Confirmation, m_language,
                                  mbOK);
        return;
    }
    guarded([&] { newdragdropdivideClick(imports, url, "", false, *chosen); });
}

// ---- The Options menus ----

void MainWindow::Popup2show(Qt::KeyboardModifiers modifiers) {
    // The tag holds the lasting choice and the mark is rebuilt from it at each opening. Ctrl
    // removes only the mark: with the tag at 1, a report chosen now opens in a new window, and the
    // next opening without Ctrl shows the mark again.
    m_useexistingwindow1->setChecked(m_useExistingWindowTag == 1);
    if (modifiers & Qt::ControlModifier) m_useexistingwindow1->setChecked(false);
    if (modifiers & Qt::ShiftModifier) {
        updateMenuEnabling();
        m_reportPopup->popup(m_showPopup2->mapToGlobal(QPoint(20, 12)));
    } else {
        popupOptionsMenu(12);
    }
}

// Shared by the first opening, 12 pixels below the button's top, and the reopening after a toggle,
// at 4. It leaves the mark as it is, unlike Popup2show.
void MainWindow::popupOptionsMenu(int topOffset) {
    updateMenuEnabling();
    m_popupMenu2->popup(m_showPopup2->mapToGlobal(QPoint(20, topOffset)));
}

// The menu speaks of the existing window and the setting of a new one, so the value is stored
// inverted: checked gives tag 1 and SlideShowNewWindow false.
void MainWindow::useexistingwindow1Click(bool checked) {
    m_useExistingWindowTag = checked ? 1 : 0;
    if (m_session) m_session->settings.setBool(Setting::SlideShowNewWindow, !checked);
    QTimer::singleShot(0, this, [this] { popupOptionsMenu(4); });
}

void MainWindow::configButtonClick() {
    if (m_hooks.showConfiguration) guarded([&] { m_hooks.showConfiguration(); });
}

// From the Options menu the report is shown, in a new browser window when "use existing window"
// shows no check mark (Ctrl held); from the report menu it is only built.
void MainWindow::showreport1Click(bool fromOptionsMenu) {
    // From the Options menu without the mark this calls runReport(true, true, true); from the
    // report menu it is (true, false, false), whatever the mark says.
    runReport(true, fromOptionsMenu, fromOptionsMenu && !m_useexistingwindow1->isChecked());
}

// Differs from showreport1Click only in the first argument: false takes all files instead of the
// new ones.
void MainWindow::reportcreator1Click(bool fromOptionsMenu) {
    runReport(false, fromOptionsMenu, fromOptionsMenu && !m_useexistingwindow1->isChecked());
}

void MainWindow::runReport(bool onlyNewFiles, bool show, bool newWindow) {
    if (m_hooks.report) guarded([&] { m_hooks.report(onlyNewFiles, show, newWindow); });
}

// Works as a switch: a visible file manager is closed, a hidden one is shown and brought to the
// front.
void MainWindow::FileManagement1Click() {
    QWidget* manager = m_hooks.fileManager;
    if (!manager) return;
    if (m_hooks.checkAutoReport) m_hooks.checkAutoReport();
    // Its first appearance is above the main window; from then on it stays where it is put.
    if (!manager->property(FixedPositionProperty).toBool()) {
        // A property that was never set reads as false, which is how the first showing is
        // recognised. The frame geometry is used so that title bars and borders count in the
        // placing.
        const QRect main = frameGeometry();
        const QRect area = screenGeometry();
        const WindowCorner corner =
            fileManagerAbove(main.left(), main.top(), main.width(), manager->frameGeometry().width(),
                             manager->frameGeometry().height(), area.width(), area.height());
        manager->move(corner.left, corner.top);
        // The mark is kept on the file manager widget itself, so a position the user gives it
        // later is not overwritten.
        manager->setProperty(FixedPositionProperty, true);
    }
    // This comes before either branch, and nothing in this method enables the controls again.
    allenabled(false);
    if (manager->isVisible()) {
        manager->close();
    } else {
        manager->show();
        manager->raise();
    }
}

// The rename dialog is dealt with first, before the window it belongs with is closed. Each step is
// skipped when its hook or pointer is not set.
void MainWindow::CloseFileManager1Click() {
    if (m_hooks.closeRenameDialog) m_hooks.closeRenameDialog();
    if (m_hooks.fileManager) m_hooks.fileManager->close();
}

void MainWindow::opensavedirectory1Click() {
    if (!m_session || !m_session->started()) return;
    // Opens the directory held in the session's state, not the Dir setting that CheckNewClick
    // proposes.
    m_session->imports().shell.openDirectory(m_session->state.DownloadDir);
}

void MainWindow::stayontop1Click(bool checked) {
    // Visibility has to be read before the flag changes, because afterwards it would be false. A
    // window that was hidden before stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, checked);
    if (shown) show();  // a window changing its flags is hidden by Qt
}

void MainWindow::Image1Click() {
    if (!m_session || !m_session->started()) return;
    // StartBrowser: the desktop's browser, not the one imports are taken from.
    m_session->imports().shell.openInDefaultBrowser(std::string(PagoroHomePage));
}

// Locks or releases the controls that would interfere with the file manager. The Options button is
// not in the list and stays usable, and m_fileManagerMode records the state for the rest of the
// window.
void MainWindow::allenabled(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_import, m_removeConnection, m_addConnection,
                                                            m_laterCheckBox, m_autocloseCheckBox})
        control->setEnabled(enabled);
    if (m_hooks.configurationWindow) m_hooks.configurationWindow->setEnabled(enabled);
    // The main window itself is only ever enabled here, never disabled, since its Options button
    // must keep working while the controls are off.
    if (enabled) setEnabled(true);
    m_fileManagerMode = !enabled;
}

// ---- Help ----

void MainWindow::showHelp(int context) {
    // The context is stored because popup() returns before the user has chosen; Help1Click reads
    // it when the entry is clicked.
    m_helpContext = context;
    updateMenuEnabling();
    m_helpMenu->popup(QCursor::pos());
}

void MainWindow::Help1Click() {
    if (m_hooks.openHelp) guarded([&] { m_hooks.openHelp(m_helpContext); });
}

}  // namespace pagoro
