/*
 * Shows two trees, the available entries on the left and the selection on the right, and lets the
 * user copy, move or delete what was selected. The ExportModel holds the state: handlers turn the
 * current tree item into a TreeSpot, call the model, then call refresh(), which redraws the window
 * from it. open() must fill the model before the window is shown, and closeEvent() gives the other
 * windows back. The search dialog works on the same model and moves entries by text. The override
 * cursor is shared by the whole application, so each one set here must be restored once.
 */
#include "ui/ExportWindow.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "config/ConfigSettings.h"
#include "files/DownloadArea.h"
#include "files/FileManager.h"
#include "files/FilesTexts.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "reports/ReportCreator.h"
#include "reports/ShowReport.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"
#include "ui/DropZone.h"
#include "ui/TitleWidth.h"

namespace pagoro {

namespace {

namespace tx = texts::files;

// Picks the language half and reads its bytes as UTF-8, as QString::fromStdString does.
QString qs(const BilingualText& text, char language) {
    return QString::fromStdString(pick(text, language));
}

// The hourglass for the time of one step.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack. Nested objects of this class therefore work: each
    // destructor takes one cursor off and the one below shows again.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take off one that belongs to someone else.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

// ---- The search dialog ----

ExportSearchDialog::ExportSearchDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("exportsearchform");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_label1 = new QLabel(this);
    m_label1->setObjectName("Label1");
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName("Edit1");
    layout->addWidget(m_label1);
    layout->addWidget(m_edit1);
    m_include = new QGroupBox(this);
    auto* include = new QVBoxLayout(m_include);
    m_radioButton1 = new QRadioButton(m_include);
    m_radioButton1->setObjectName("RadioButton1");
    m_radioButton2 = new QRadioButton(m_include);
    m_radioButton2->setObjectName("RadioButton2");
    include->addWidget(m_radioButton1);
    include->addWidget(m_radioButton2);
    layout->addWidget(m_include);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_okButton = new QPushButton(this);
    m_okButton->setObjectName("OKButton");
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName("CancelButton");
    m_cancelButton->setAutoDefault(false);
    row->addWidget(m_okButton);
    row->addWidget(m_cancelButton);
    layout->addLayout(row);
    connect(m_okButton, &QPushButton::clicked, this, [this] { start(); });
    connect(m_edit1, &QLineEdit::returnPressed, this, [this] { start(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        // The flag is what the callback in start() reports to the search, and it also keeps
        // start() from accepting the dialog afterwards.
        m_stop = true;
        reject();
    });
    LanguageCaptions('e');
}

void ExportSearchDialog::LanguageCaptions(char language) {
    m_language = language;
    setWindowTitle(qs(tx::SearchTitle, language));
    // As wide as its title needs, so the window manager does not cut it.
    setMinimumWidth(titleWidth(windowTitle()));
    m_label1->setText(qs(tx::IncludedText, language));
    m_include->setTitle(qs(tx::Include, language));
    m_radioButton1->setText(qs(tx::AllEntries, language));
    m_radioButton2->setText(qs(tx::OnlySelected, language));
    m_okButton->setText(qs(tx::Start, language));
    m_cancelButton->setText(qs(tx::Cancel, language));
}

// Starts each run with a cleared flag and count and blocks in exec() until the dialog ends. The
// result is what the last search returned, or 0 when the user cancelled without searching.
int ExportSearchDialog::run(ExportModel& model, bool leftTree, TreeSpot selected) {
    m_model = &model;
    m_leftTree = leftTree;
    m_selected = selected;
    m_stop = false;
    m_moved = 0;
    m_okButton->setEnabled(true);
    const bool topSelected = selected.isTop();
    // Limiting the search to the selected entry needs a top entry as the selection. If there is
    // one, that choice is preset; otherwise it is disabled and the search over all entries is
    // preset.
    m_radioButton2->setEnabled(topSelected);
    (topSelected ? m_radioButton2 : m_radioButton1)->setChecked(true);
    // Centres the dialog over its parent at the first run alone, so a place the user has moved it
    // to is kept for later runs.
    if (!m_centred && parentWidget()) {
        adjustSize();
        move(parentWidget()->geometry().center() - rect().center());
        m_centred = true;
    }
    exec();
    // The pointer is valid just while run() lasts. With it cleared, start() returns without doing
    // anything.
    m_model = nullptr;
    return m_moved;
}

void ExportSearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_edit1->setFocus();
    // Once the dialog waits for its answer.
    if (onShown) QTimer::singleShot(0, this, [this] { onShown(); });
}

void ExportSearchDialog::start() {
    const std::string text = m_edit1->text().toStdString();
    // An empty text leaves the dialog open and searches nothing.
    if (!m_model || text.empty()) return;
    // Return in the edit field calls start() and also reaches the dialog's default button. With
    // the button disabled, the second way does not start another search.
    m_okButton->setEnabled(false);
    {
        BusyCursor busy;
        // A default TreeSpot stands for no restriction; the remembered spot is passed when the
        // second choice is checked.
        const TreeSpot under = m_radioButton2->isChecked() ? m_selected : TreeSpot{};
        m_moved = m_model->search(m_leftTree, text, under, [this] { return m_stop; });
    }
    // After a stop, the cancel handler has already rejected the dialog, so it must not be accepted
    // here.
    if (!m_stop) accept();
}

// ---- The export window ----

ExportWindow::ExportWindow(Dialogs& dialogs, const ConfigSettings& settings, Shell& shell, ExportWindowHooks hooks)
    : QWidget(nullptr), m_dialogs(dialogs), m_settings(settings), m_shell(shell), m_hooks(std::move(hooks)) {
    setObjectName("ExportForm");
    m_logs.dialogs = &dialogs;
    m_reports = std::make_unique<ReportPageContext>(ReportPageContext{m_logs, settings, dialogs});
    m_model = std::make_unique<ExportModel>(*m_reports);
    m_model->shell = &shell;

    auto* columns = new QHBoxLayout(this);
    m_leftPanel = new QWidget(this);
    auto* left = new QVBoxLayout(m_leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    m_actionGroup = new QGroupBox(m_leftPanel);
    m_actionGroup->setObjectName("ActionGroup");
    auto* actions = new QHBoxLayout(m_actionGroup);
    // The order must match the values of ExportAction, because the index of the button is cast to
    // it below. LanguageCaptions() relies on the same order.
    const char* actionNames[] = {"copy", "move", "delete"};
    for (int i = 0; i < 3; ++i) {
        m_actions[i] = new QRadioButton(m_actionGroup);
        m_actions[i]->setObjectName(actionNames[i]);
        actions->addWidget(m_actions[i]);
        connect(m_actions[i], &QRadioButton::clicked, this, [this, i] { actionClick(static_cast<ExportAction>(i)); });
    }
    // setChecked() emits no clicked signal, so this presets the button without calling
    // actionClick().
    m_actions[0]->setChecked(true);
    m_label4 = new QLabel(m_leftPanel);
    m_label4->setObjectName("Label4");
    m_treeView1 = new QTreeWidget(m_leftPanel);
    m_treeView1->setObjectName("TreeView1");
    left->addWidget(m_actionGroup);
    left->addWidget(m_label4);
    left->addWidget(m_treeView1);
    columns->addWidget(m_leftPanel);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    m_speedButton1 = new QPushButton(">>", this);
    m_speedButton1->setObjectName("SpeedButton1");
    m_speedButton2 = new QPushButton("<<", this);
    m_speedButton2->setObjectName("SpeedButton2");
    m_extraCheckBox = new QCheckBox(this);
    m_extraCheckBox->setObjectName("extraCheckBox");
    for (QWidget* control : std::initializer_list<QWidget*>{m_speedButton1, m_speedButton2, m_extraCheckBox})
        middle->addWidget(control);
    middle->addStretch();
    columns->addLayout(middle);

    auto* right = new QVBoxLayout;
    auto* destination = new QHBoxLayout;
    m_directoryEdit = new QLineEdit(this);
    m_directoryEdit->setObjectName("DirectoryEdit");
    m_directoryselectButton = new QPushButton(">", this);
    m_directoryselectButton->setObjectName("DirectoryselectButton");
    m_directoryselectButton->setFixedWidth(24);
    destination->addWidget(m_directoryEdit);
    destination->addWidget(m_directoryselectButton);
    auto* drive = new QHBoxLayout;
    m_label1 = new QLabel(this);
    m_label1->setObjectName("Label1");
    m_diskFreeLabel = new QLabel(this);
    m_diskFreeLabel->setObjectName("DiskFreeLabel");
    drive->addWidget(m_label1);
    drive->addWidget(m_diskFreeLabel, 1);
    m_internMoveCheckBox = new QCheckBox(this);
    m_internMoveCheckBox->setObjectName("InternMoveCheckBox");
    auto* selection = new QHBoxLayout;
    m_label2 = new QLabel(this);
    m_label2->setObjectName("Label2");
    m_groesseLabel = new QLabel(this);
    m_groesseLabel->setObjectName("GroesseLabel");
    selection->addWidget(m_label2);
    selection->addStretch();
    selection->addWidget(m_groesseLabel);
    m_treeView2 = new QTreeWidget(this);
    m_treeView2->setObjectName("TreeView2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_weiterButton = new QPushButton(this);
    m_weiterButton->setObjectName("WeiterButton");
    m_button2 = new QPushButton(this);
    m_button2->setObjectName("Button2");
    buttons->addWidget(m_weiterButton);
    buttons->addWidget(m_button2);
    right->addLayout(destination);
    right->addLayout(drive);
    right->addWidget(m_internMoveCheckBox);
    right->addLayout(selection);
    right->addWidget(m_treeView2);
    right->addLayout(buttons);
    columns->addLayout(right, 1);

    for (QTreeWidget* tree : {m_treeView1, m_treeView2}) {
        tree->setHeaderHidden(true);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        tree->installEventFilter(this);
        connect(tree, &QTreeWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
            // One menu serves both trees, so the tree that was clicked is kept in the action's
            // data and read back when the action is triggered.
            m_show1->setData(QVariant::fromValue(static_cast<void*>(tree)));
            const TreeSpot spot = spotOf(tree);
            const ExportTree& nodes = tree == m_treeView1 ? m_model->left() : m_model->right();
            // A page can be shown for a child entry, not for a top entry, an empty selection or a
            // child of the permanent node.
            m_show1->setEnabled(spot.valid() && !spot.isTop() &&
                                nodes[static_cast<std::size_t>(spot.top)].text != PermanentNodeText);
            m_popup->popup(tree->viewport()->mapToGlobal(at));
        });
    }
    m_treeView2->viewport()->setAcceptDrops(true);
    // Drag and drop events arrive at the viewport of a scroll area and key presses at the tree
    // itself. Hence this second filter beside the one set in the loop.
    m_treeView2->viewport()->installEventFilter(this);
    m_popup = new QMenu(this);
    m_show1 = m_popup->addAction(QString());
    m_show1->setObjectName("show1");
    m_help1 = m_popup->addAction(QString());
    m_help1->setObjectName("help1");
    connect(m_show1, &QAction::triggered, this,
            [this] { showClick(static_cast<QTreeWidget*>(m_show1->data().value<void*>())); });
    connect(m_help1, &QAction::triggered, this, [this] {
        if (m_hooks.showHelp) m_hooks.showHelp(HelpContext);
    });

    connect(m_speedButton1, &QPushButton::clicked, this, [this] { selectClick(); });
    connect(m_speedButton2, &QPushButton::clicked, this, [this] { deselectClick(); });
    connect(m_treeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only a child is selected by a double click; on a top entry Qt's own expanding and
        // collapsing stays undisturbed.
        if (item->parent()) selectClick();
    });
    connect(m_treeView1, &QTreeWidget::itemClicked, this, [this] {
        // A click matters here just while the internal destination is still to be chosen. It then
        // ends the hand cursor set by internalClick(), and the box is unchecked if the model did
        // not keep the internal mode.
        if (!m_model->internalChoicePending()) return;
        m_model->chooseInternal(spotOf(m_treeView1));
        if (!m_model->internal()) m_internMoveCheckBox->setChecked(false);
        QApplication::restoreOverrideCursor();
        refresh();
    });
    connect(m_directoryselectButton, &QPushButton::clicked, this, [this] {
        m_model->DirectorySelect();
        refresh();
    });
    // textEdited reports typing by the user but not setText(), so refresh() does not mark the
    // field as edited.
    connect(m_directoryEdit, &QLineEdit::textEdited, this, [this] { m_destinationEdited = true; });
    connect(m_directoryEdit, &QLineEdit::editingFinished, this, [this] { destinationLeft(); });
    connect(m_internMoveCheckBox, &QCheckBox::clicked, this, [this](bool checked) { internalClick(checked); });
    connect(m_weiterButton, &QPushButton::clicked, this, [this] { WeiterButtonClick(); });
    connect(m_button2, &QPushButton::clicked, this, [this] { close(); });

    // Must exist before LanguageCaptions() is called below, which uses the dialog without testing
    // the pointer.
    m_search = std::make_unique<ExportSearchDialog>(this);
    m_search->setWindowFlag(Qt::Dialog);
    resize(560, 380);
    LanguageCaptions('e');
}

ExportWindow::~ExportWindow() = default;

void ExportWindow::LanguageCaptions(char language) {
    setWindowTitle(qs(tx::ExportTitle, language));
    // Qt shows the part after the tab in the menu's shortcut column. The key itself is handled in
    // eventFilter().
    m_show1->setText(qs(tx::Show, language) + "\tF2");
    m_help1->setText(qs(tx::HelpF1, language));
    m_label4->setText(qs(tx::AvailableEntries, language));
    m_actionGroup->setTitle(qs(tx::Action, language));
    m_actions[0]->setText(qs(tx::Copy, language));
    m_actions[1]->setText(qs(tx::Move, language));
    m_actions[2]->setText(qs(tx::Delete, language));
    m_button2->setText(qs(tx::Cancel, language));
    m_weiterButton->setText(qs(tx::Proceed, language));
    m_label2->setText(qs(tx::Selection, language));
    m_label1->setText(qs(tx::Drive, language));
    m_extraCheckBox->setText(qs(tx::Extra, language));
    m_internMoveCheckBox->setText(qs(tx::InternalDestination, language));
    m_search->LanguageCaptions(language);
    m_logs.LanguageFlag = language;
    if (m_model) refresh();
}

// Prepares the data before the window appears: the hooks fill the report context, then the model
// builds its lists from it while a progress box shows. A hook that is not set is skipped, and a
// missing list or pattern counts as empty.
void ExportWindow::open() {
    if (m_hooks.closeFileManager) m_hooks.closeFileManager();
    if (m_hooks.setOtherWindowsEnabled) m_hooks.setOtherWindowsEnabled(false);
    if (m_hooks.fillReportContext) m_hooks.fillReportContext(m_logs);
    // Set again because the hook received the whole context and may have replaced this pointer.
    m_logs.dialogs = &m_dialogs;
    m_reports->PermanentList = m_hooks.permanentList ? m_hooks.permanentList() : std::vector<std::string>{};
    m_reports->SelectedPatterns = m_hooks.selectedPatterns ? m_hooks.selectedPatterns() : std::string();
    m_dialogs.ShowProgress(pick(tx::GenerateList, language()), 2, language());
    m_model->fill();
    m_dialogs.HideProgress();
    refresh();
    fitToCaptions();
    show();
    raise();
    activateWindow();
}

void ExportWindow::fitToCaptions() {
    // The left column (half the window) holds the action buttons side by side in either language;
    // the window stays inside the screen's available area.
    const int needed = 2 * (m_actionGroup->sizeHint().width() + 18);
    if (width() < needed) resize(needed, height());
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
        QRect frame = frameGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. With an area of columns 0 to 1023, a frame of 600 may start at 0 to 424; for a
        // frame of 1040 the bound would be -16 and becomes 0.
        frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
        move(frame.topLeft());
    }
}

