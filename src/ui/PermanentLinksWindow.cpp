/*
 * Shows a PermanentLinks list as a three-column table and turns clicks, keys and drops into
 * changes of that list. Row r of the table is entry r of the list, so selected row numbers serve
 * directly as entry indexes. The list's changed callback refills the table, and the "activated"
 * box is worked out from the selection. Adding or editing disables this window and hands one row
 * to the link editor, whose closed hook enables it again. The destructor still writes to the list
 * and the editor, so both must outlive the window.
 */
#include "ui/PermanentLinksWindow.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "links/LinksTexts.h"
#include "links/PermanentEntry.h"
#include "links/PermanentLinks.h"
#include "ui/DropZone.h"
#include "ui/HelpPages.h"

namespace pagoro {
namespace {

namespace tx = texts::links;

QString qs(const BilingualText& text, char language) { return QString::fromStdString(pick(text, language)); }

// Without Qt::ItemIsEditable and the drag flags a cell can be selected but neither edited nor
// dragged. The table owns the item once setItem() has taken it, and deletes the one it replaces.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

PermanentLinksWindow::PermanentLinksWindow(PermanentLinks& links, LinkEditor& editor, Dialogs& dialogs,
                                           PermanentLinksHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), m_links(links), m_editor(editor), m_dialogs(dialogs), m_hooks(std::move(hooks)) {
    setObjectName("PermanentLinksWindow");
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    m_list = new QTableWidget(0, 3, this);
    m_list->setObjectName("ListView1");
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 260);
    m_list->setColumnWidth(1, 200);
    // Drops over the list reach the window.
    m_list->setAcceptDrops(false);
    m_list->viewport()->setAcceptDrops(false);
    // Key presses on the table pass through eventFilter() first, before the table uses them
    // itself, for example to search for a typed letter.
    m_list->installEventFilter(this);
    layout->addWidget(m_list);

    auto* row = new QHBoxLayout;
    m_addToList = new QPushButton(this);
    m_addToList->setObjectName("addToList");
    m_deleteButton = new QPushButton(this);
    m_deleteButton->setObjectName("deleteButton");
    m_loadButton = new QPushButton(this);
    m_loadButton->setObjectName("LoadButton");
    m_activatedCheckBox = new QCheckBox(this);
    m_activatedCheckBox->setObjectName("ActivatedCheckBox");
    for (QPushButton* button : {m_addToList, m_deleteButton, m_loadButton}) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch();
    row->addWidget(m_activatedCheckBox);
    layout->addLayout(row);
    resize(620, 300);

