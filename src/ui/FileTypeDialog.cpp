/*
 * Shows the name and patterns of one file type for editing and passes the texts to FileTypes,
 * whose answer decides what the dialog does next. addTypeClick has an entry created and continues
 * in typePropertiesClick, which fills the fields and shows the dialog without waiting. It then
 * stays open until OKButtonClick gets the answer Closed or cancelButtonClick hides it. The last
 * language set is kept, because FileTypes needs it for its messages.
 */
#include "ui/FileTypeDialog.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/FileTypes.h"
#include "text/TextCatalogue.h"
#include "ui/HelpPages.h"

namespace pagoro {

namespace {

QString qs(const BilingualText& text, char language) {
    return QString::fromStdString(pick(text, language));
}

}  // namespace

FileTypeDialog::FileTypeDialog(FileTypes& types, UserStore& store, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_types(types), m_store(store), m_dialogs(dialogs) {
    setObjectName("FileTypeDialog");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The configuration window stays disabled until the dialog is left.
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    m_label1 = new QLabel(this);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("NameEdit");
    m_label2 = new QLabel(this);
    m_typeEdit = new QLineEdit(this);
    m_typeEdit->setObjectName("TypeEdit");
    layout->addWidget(m_label1);
    layout->addWidget(m_nameEdit);
    layout->addWidget(m_label2);
    layout->addWidget(m_typeEdit);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_okButton = new QPushButton(this);
    m_okButton->setObjectName("OKButton");
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName("cancelButton");
    for (QPushButton* button : {m_okButton, m_cancelButton}) {
        // Without this, Enter in a field would also click a button of the dialog, besides moving
        // the focus as connected below.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    layout->addLayout(row);

    // Enter in a field moves on to the next control.
    connect(m_nameEdit, &QLineEdit::returnPressed, m_typeEdit, [this] { m_typeEdit->setFocus(); });
    connect(m_typeEdit, &QLineEdit::returnPressed, m_okButton, [this] { m_okButton->setFocus(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
    LanguageCaptions(m_language);
    // Measured after the captions are set, so the size allows for their length. The larger value
    // counts in each direction: a hint of 200 by 150 gives 223 by 150.
    resize(sizeHint().expandedTo(QSize(223, 132)));
}

void FileTypeDialog::LanguageCaptions(char language) {
    m_language = language;
    setWindowTitle(qs(texts::AddTypeCaption, language));
    m_label1->setText(qs(texts::AddTypeNameLabel, language));
    m_label2->setText(qs(texts::AddTypePatternsLabel, language));
    m_okButton->setText(qs(texts::OkButton, language));
    m_cancelButton->setText(qs(texts::CancelButton, language));
}

// When no entry was added, the dialog is not opened. Otherwise typePropertiesClick fetches the
// entry from m_types, so the new one has to be the selected one by then.
void FileTypeDialog::addTypeClick() {
    if (m_types.addTypeClick(m_dialogs, m_language)) typePropertiesClick();
}

// With no entry to edit, the fields and the dialog's visibility stay as they are.
bool FileTypeDialog::typePropertiesClick() {
    const auto entry = m_types.typePropertiesClick();
    if (!entry) return false;
    m_nameEdit->setText(QString::fromStdString(entry->first));
    m_typeEdit->setText(QString::fromStdString(entry->second));
    m_nameEdit->setFocus();
    show();
    raise();
    return true;
}

// Only Closed hides the dialog. The other results keep it open with the typed texts, and two of
// them put the focus in the field to be corrected.
void FileTypeDialog::OKButtonClick() {
    switch (m_types.OKButtonClick(m_nameEdit->text().toStdString(), m_typeEdit->text().toStdString(),
                                  m_dialogs, m_language, m_store)) {
        case FileTypes::EditResult::StayOpen:
            break;
        case FileTypes::EditResult::FocusName:
            m_nameEdit->setFocus();
            break;
        case FileTypes::EditResult::FocusPatterns:
            m_typeEdit->setFocus();
            break;
        case FileTypes::EditResult::Closed:
            hide();
            break;
    }
}

// m_types is told before the dialog is hidden, so that it can take back an entry that was only
// begun.
void FileTypeDialog::cancelButtonClick() {
    m_types.cancelButtonClick();
    hide();
}

// QDialog sends both Escape and a close request here. The base method is not called, so
// cancelButtonClick has to do the hiding.
void FileTypeDialog::reject() {
    // Escape or closing the window is cancel: an entry just added and left empty goes again.
    cancelButtonClick();
}

void FileTypeDialog::contextMenuEvent(QContextMenuEvent* event) {
    if (popUpHelp) popUpHelp(helpcontext::TypesPage, event->globalPos());
}

}  // namespace pagoro
