/*
 * Implements two small Qt windows: a file manager whose delete and rename buttons are drop targets
 * for links, and the dialog that asks for a new file name. A drag over either button passes
 * through eventFilter and dropZone to drop, which defers the work in m_core until the drop has
 * completed. A rename yields a request that the dialog keeps until the core accepts a name or the
 * user gives up. The manager is disabled while the dialog is open, so each way out of the dialog
 * must enable it again.
 */
#include "ui/FileManagerWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "files/FilesTexts.h"
#include "platform/Dialogs.h"
#include "ui/DropZone.h"
#include "ui/TitleWidth.h"

namespace pagoro {

namespace {

namespace tx = texts::files;

QString qs(const BilingualText& text, char language) {
    return QString::fromStdString(pick(text, language));
}

// Prefers the link action when the source offers it. That branch ends in accept(), because
// acceptProposedAction() would put the source's proposed action back in place of the link.
void acceptAsLink(QDropEvent* event) {
    if (event->possibleActions() & Qt::LinkAction) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

// The full screen geometry, panels included; 800 x 600 stands in when Qt reports no primary
// screen.
QSize screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(800, 600);
}

}  // namespace

// ---- The rename dialog ----

RenameDialog::RenameDialog(FileManagerWindow& manager) : QDialog(nullptr), m_manager(manager) {
    setObjectName("RenameForm");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_label1 = new QLabel(this);
    m_label1->setObjectName("Label1");
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName("Edit1");
    m_label2 = new QLabel(this);
    m_label2->setObjectName("Label2");
    layout->addWidget(m_label1);
    layout->addWidget(m_edit1);
    layout->addWidget(m_label2);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_bitBtn1 = new QPushButton(this);
    m_bitBtn1->setObjectName("BitBtn1");
    m_bitBtn1->setDefault(true);
    m_bitBtn2 = new QPushButton(this);
    m_bitBtn2->setObjectName("BitBtn2");
    m_bitBtn2->setAutoDefault(false);
    row->addWidget(m_bitBtn1);
    row->addWidget(m_bitBtn2);
    layout->addLayout(row);
    connect(m_bitBtn1, &QPushButton::clicked, this, [this] { renameClick(); });
    connect(m_bitBtn2, &QPushButton::clicked, this, [this] { cancelClick(); });
    // The dialog filters itself as well as its controls, so a right click reaches the help from
    // any of them.
    for (QWidget* control : std::initializer_list<QWidget*>{this, m_label1, m_edit1, m_label2, m_bitBtn1, m_bitBtn2})
        control->installEventFilter(this);
    // At least the designed 280 x 124, and as wide as the captions of the language need.
    setMinimumSize(280, 124);
    // The layout keeps the dialog at its size hint: longer captions widen it, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    LanguageCaptions('e');
}

void RenameDialog::LanguageCaptions(char language) {
    setWindowTitle(qs(tx::RenameTitle, language));
    m_label1->setText(qs(tx::RenamePrompt, language));
    m_label2->setText(qs(tx::ReloadNote, language));
    m_bitBtn1->setText(qs(tx::RenameOK, language));
    m_bitBtn2->setText(qs(tx::Cancel, language));
}

// Centres the dialog under the manager, then moves it onto the screen with 30 pixels left free at
// the bottom. On 800 x 600, a 160 x 82 manager at (700, 500) and a 280 x 124 dialog give (640,
// 582), which is limited to (520, 446), so the dialog may cover the manager. The upper limit is
// applied last: a dialog larger than the screen gets a negative position.
QPoint RenameDialog::placeBelow(const QRect& manager, const QSize& dialog, const QSize& screen) {
    int left = manager.left() + manager.width() / 2 - dialog.width() / 2;
    int top = manager.top() + manager.height();
    if (left < 0) left = 0;
    if (left > screen.width() - dialog.width()) left = screen.width() - dialog.width();
    if (top < 0) top = 0;
    if (top > screen.height() - dialog.height() - 30) top = screen.height() - dialog.height() - 30;
    return {left, top};
}

void RenameDialog::openFor(const RenameRequest& request) {
    m_request = request;
    m_edit1->setText(QString::fromStdString(request.name));
    // Without a selection the cursor stays behind the name, so typing extends the name instead of
    // replacing it.
    m_edit1->deselect();
    move(placeBelow(m_manager.frameGeometry(), frameGeometry().size(), screenSize()));
    show();
    raise();
    activateWindow();
    m_edit1->setFocus();
    m_edit1->deselect();
    // The dialog was created without a parent, so disabling the manager does not disable the
    // dialog with it.
    m_manager.setEnabled(false);
}

// Serves both the button and the Enter key. Without a pending request it does nothing, so a
// repeated trigger cannot rename twice. When the core returns false, the request and the typed
// text are kept and the dialog stays open for another try.
void RenameDialog::renameClick() {
    if (!m_request) return;
    m_manager.m_core.language = m_manager.language();
    if (!m_manager.m_core.renameClick(*m_request, m_edit1->text().toStdString())) {
        m_edit1->setFocus();
        return;
    }
    m_request.reset();
    hide();
    m_manager.setEnabled(true);
}

// Hides rather than closes, so closeEvent does not run and its raising and focusing of the manager
// are left out.
void RenameDialog::cancelClick() {
    m_request.reset();
    hide();
    m_manager.setEnabled(true);
}

// Reached from the title bar and from closeRenameDialog. The manager has to be enabled before its
// button gets the focus, because Qt gives no focus to a disabled widget.
void RenameDialog::closeEvent(QCloseEvent* event) {
    m_request.reset();
    m_manager.setEnabled(true);
    m_manager.raise();
    m_manager.m_renameButton->setFocus();
    QDialog::closeEvent(event);
}

// Escape and Enter are taken before QDialog sees them, so the keys release the request and the
// manager in the same way as the buttons.
void RenameDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelClick();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        renameClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RenameDialog::eventFilter(QObject* watched, QEvent* event) {
    // The press is consumed even when no help hook is set.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (m_manager.m_hooks.showHelp) m_manager.m_hooks.showHelp(FileManagerWindow::HelpContext);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The file manager ----

FileManagerWindow::FileManagerWindow(Dialogs& dialogs, FileManagerWindowHooks hooks)
    : QWidget(nullptr),
      m_dialogs(dialogs),
      m_hooks(std::move(hooks)),
      m_core(dialogs, coreHooks()) {
    setObjectName("DateiForm");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    // Each button gets the event filter, which provides the help on a right click, Escape and, for
    // the two drop targets, the drag events.
    auto button = [this](const char* name) {
        auto* made = new QPushButton(this);
        made->setObjectName(name);
        made->setAutoDefault(false);
        made->installEventFilter(this);
        return made;
    };
    m_renameButton = button("renameButton");
    m_deleteButton = button("deleteButton");
    m_exportButton = button("ExportButton");
    m_reportButton = button("ReportButton");
    m_autoReportCheckBox = new QCheckBox(this);
    m_autoReportCheckBox->setObjectName("AutoReportCheckBox");
    m_autoReportCheckBox->setChecked(true);
    m_autoReportCheckBox->installEventFilter(this);
    // Qt sends drag events only to widgets that accept drops; without this the filter would see
    // none for these two buttons.
    m_renameButton->setAcceptDrops(true);
    m_deleteButton->setAcceptDrops(true);
    grid->addWidget(m_renameButton, 0, 0);
    // Spans two rows, beside the report button and its check box.
    grid->addWidget(m_deleteButton, 1, 0, 2, 1);
    grid->addWidget(m_exportButton, 0, 1);
    grid->addWidget(m_reportButton, 1, 1);
    grid->addWidget(m_autoReportCheckBox, 2, 1);
    m_deleteButton->setMinimumHeight(44);

    // Connected after the initial setChecked(true), so only later changes reach m_core.autoReport,
    // whether made by a click or by checkAutoReport.
    connect(m_autoReportCheckBox, &QCheckBox::toggled, this, [this](bool checked) { m_core.autoReport = checked; });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteButtonClick(); });
    connect(m_renameButton, &QPushButton::clicked, this, [this] { renameButtonClick(); });
    connect(m_reportButton, &QPushButton::clicked, this, [this] { ReportButtonClick(); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { ExportButtonClick(); });

    // Has no Qt parent, so the unique_ptr alone owns it.
    m_renameDialog = std::make_unique<RenameDialog>(*this);
    resize(160, 82);
    // Must follow the creation of m_renameDialog, because LanguageCaptions passes the language on
    // to it.
    LanguageCaptions('e');
}

FileManagerWindow::~FileManagerWindow() = default;

// What the file manager's work asks of this window; called before the controls exist, the hooks
// run only later.
FileManagerHooks FileManagerWindow::coreHooks() {
    // The lambdas capture this window and look into m_hooks when they are called; a hook that is
    // empty then is skipped.
    FileManagerHooks core;
    core.rebuildReports = [this] {
        if (m_hooks.rebuildReports) m_hooks.rebuildReports();
    };
    core.allenabled = [this](bool enabled) {
        if (m_hooks.allenabled) m_hooks.allenabled(enabled);
    };
    core.managerVisible = [this] { return isVisible(); };
    core.setManagerEnabled = [this](bool enabled) { setEnabled(enabled); };
    core.setReportButtonEnabled = [this](bool enabled) { m_reportButton->setEnabled(enabled); };
    core.processEvents = [] { QCoreApplication::processEvents(); };
    return core;
}

char FileManagerWindow::language() const {
    return m_hooks.language ? m_hooks.language() : 'e';
}

void FileManagerWindow::LanguageCaptions(char language) {
    // Set before the minimum width, which is measured from windowTitle(). A title needing 210
    // pixels gives 210, one needing 120 still gives 160.
    setWindowTitle(qs(tx::FileManagerTitle, language));
    // The small window is as wide as its title needs, so the window manager does not cut it.
    setMinimumWidth(std::max(160, titleWidth(windowTitle())));
    m_renameButton->setText(qs(tx::RenameButton, language));
    m_deleteButton->setText(qs(tx::DeleteButton, language));
    m_exportButton->setText(qs(tx::ExtendedButton, language));
    m_reportButton->setText(qs(tx::ReportButton, language));
    m_autoReportCheckBox->setText(qs(tx::AutoReport, language));
    m_renameDialog->LanguageCaptions(language);
}

void FileManagerWindow::checkAutoReport() {
    m_autoReportCheckBox->setChecked(true);
}

// close() makes closeEvent release the request and enable the manager. The visibility test matters
// because Qt sends a close event to a hidden widget too, which would raise the manager and move
// the focus.
void FileManagerWindow::closeRenameDialog() {
    if (m_renameDialog->isVisible()) m_renameDialog->close();
}

void FileManagerWindow::showEvent(QShowEvent* event) {
    m_core.shown();
    if (m_hooks.hideConfiguration) m_hooks.hideConfiguration();
    QWidget::showEvent(event);
}

// Language and directory are refreshed first, so that closing() works with the current values. It
// cannot keep the window open: its result is not consulted and the event goes on to QWidget.
void FileManagerWindow::closeEvent(QCloseEvent* event) {
    m_core.language = language();
    m_core.setDownloadDir(m_hooks.downloadDir ? m_hooks.downloadDir() : std::string());
    m_core.closing();
    QWidget::closeEvent(event);
}

void FileManagerWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Covers the window's own surface; presses on the controls are caught earlier by eventFilter.
void FileManagerWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (m_hooks.showHelp) m_hooks.showHelp(HelpContext);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Returns true when the link was taken, not when the file was deleted or renamed, since that work
// is still to come. An offer without a link or with an empty address returns false and leaves the
// buttons as they are.
bool FileManagerWindow::drop(const DropOffer& offer, bool deleting) {
    QCoreApplication::processEvents();
    const auto link = fileManagerDrop(offer);
    if (!link || link->address.empty()) return false;
    m_deleteButton->setEnabled(false);
    m_renameButton->setEnabled(false);
    // The work runs after the drop has completed, so the browser that offered the link is not kept
    // waiting by the questions.
    QTimer::singleShot(0, this, [this, dropped = *link, deleting] {
        // The lambda carries its own copy of the link, as the local one is gone by now. With this
        // window as the timer's context, Qt drops the call if the window is destroyed first.
        m_core.language = language();
        m_core.setDownloadDir(m_hooks.downloadDir ? m_hooks.downloadDir() : std::string());
        if (deleting) {
            // Deleting is finished within this call, while renaming only prepares a request.
            // Without a request no dialog opens.
            m_core.deletelink(dropped.shortcutPath, dropped.address, dropped.title);
        } else if (const auto request = m_core.renamelink(dropped.shortcutPath, dropped.address, dropped.title)) {
            m_renameDialog->openFor(*request);
        }
        // If the rename dialog has opened, the manager itself is disabled, and these buttons stay
        // unusable until it is enabled again.
        m_deleteButton->setEnabled(true);
        m_renameButton->setEnabled(true);
    });
    return true;
}

bool FileManagerWindow::dropOnDelete(const DropOffer& offer) { return drop(offer, true); }
bool FileManagerWindow::dropOnRename(const DropOffer& offer) { return drop(offer, false); }

bool FileManagerWindow::dropZone(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. The offer is
            // examined on entering only, and the moves that follow reuse the answer in
            // m_dragAccepted.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (event->type() == QEvent::DragEnter)
                m_dragAccepted = drag->mimeData() && acceptsDrop(dropOfferOf(*drag->mimeData()));
            if (m_dragAccepted)
                acceptAsLink(drag);
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            return true;
        case QEvent::Drop: {
            auto* dropped = static_cast<QDropEvent*>(event);
            // The offer is read anew here instead of relying on m_dragAccepted. Only the two drop
            // buttons are passed in, so one that is not the delete button means renaming.
            const bool taken = dropped->mimeData() &&
                               drop(dropOfferOf(*dropped->mimeData()), watched == m_deleteButton);
            if (taken)
                acceptAsLink(dropped);
            else
                dropped->ignore();
            return true;
        }
        default:
            return false;
    }
}

