/*
 * Asks the user for an address and a title in a modal dialog. The constructor builds the widgets
 * once; each askAddress call refills them, proposes an address from the clipboard, runs the dialog
 * and completes what was typed to a full URL. Cancelling or an empty address gives nullopt.
 * LanguageCaptions can change the texts at any time after construction.
 */
#include "ui/AddressDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "text/TextCatalogue.h"
#include "ui/MainWindowTexts.h"

namespace pagoro {

namespace {

namespace t = mainwindowtexts;

QString qs(const BilingualText& text, char language) {
    return QString::fromStdString(pick(text, language));
}

constexpr int FieldWidth = 360;

}  // namespace

AddressDialog::AddressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("AddressDialog");
    // CustomizeWindowHint switches off the default decorations, so the title and the close button
    // have to be named.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    m_label1 = new QLabel(this);
    m_label1->setObjectName("Label1");
    m_addressEdit = new QLineEdit(this);
    m_addressEdit->setObjectName("AddressEdit");
    m_addressEdit->setMinimumWidth(FieldWidth);
    m_label1->setBuddy(m_addressEdit);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName("TitleLabel");
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName("TitleEdit");
    m_titleLabel->setBuddy(m_titleEdit);
    layout->addWidget(m_label1);
    layout->addWidget(m_addressEdit);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_titleEdit);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_okButton = new QPushButton(this);
    m_okButton->setObjectName("OKButton");
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName("cancelButton");
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // press it instead of OK.
    m_cancelButton->setAutoDefault(false);
    row->addWidget(m_okButton);
    row->addWidget(m_cancelButton);
    layout->addLayout(row);

    // Runs for setText as well, so an address proposed by askAddress enables OK without any
    // typing.
    connect(m_addressEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_okButton->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        if (!m_addressEdit->text().trimmed().isEmpty()) accept();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    // A new field is empty and has sent no textChanged, so the first state is set by hand.
    m_okButton->setEnabled(false);
    LanguageCaptions('e');
}

void AddressDialog::LanguageCaptions(char language) {
    setWindowTitle(qs(t::AddressCaption, language));
    m_label1->setText(qs(t::AddressLabel, language));
    m_titleLabel->setText(qs(t::AddressTitleLabel, language));
    m_okButton->setText(qs(texts::OkButton, language));
    m_cancelButton->setText(qs(texts::CancelButton, language));
    // Captions differ in length between languages, so the size is worked out after all are set.
    adjustSize();
}

std::optional<AddressDialog::Typed> AddressDialog::askAddress() {
    m_addressEdit->setText(clipboardAddress());
    // With the proposal selected, typing replaces it at once.
    m_addressEdit->selectAll();
    m_addressEdit->setFocus();
    // Removes the title left from an earlier call.
    m_titleEdit->clear();
    if (exec() != QDialog::Accepted) return std::nullopt;
    // simplified() trims the title and turns inner runs of whitespace, line breaks included, into
    // one blank.
    Typed typed{addressOf(m_addressEdit->text()), m_titleEdit->text().simplified().toStdString()};
    if (typed.address.empty()) return std::nullopt;
    return typed;
}

QString AddressDialog::clipboardAddress() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return {};
    const QString text = clipboard->text().trimmed();
    const QString line = text.section(QRegularExpression("[\r\n]"), 0, 0).trimmed();
    static const QRegularExpression address("^(https?|ftp)://\\S+$", QRegularExpression::CaseInsensitiveOption);
    return address.match(line).hasMatch() ? line : QString();
}

std::string AddressDialog::addressOf(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    // "scheme:" as in "http://", "ftp://", "file:" or "mailto:"; "host:port/..." has digits after
    // its colon and is no scheme.
    static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)");
    if (scheme.match(text).hasMatch()) return text.toStdString();
    // A local path such as "/home/a.htm" becomes "file:/home/a.htm".
    if (text.startsWith('/')) return "file:" + text.toStdString();
    return "http://" + text.toStdString();
}

}  // namespace pagoro
