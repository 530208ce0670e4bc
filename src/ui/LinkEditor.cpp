/*
 * Builds the editing window for one list entry and carries its values between the list and the
 * widgets. editEntry or addEntry notes the entry's index, fills the widgets through setFields and
 * shows the window; saving reads them back through fields and leaves checking and storing to
 * saveLinkEditor. The index is held until the window closes, so the list must not shift in
 * between. m_added marks an entry that cancelling has to remove again, and m_closing tells
 * closeEvent whether the close came from a button or from the window frame. Both ways end in the
 * closed hook.
 */
#include "ui/LinkEditor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "links/LinksTexts.h"
#include "links/PermanentLinks.h"
#include "text/StringHelpers.h"
#include "ui/DropZone.h"
#include "ui/HelpPages.h"

namespace pagoro {
namespace {

namespace tx = texts::links;

QString qs(const BilingualText& text, char language) { return QString::fromStdString(pick(text, language)); }
QString qs(const std::string& text) { return QString::fromStdString(text); }
std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

// Gives back the widget in its own type, so that one expression can create it, name it and store
// it in its member.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

// Widgets are created first, then the event filters and signals are attached, and captions and
// enabling come last because they touch nearly all of the widgets.
LinkEditor::LinkEditor(PermanentLinks& links, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_links(links), m_dialogs(dialogs) {
    setObjectName("LinkEditor");
    auto* layout = new QVBoxLayout(this);

    auto* addresses = new QGridLayout;
    m_urlLabel = new QLabel(this);
    m_urlEdit = named(new QLineEdit(this), "URLEdit");
    m_checkURL = named(new QPushButton(this), "checkURL");
    m_refererLabel = new QLabel(this);
    m_refererEdit = named(new QLineEdit(this), "RefererEdit");
    m_checkRefURL = named(new QPushButton(this), "checkRefURL");
    m_urlEdit->setMinimumWidth(320);
    addresses->addWidget(m_urlLabel, 0, 0);
    addresses->addWidget(m_urlEdit, 0, 1);
    addresses->addWidget(m_checkURL, 0, 2);
    addresses->addWidget(m_refererLabel, 1, 0);
    addresses->addWidget(m_refererEdit, 1, 1);
    addresses->addWidget(m_checkRefURL, 1, 2);
    layout->addLayout(addresses);

    m_titleGroup = named(new QGroupBox(this), "GroupBox4");
    auto* titleLayout = new QHBoxLayout(m_titleGroup);
    m_titleEdit = named(new QLineEdit(m_titleGroup), "TitleEdit");
    titleLayout->addWidget(m_titleEdit);
    layout->addWidget(m_titleGroup);

    m_downloadGroup = named(new QGroupBox(this), "GroupBox5");
    auto* download = new QGridLayout(m_downloadGroup);
    m_modifiedCheckBox = named(new QCheckBox(m_downloadGroup), "ModifiedCheckBox");
    m_postCheckBox = named(new QCheckBox(m_downloadGroup), "PostCheckBox");
    m_thumbsCheckBox = named(new QCheckBox(m_downloadGroup), "ThumbsCheckBox");
    m_levelLabel = new QLabel(m_downloadGroup);
    m_levelSpinEdit = named(new QSpinBox(m_downloadGroup), "LevelSpinEdit");
    // The spin box clamps whatever setFields gives it to these limits: a level of 5 would show,
    // and later be read back, as 3.
    m_levelSpinEdit->setRange(0, 3);
    m_mustContainLabel = new QLabel(m_downloadGroup);
    m_mustcontainEdit = named(new QLineEdit(m_downloadGroup), "mustcontainEdit");
    download->addWidget(m_modifiedCheckBox, 0, 0, 1, 2);
    download->addWidget(m_postCheckBox, 1, 0, 1, 2);
    download->addWidget(m_thumbsCheckBox, 2, 0, 1, 2);
    download->addWidget(m_levelLabel, 3, 0);
    download->addWidget(m_levelSpinEdit, 3, 1);
    download->addWidget(m_mustContainLabel, 4, 0);
    download->addWidget(m_mustcontainEdit, 4, 1);
    m_rangeGroup = named(new QGroupBox(m_downloadGroup), "GroupBox3");
    auto* range = new QGridLayout(m_rangeGroup);
    m_fromLabel = new QLabel(m_rangeGroup);
    m_fromEdit = named(new QLineEdit(m_rangeGroup), "fromEdit");
    m_rangeLabel = new QLabel(m_rangeGroup);
    m_rangeEdit = named(new QLineEdit(m_rangeGroup), "RangeEdit");
    m_fromEndCheckBox = named(new QCheckBox(m_rangeGroup), "FromEndCheckBox");
    range->addWidget(m_fromLabel, 0, 0);
    range->addWidget(m_fromEdit, 0, 1);
    range->addWidget(m_fromEndCheckBox, 0, 2);
    range->addWidget(m_rangeLabel, 1, 0);
    range->addWidget(m_rangeEdit, 1, 1);
    // The range box stands in the third column beside the five rows of options, hence the row span
    // of 5.
    download->addWidget(m_rangeGroup, 0, 2, 5, 1);
    layout->addWidget(m_downloadGroup);

    m_authorizationGroup = named(new QGroupBox(this), "GroupBox2");
    auto* authorization = new QGridLayout(m_authorizationGroup);
    m_userLabel = new QLabel(m_authorizationGroup);
    m_usernameEdit = named(new QLineEdit(m_authorizationGroup), "UsernameEdit");
    m_passwordLabel = new QLabel(m_authorizationGroup);
    m_passwordEdit = named(new QLineEdit(m_authorizationGroup), "PasswordEdit");
    // Only the display is masked; text() still returns the password as typed, which fields relies
    // on.
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    authorization->addWidget(m_userLabel, 0, 0);
    authorization->addWidget(m_usernameEdit, 0, 1);
    authorization->addWidget(m_passwordLabel, 1, 0);
    authorization->addWidget(m_passwordEdit, 1, 1);
    layout->addWidget(m_authorizationGroup);

    m_saveGroup = named(new QGroupBox(this), "GroupBox1");
    auto* save = new QGridLayout(m_saveGroup);
    m_directoryLabel = new QLabel(m_saveGroup);
    m_saveEdit = named(new QLineEdit(m_saveGroup), "SaveEdit");
    m_datedirCheckBox = named(new QCheckBox(m_saveGroup), "datedirCheckBox");
    m_overwriteCheckBox = named(new QCheckBox(m_saveGroup), "OverwriteCheckBox");
    save->addWidget(m_directoryLabel, 0, 0);
    save->addWidget(m_saveEdit, 0, 1, 1, 2);
    save->addWidget(m_datedirCheckBox, 1, 1);
    save->addWidget(m_overwriteCheckBox, 1, 2);
    layout->addWidget(m_saveGroup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_saveButton = named(new QPushButton(this), "SaveButton");
    m_cancelButton = named(new QPushButton(this), "CancelButton");
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    for (QPushButton* button : {m_checkURL, m_checkRefURL, m_saveButton, m_cancelButton}) button->setAutoDefault(false);
    // With the filter in place eventFilter sees drops and key presses before the field handles
    // them itself. The level box is added separately as it is no QLineEdit; it needs the filter
    // for the Enter key only.
    for (QLineEdit* edit : {m_urlEdit, m_refererEdit, m_titleEdit, m_mustcontainEdit, m_fromEdit, m_rangeEdit,
                            m_usernameEdit, m_passwordEdit, m_saveEdit})
        edit->installEventFilter(this);
    m_levelSpinEdit->installEventFilter(this);

    // These three inputs are the ones updateEnabling depends on, so a change to any of them
    // re-evaluates the dependent widgets at once.
    connect(m_urlEdit, &QLineEdit::textChanged, this, [this] { updateEnabling(); });
    connect(m_saveEdit, &QLineEdit::textChanged, this, [this] { updateEnabling(); });
    connect(m_levelSpinEdit, &QSpinBox::valueChanged, this, [this] { updateEnabling(); });
    connect(m_checkURL, &QPushButton::clicked, this, [this] {
        // The hook is tested at the time of the click, so it may be set after construction. A
        // blank address does nothing, and surrounding spaces are cut off before it is opened.
        if (hooks.openAddress && !trim(text(m_urlEdit)).empty()) hooks.openAddress(trim(text(m_urlEdit)));
    });
    connect(m_checkRefURL, &QPushButton::clicked, this, [this] {
        if (hooks.openAddress && !trim(text(m_refererEdit)).empty()) hooks.openAddress(trim(text(m_refererEdit)));
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    // English until a caller sets another language; this also gives the labels their first texts.
    LanguageCaptions('e');
    updateEnabling();
}

void LinkEditor::LanguageCaptions(char language) {
    // Kept because SaveButtonClick passes it on to saveLinkEditor.
    m_language = language;
    setWindowTitle(qs(tx::EditorCaption, language));
    m_urlLabel->setText(qs(tx::UrlLabel, language));
    m_refererLabel->setText(qs(tx::RefererLabel, language));
    m_checkURL->setText(qs(tx::OpenButton, language));
    m_checkRefURL->setText(qs(tx::OpenButton, language));
    m_titleGroup->setTitle(qs(tx::TitleGroup, language));
    m_downloadGroup->setTitle(qs(tx::DownloadGroup, language));
    m_modifiedCheckBox->setText(qs(tx::ModifiedBox, language));
    m_postCheckBox->setText(qs(tx::PostBox, language));
    m_thumbsCheckBox->setText(qs(tx::ThumbsBox, language));
    m_levelLabel->setText(qs(tx::LevelLabel, language));
    m_mustContainLabel->setText(qs(tx::MustContainLabel, language));
    m_rangeGroup->setTitle(qs(tx::RangeGroup, language));
    m_fromLabel->setText(qs(tx::FromLabel, language));
    m_rangeLabel->setText(qs(tx::RangeLabel, language));
    m_fromEndCheckBox->setText(qs(tx::FromEndBox, language));
    m_authorizationGroup->setTitle(qs(tx::AuthorizationGroup, language));
    m_userLabel->setText(qs(tx::UserLabel, language));
    m_passwordLabel->setText(qs(tx::PasswordLabel, language));
    m_saveGroup->setTitle(qs(tx::SaveGroup, language));
    m_directoryLabel->setText(qs(tx::DirectoryLabel, language));
    m_datedirCheckBox->setText(qs(tx::DateDirBox, language));
    m_overwriteCheckBox->setText(qs(tx::OverwriteBox, language));
    m_saveButton->setText(qs(tx::SaveButton, language));
    m_cancelButton->setText(qs(tx::CancelButton, language));
}

// Takes a snapshot of the widgets without changing them. Texts are returned as typed, untrimmed,
// and options that do not apply to the current address, directory or level are left out even if
// their widgets still hold a value.
LinkEditorFields LinkEditor::fields() const {
    LinkEditorFields fields;
    fields.url = text(m_urlEdit);
    fields.referer = text(m_refererEdit);
    fields.title = text(m_titleEdit);
    fields.directory = text(m_saveEdit);
    fields.userName = text(m_usernameEdit);
    fields.password = text(m_passwordEdit);
    fields.checkModified = m_modifiedCheckBox->isChecked();
    // A box that is disabled does not count.
    fields.post = m_postCheckBox->isChecked() && postAllowed(fields.url);
    fields.thumbs = m_thumbsCheckBox->isChecked();
    fields.dateDirectory = m_datedirCheckBox->isChecked() && dateDirectoryAllowed(fields.directory);
    fields.overwrite = m_overwriteCheckBox->isChecked();
    fields.level = m_levelSpinEdit->value();
    // The filter text stays in its disabled field, so going back to a level that allows it brings
    // it back into the result.
    fields.mustContain = mustContainAllowed(fields.level) ? text(m_mustcontainEdit) : std::string();
    fields.from = text(m_fromEdit);
    fields.range = text(m_rangeEdit);
    fields.fromEnd = m_fromEndCheckBox->isChecked();
    return fields;
}

// Overwrites every input, so nothing of the entry shown before is left unless the caller puts it
// into the fields, as addEntry does with the directory.
void LinkEditor::setFields(const LinkEditorFields& fields) {
    m_urlEdit->setText(qs(fields.url));
    m_refererEdit->setText(qs(fields.referer));
    m_titleEdit->setText(qs(fields.title));
    m_saveEdit->setText(qs(fields.directory));
    m_usernameEdit->setText(qs(fields.userName));
    m_passwordEdit->setText(qs(fields.password));
    m_modifiedCheckBox->setChecked(fields.checkModified);
    m_postCheckBox->setChecked(fields.post);
    m_thumbsCheckBox->setChecked(fields.thumbs);
    m_datedirCheckBox->setChecked(fields.dateDirectory);
    m_overwriteCheckBox->setChecked(fields.overwrite);
    m_levelSpinEdit->setValue(fields.level);
    m_mustcontainEdit->setText(qs(fields.mustContain));
    m_fromEdit->setText(qs(fields.from));
    m_rangeEdit->setText(qs(fields.range));
    m_fromEndCheckBox->setChecked(fields.fromEnd);
    // The change signals fire only for values that really differ and may run while the fields are
    // half filled; this call settles the enabling for the complete set.
    updateEnabling();
}

// Disabling leaves check marks and text as they are. That is why fields repeats the same three
// conditions when it reads them.
void LinkEditor::updateEnabling() {
    m_postCheckBox->setEnabled(postAllowed(text(m_urlEdit)));
    m_datedirCheckBox->setEnabled(dateDirectoryAllowed(text(m_saveEdit)));
    m_mustcontainEdit->setEnabled(mustContainAllowed(m_levelSpinEdit->value()));
}

// An index past the end is ignored and the window stays as it was. With m_added cleared,
// cancelling leaves the entry in the list, unchanged, because the widgets hold only copies of its
// values.
void LinkEditor::editEntry(std::size_t index) {
    if (index >= m_links.size()) return;
    m_index = index;
    m_added = false;
    setFields(editorFieldsOf(m_links.entries()[index]));
    showEditor();
}

// The caller has put the entry into the list already; index is not checked here. Setting m_added
// makes a cancel drop it again.
void LinkEditor::addEntry(std::size_t index, const NewEntryDefaults& defaults) {
    m_index = index;
    m_added = true;
    // Whatever is not assigned below keeps the struct's initial value, which clears the previous
    // entry's address, name and login from the widgets.
    LinkEditorFields fields;
    fields.checkModified = defaults.checkModified;
    fields.overwrite = defaults.overwrite;
    fields.dateDirectory = defaults.dateDirectory;
    // The directory of the last entry edited stays; the download directory when there is none.
    fields.directory = text(m_saveEdit);
    // With "pics" left in the field the new entry starts with "pics"; with nothing or only spaces
    // there it starts with defaults.downloadDir.
    if (trim(fields.directory).empty()) fields.directory = defaults.downloadDir;
    setFields(fields);
    showEditor();
}

// Replaces the address and the name only. Called after addEntry it leaves the defaults set there
// in place; called before, its texts would be overwritten by setFields.
void LinkEditor::setDroppedLink(const std::string& address, const std::string& title) {
    m_urlEdit->setText(qs(trim(address)));
    m_titleEdit->setText(qs(title));
}

// The window may be open already behind others, so showing it is not enough; it is also raised and
// activated. The focus goes to the name field, the one where Escape cancels.
void LinkEditor::showEditor() {
    show();
    raise();
    activateWindow();
    m_titleEdit->setFocus();
}

void LinkEditor::SaveButtonClick() {
    // A local copy that saveLinkEditor can adjust; its start and "from end" values are put back
    // into the widgets whether or not the save succeeds.
    LinkEditorFields edited = fields();
    const EditorSaveResult result = saveLinkEditor(edited, m_links, m_index, m_dialogs, m_language);
    // A start typed negative is shown positive with "from end" checked.
    m_fromEdit->setText(qs(edited.from));
    m_fromEndCheckBox->setChecked(edited.fromEnd);
    if (!result.saved) {
        // After a refused save the window stays open with m_added unchanged, so a later cancel
        // still removes an added entry. EditorField::None leaves the focus where it is.
        QWidget* focus = nullptr;
        switch (result.focus) {
            case EditorField::Url: focus = m_urlEdit; break;
            case EditorField::Title: focus = m_titleEdit; break;
            case EditorField::Directory: focus = m_saveEdit; break;
            case EditorField::From: focus = m_fromEdit; break;
            case EditorField::Range: focus = m_rangeEdit; break;
            case EditorField::None: break;
        }
        if (focus) focus->setFocus();
        return;
    }
    // The entry now belongs to the list for good. The flag is cleared before finish so that
    // addedUnsaved already answers false when the closed hook runs.
    m_added = false;
    finish();
}

// Only an entry added for this editor is removed; for an existing one there is nothing to undo, as
// the list is changed on saving only.
void LinkEditor::CancelButtonClick() {
    if (m_added) m_links.dropUnsaved(m_index);
    m_added = false;
    finish();
}

// The common end of save and cancel. m_closing keeps closeEvent from running its own cancel and
// hook during close(), so the closed hook is called once, after the window has handled the close.
void LinkEditor::finish() {
    m_closing = true;
    close();
    m_closing = false;
    if (hooks.closed) hooks.closed();
}

void LinkEditor::closeEvent(QCloseEvent* event) {
    // The window's close button cancels.
    if (!m_closing) {
        if (m_added) m_links.dropUnsaved(m_index);
        m_added = false;
        QWidget::closeEvent(event);
        if (hooks.closed) hooks.closed();
        return;
    }
    QWidget::closeEvent(event);
}

// Returns true when the event is used up, which keeps the line edit from inserting the dropped
// text at the cursor by itself. Other events return false and go on to the key handling in
// eventFilter.
bool LinkEditor::dropOn(QLineEdit* edit, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // One cast serves both cases, since QDragEnterEvent derives from QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData() && acceptsDrop(dropOfferOf(*drag->mimeData())))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const auto link = drop->mimeData() ? readDroppedLink(dropOfferOf(*drop->mimeData())) : std::nullopt;
            if (link) {
                // A link dropped on the address field also replaces the name; on the referer field
                // only its address is used and the name stays.
                if (edit == m_urlEdit)
                    setDroppedLink(link->address, link->title);
                else
                    m_refererEdit->setText(qs(trim(link->address)));
                drop->acceptProposedAction();
            }
            // A drop without a readable link is used up as well, so it changes nothing in the
            // field.
            return true;
        }
        default:
            return false;
    }
}

bool LinkEditor::eventFilter(QObject* watched, QEvent* event) {
    // The cast is valid because watched has just been compared with the two line edits, and the
    // only caller of dropOn is this one.
    if ((watched == m_urlEdit || watched == m_refererEdit) && dropOn(static_cast<QLineEdit*>(watched), event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter moves on to the next input instead of saving; the key is used up here, so the
        // field does not see it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // Escape cancels from the name field only; in the other fields it is passed on as usual.
        if (key == Qt::Key_Escape && watched == m_titleEdit) {
            CancelButtonClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A right click that reaches the window itself asks for the editor's help context. Without an
// openHelp hook, or with another button, the press takes Qt's normal way.
void LinkEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && hooks.openHelp) {
        hooks.openHelp(helpcontext::LinkEditor);
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace pagoro