    connect(m_addToList, &QPushButton::clicked, this, [this] { addToListClick(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteButtonClick(); });
    connect(m_loadButton, &QPushButton::clicked, this, [this] { LoadButtonClick(); });
    // clicked, unlike a state-change signal, is not sent by setCheckState(), so
    // updateActivatedBox() can set the box without writing to the list.
    connect(m_activatedCheckBox, &QCheckBox::clicked, this, [this] { ActivatedCheckBoxClick(); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { ListView1DblClick(); });
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { updateActivatedBox(); });

    m_links.changed = [this] { fillRows(); };
    m_editor.hooks.closed = [this] { editorClosed(); };
    // Needs the table and buttons to exist; it also fills the rows for the first time.
    LanguageCaptions('e');
    updateActivatedBox();
}

PermanentLinksWindow::~PermanentLinksWindow() {
    // The callbacks hold this window's pointer, so a later change of the list or closing of the
    // editor must not find them.
    m_links.changed = nullptr;
    m_editor.hooks.closed = nullptr;
}

void PermanentLinksWindow::LanguageCaptions(char language) {
    // Set before fillRows() runs, which reads it for the texts of an empty entry.
    m_language = language;
    setWindowTitle(qs(tx::WindowCaption, language));
    m_list->setHorizontalHeaderLabels(
        {qs(tx::UrlColumn, language), qs(tx::DirectoryColumn, language), qs(tx::NameColumn, language)});
    m_addToList->setText(qs(tx::AddButton, language));
    m_deleteButton->setText(qs(tx::DeleteButton, language));
    m_loadButton->setText(qs(tx::LoadButton, language));
    m_activatedCheckBox->setText(qs(tx::ActivatedBox, language));
    fillRows();
}

// The rows follow the list; the selection stays while the number of rows does.
void PermanentLinksWindow::fillRows() {
    // Read first, because clearSelection() below would lose it.
    const std::vector<std::size_t> selected = selectedRows();
    // With another count the old numbers may mean other entries: after row 1 of four is deleted,
    // row 2 is the former row 3. The selection is dropped then.
    const bool sameCount = m_list->rowCount() == static_cast<int>(m_links.size());
    // Keeps itemSelectionChanged from running updateActivatedBox() on half-filled rows. A handler
    // whose change can drop the selection therefore updates the box itself afterwards.
    const QSignalBlocker blocker(m_list);
    m_list->clearSelection();
    m_list->setRowCount(static_cast<int>(m_links.size()));
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const std::string& line = m_links.entries()[i];
        const int r = static_cast<int>(i);
        // An empty line is an entry still waiting for its address, so there is nothing to parse
        // and placeholder texts fill its cells.
        if (line.empty()) {
            m_list->setItem(r, 0, cell(qs(tx::NewEntryRow, m_language)));
            m_list->setItem(r, 1, cell(qs(tx::NewEntryDirectory, m_language)));
            m_list->setItem(r, 2, cell(qs(tx::NewEntryName, m_language)));
            continue;
        }
        const PermanentEntry entry = readPermanentEntry(line);
        m_list->setItem(r, 0, cell(QString::fromStdString(shownAddress(line))));
        m_list->setItem(r, 1, cell(QString::fromStdString(entry.directory)));
        m_list->setItem(r, 2, cell(QString::fromStdString(entry.name)));
    }
    if (sameCount && !selected.empty()) {
        QItemSelection selection;
        // All three columns are selected, since Qt's selectedRows() reports a row only when every
        // column of it is.
        for (std::size_t row : selected)
            selection.select(m_list->model()->index(static_cast<int>(row), 0),
                             m_list->model()->index(static_cast<int>(row), 2));
        m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
}

std::vector<std::size_t> PermanentLinksWindow::selectedRows() const {
    std::vector<std::size_t> rows;
    if (!m_list->selectionModel()) return rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    // Qt promises no order, so choosing row 3 and then row 1 still gives {1, 3}.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Enabled with a selection: checked when no selected entry is inactive, grey when they are
// mixed, unchecked when all are inactive.
void PermanentLinksWindow::updateActivatedBox() {
    const std::vector<std::size_t> rows = selectedRows();
    std::size_t inactive = 0;
    for (std::size_t row : rows)
        if (!m_links.active(row)) ++inactive;
    const bool mixed = inactive > 0 && inactive < rows.size();
    m_activatedCheckBox->setEnabled(!rows.empty());
    // Three states only while the selection is mixed, so otherwise a click just toggles the box.
    // From grey, Qt's next state is checked, so clicking a mixed selection activates all of it.
    m_activatedCheckBox->setTristate(mixed);
    m_activatedCheckBox->setCheckState(rows.empty() || inactive == rows.size() ? Qt::Unchecked
                                       : mixed                               ? Qt::PartiallyChecked
                                                                             : Qt::Checked);
}

void PermanentLinksWindow::showList() {
    // Cleared before fillRows(), which would restore the selection if the number of rows is
    // unchanged.
    m_list->clearSelection();
    fillRows();
    updateActivatedBox();
    show();
    raise();
    activateWindow();
}

void PermanentLinksWindow::refreshRows() {
    if (m_editor.isVisible()) return;  // the entry being edited keeps its row
    m_list->clearSelection();
    fillRows();
    updateActivatedBox();
}

void PermanentLinksWindow::addToListClick() {
    m_list->clearSelection();
    const std::size_t index = m_links.addEmpty();
    // selectRow() does nothing for a row the table lacks, so this relies on addEmpty() having
    // reached fillRows() through the changed callback.
    m_list->selectRow(static_cast<int>(index));
    // Stays disabled until editorClosed(), so the user cannot delete rows here and shift the index
    // the editor holds. Disabling comes before the editor opens, so that its closing has the last
    // word.
    setEnabled(false);
    m_editor.addEntry(index, m_hooks.newEntryDefaults ? m_hooks.newEntryDefaults() : NewEntryDefaults{});
}

void PermanentLinksWindow::ListView1DblClick() {
    const std::vector<std::size_t> rows = selectedRows();
    const int current = m_list->currentRow();
    // The current row wins, then the first selected one. With neither, size() stands for "no row"
    // and the next line turns it away.
    const std::size_t row = current >= 0 ? static_cast<std::size_t>(current) : rows.empty() ? m_links.size() : rows[0];
    if (row >= m_links.size() || m_links.entries()[row].empty()) return;
    setEnabled(false);
    m_editor.editEntry(row);
}

void PermanentLinksWindow::deleteButtonClick() {
    const std::vector<std::size_t> rows = selectedRows();
    if (rows.empty()) {
        m_dialogs.ShowMessageDialog(pick(tx::NoEntriesChosen, m_language), MessageKind::Information, m_language, mbOK);
        return;
    }
    if (m_dialogs.ShowMessageDialog(pick(tx::EntriesWillBeDeleted, m_language), MessageKind::Warning, m_language,
                                    mbOK | mbCancel) != DialogResult::OK)
        return;
    // Passed in one call, because removing rows singly would shift the later ones: once row 1 is
    // gone, old row 3 is row 2.
    m_links.remove(rows);
    updateActivatedBox();
}

void PermanentLinksWindow::LoadButtonClick() {
    // With nothing selected the hook is still called, with an empty vector.
    if (m_hooks.process) m_hooks.process(selectedRows());
}

void PermanentLinksWindow::ActivatedCheckBoxClick() {
    // Qt has already moved the box when clicked arrives, so this is the state the user asked for.
    activateSelection(m_activatedCheckBox->checkState() == Qt::Checked);
}

void PermanentLinksWindow::activateSelection(bool activated) {
    const std::vector<std::size_t> rows = selectedRows();
    if (!rows.empty()) m_links.setActive(rows, activated);
    // Read back from the list, so the box shows what the entries hold, even if nothing was
    // selected.
    updateActivatedBox();
}

void PermanentLinksWindow::dropLink(const std::string& address, const std::string& title) {
    if (!isEnabled()) return;  // the editor is open on another entry
    // Opens the editor on a new empty entry, which must happen before the address and title can be
    // put into it.
    addToListClick();
    m_editor.setDroppedLink(address, title);
}

void PermanentLinksWindow::editorClosed() {
    setEnabled(true);
    // The table's signals are blocked during the refill, so the box is updated separately after
    // it.
    fillRows();
    updateActivatedBox();
}

// Returns true for a key it has used, which keeps it from the table. Letters are compared by their
// lowercased text, so Shift and Caps Lock make no difference; the other keys go by key code.
bool PermanentLinksWindow::listKey(QKeyEvent* key) {
    const QString typed = key->text().toLower();
    if (typed == "a") {
        activateSelection(true);
    } else if (typed == "i" || typed == "n" || typed == "x") {
        activateSelection(false);
    } else if (key->key() == Qt::Key_Escape) {
        close();
    } else if (key->key() == Qt::Key_Delete) {
        deleteButtonClick();
    } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        ListView1DblClick();
    } else {
        return false;
    }
    return true;
}

bool PermanentLinksWindow::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, and a key listKey() does not use goes on to the table.
    if (watched == m_list && event->type() == QEvent::KeyPress && listKey(static_cast<QKeyEvent*>(event))) return true;
    return QWidget::eventFilter(watched, event);
}

void PermanentLinksWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && m_hooks.openHelp) {
        m_hooks.openHelp(helpcontext::PermanentLinks);
        return;
    }
    QWidget::mousePressEvent(event);
}

void PermanentLinksWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (isEnabled() && event->mimeData() && acceptsDrop(dropOfferOf(*event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PermanentLinksWindow::dragMoveEvent(QDragMoveEvent* event) {
    // The data was judged in dragEnterEvent(), so only the window's state, which can change during
    // the drag, is looked at again.
    if (isEnabled()) event->acceptProposedAction();
}

void PermanentLinksWindow::dropEvent(QDropEvent* event) {
    // The link is read before the drop is accepted; data without a readable link adds no entry.
    const auto link = event->mimeData() ? readDroppedLink(dropOfferOf(*event->mimeData())) : std::nullopt;
    if (!link) return;
    event->acceptProposedAction();
    dropLink(link->address, link->title);
}

}  // namespace pagoro