bool FileManagerWindow::eventFilter(QObject* watched, QEvent* event) {
    // For other events dropZone returns false, so right clicks and Escape on the two buttons still
    // reach the tests below.
    if ((watched == m_deleteButton || watched == m_renameButton) && dropZone(watched, event)) return true;
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (m_hooks.showHelp) m_hooks.showHelp(HelpContext);
        return true;
    }
    // A focused control would receive the key before the window's keyPressEvent, so Escape is
    // handled here as well.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FileManagerWindow::explain(const BilingualText& text) {
    // The message dialog stays in front of this window as well.
    m_dialogs.ShowMessageDialog(pick(text, language()), MessageKind::Information, language(), mbOK);
}

// A click on either button only explains it; the work itself starts with a dropped link.
void FileManagerWindow::deleteButtonClick() { explain(tx::DeleteHelp); }
void FileManagerWindow::renameButtonClick() { explain(tx::RenameHelp); }

void FileManagerWindow::ReportButtonClick() {
    m_core.ReportButtonClick();
}

void FileManagerWindow::ExportButtonClick() {
    // close() runs closeEvent before it returns, so m_core.closing() is done before the export
    // window is asked for.
    close();
    if (m_hooks.showExport) m_hooks.showExport();
}

}  // namespace pagoro