// Turns the selection into positions: the second child of the first entry gives {0, 1}, the third
// top entry {2, -1}. An item can be current without being selected, so both are tested, and the
// empty spot is returned if either fails.
TreeSpot ExportWindow::spotOf(QTreeWidget* tree) const {
    const QTreeWidgetItem* item = tree->currentItem();
    if (!item || !item->isSelected()) return {};
    if (const QTreeWidgetItem* parent = item->parent())
        return {tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(parent)), parent->indexOfChild(const_cast<QTreeWidgetItem*>(item))};
    return {tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)), -1};
}

// Adds the items in the order of the model's nodes. spotOf() depends on this, since its positions
// are used as indices into the model, so the trees must not be sorted on their own.
void ExportWindow::drawTree(QTreeWidget* tree, const ExportTree& nodes) {
    tree->clear();
    for (const ExportNode& node : nodes) {
        auto* top = new QTreeWidgetItem(tree, QStringList{QString::fromStdString(node.text)});
        for (const std::string& child : node.children)
            new QTreeWidgetItem(top, QStringList{QString::fromStdString(child)});
    }
}

// Rebuilds both trees, which deletes their items and with them the selection. Handlers must
// therefore read spotOf() before they call this, and must keep no item pointer across it.
void ExportWindow::refresh() {
    drawTree(m_treeView1, m_model->left());
    drawTree(m_treeView2, m_model->right());
    m_groesseLabel->setText(QString::fromStdString(m_model->selectionSizeText()));
    m_weiterButton->setEnabled(!m_model->right().empty());
    // aktualisieren: the destination field and the free space.
    const bool deleting = m_model->action() == ExportAction::Delete;
    m_directoryEdit->setText(QString::fromStdString(m_model->destinationFieldText()));
    m_directoryEdit->setReadOnly(deleting);
    m_directoryEdit->setBackgroundRole(deleting ? QPalette::Button : QPalette::Base);
    m_directoryEdit->setAutoFillBackground(deleting);
    m_directoryselectButton->setVisible(!deleting);
    m_diskFreeLabel->setText(QString::fromStdString(m_model->freeSpaceText()));
    m_internMoveCheckBox->setEnabled(!deleting);
    m_internMoveCheckBox->setChecked(m_model->internal());
    // The field now shows the model's text again, so there is no typed text left for
    // destinationLeft() to take over.
    m_destinationEdited = false;
}

void ExportWindow::actionClick(ExportAction action) {
    m_model->setAction(action);
    refresh();
}

void ExportWindow::internalClick(bool checked) {
    // The model may refuse the internal mode. The box is then unchecked again, which does not call
    // this handler a second time because setChecked() emits no clicked signal.
    if (!m_model->setInternal(checked)) {
        m_internMoveCheckBox->setChecked(false);
        return;
    }
    // The hand shows while the choice from the left tree is pending.
    if (m_model->internalChoicePending()) QApplication::setOverrideCursor(Qt::PointingHandCursor);
    refresh();
}

void ExportWindow::destinationLeft() {
    // editingFinished comes on Return and again when the field loses the focus. The flag lets one
    // edit be handled once and ignores a visit without typing.
    if (!m_destinationEdited || m_model->action() == ExportAction::Delete) return;
    m_destinationEdited = false;
    // Read before the model takes the text, because that call may end the pending choice while the
    // hand cursor still has to be removed.
    const bool wasPending = m_model->internalChoicePending();
    const bool taken = m_model->destinationTyped(m_directoryEdit->text().toStdString());
    if (wasPending) QApplication::restoreOverrideCursor();
    refresh();
    // A refused destination has been replaced by the model's text in refresh(); the focus goes
    // back so that the user can type another.
    if (!taken) m_directoryEdit->setFocus();
}

void ExportWindow::selectClick() {
    BusyCursor busy;
    // With the extra box checked, the button opens the search dialog for this tree instead of
    // moving the selected entry. The true stands for the left tree; deselectClick() passes false
    // for the right one.
    if (m_extraCheckBox->isChecked()) {
        m_search->run(*m_model, true, spotOf(m_treeView1));
    } else {
        m_model->select(spotOf(m_treeView1));
    }
    refresh();
}

void ExportWindow::deselectClick() {
    BusyCursor busy;
    if (m_extraCheckBox->isChecked()) {
        m_search->run(*m_model, false, spotOf(m_treeView2));
    } else {
        m_model->deselect(spotOf(m_treeView2));
    }
    refresh();
}

void ExportWindow::WeiterButtonClick() {
    if (m_model->right().empty()) return;
    m_weiterButton->setEnabled(false);
    {
        BusyCursor busy;
        // Locks the whole window while the model works, so input handled during that time cannot
        // change the selection or start the step again.
        setEnabled(false);
        m_model->WeiterButtonClick();
        setEnabled(true);
    }
    // Also sets the proceed button anew: it is enabled if the selection still has entries and
    // stays disabled if it is empty.
    refresh();
}

void ExportWindow::showClick(QTreeWidget* tree) {
    if (!tree) return;
    const ExportTree& nodes = tree == m_treeView1 ? m_model->left() : m_model->right();
    const std::string page = m_model->showPage(nodes, spotOf(tree));
    // An empty page means the model has nothing to show for this spot, so no report is opened.
    if (page.empty()) return;
    const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    showreport(page, m_settings, m_shell, ReportKeys{false, ctrl});
    raise();
    activateWindow();
}

// A shortcut's path comes first, then a file: address turned into a path. Other addresses, such as
// http ones, give an empty path, which the callers take as nothing usable.
std::string ExportWindow::droppedPath(const DropOffer& offer) const {
    const auto link = fileManagerDrop(offer);
    if (!link) return {};
    if (!link->shortcutPath.empty()) return link->shortcutPath;
    if (startsWithNoCase(link->address, "file:")) return fileURLToPath(link->address);
    return {};
}

bool ExportWindow::dropOnSelection(const DropOffer& offer) {
    const std::string path = droppedPath(offer);
    if (path.empty() || !m_model->dropOnSelection(path)) return false;
    refresh();
    return true;
}

void ExportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void ExportWindow::closeEvent(QCloseEvent* event) {
    const bool managerOpen = m_hooks.fileManagerVisible && m_hooks.fileManagerVisible();
    // The other windows stay disabled while the file manager is still visible, and the manager
    // itself is enabled further down.
    if (m_hooks.setOtherWindowsEnabled && !managerOpen) m_hooks.setOtherWindowsEnabled(true);
    // Asked before setInternal(false), which may end the pending state. Otherwise the hand cursor
    // could stay set for the whole application after the window is gone.
    if (m_model->internalChoicePending()) QApplication::restoreOverrideCursor();
    if (m_model->internal()) m_model->setInternal(false);
    m_internMoveCheckBox->setChecked(false);
    if (m_hooks.setFileManagerEnabled) m_hooks.setFileManagerEnabled(true);
    QWidget::closeEvent(event);
}

void ExportWindow::resizeEvent(QResizeEvent* event) {
    // Gives the left column half the window less 18: a width of 560 makes 262. Below 276 the
    // minimum of 120 applies. fitToCaptions() reverses this sum, so a button group 300 wide asks
    // for a window of 2 * 318 = 636; change the 18 in both places.
    m_leftPanel->setFixedWidth(std::max(120, width() / 2 - 18));
    QWidget::resizeEvent(event);
}

// Handles drags over the right tree and keys in both trees. True means the event is used up here;
// the rest goes on to Qt, including the viewport's painting and mouse events.
bool ExportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_treeView2->viewport()) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (event->type() == QEvent::DragEnter) {
                    const std::string path = drag->mimeData() ? droppedPath(dropOfferOf(*drag->mimeData())) : "";
                    // The path is resolved once on entering and the answer kept, because move
                    // events come in quick succession. A path that does not resolve in the
                    // download directory is refused.
                    m_dropAccepted = !DownloadArea(m_logs.DownloadDir).resolve(path).empty();
                }
                if (m_dropAccepted)
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                // The drop itself is decided by the model and not by the kept answer, which served
                // the cursor during the drag.
                if (drop->mimeData() && dropOnSelection(dropOfferOf(*drop->mimeData())))
                    drop->acceptProposedAction();
                else
                    drop->ignore();
                return true;
            }
            default:
                return QWidget::eventFilter(watched, event);
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* tree = qobject_cast<QTreeWidget*>(watched);
        // The cast gives null for an object that is not a tree, and F2 is then left to Qt.
        if (key == Qt::Key_F2 && tree) {
            showClick(tree);
            return true;
        }
        if (key == Qt::Key_F1) {
            if (m_hooks.showHelp) m_hooks.showHelp(HelpContext);
            return true;
        }
        // On a child entry the right arrow moves it into the selection. On a top entry it passes
        // through, so it still opens the branch.
        if (watched == m_treeView1 && key == Qt::Key_Right && spotOf(m_treeView1).valid() &&
            !spotOf(m_treeView1).isTop()) {
            selectClick();
            return true;
        }
        // Does the same as the "<<" button, so with the extra box checked this key opens the
        // search dialog as well.
        if (watched == m_treeView2 && key == Qt::Key_Delete) {
            deselectClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pagoro
