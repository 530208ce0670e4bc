/*
 * Asks for a user name and a password for one server and hands them back as an optional login.
 * askLogin empties everything through prepare and then blocks in exec; "ok" copies the field texts
 * into the result strings before accepting, while cancelling empties those strings and rejects.
 * Key presses in the two fields pass through eventFilter first, so Enter and Escape follow the
 * rules there and not the dialog's defaults.
 */
#include "ui/LoginDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "links/LinksTexts.h"

namespace pagoro {
namespace {

namespace tx = texts::links;

QString qs(const BilingualText& text, char language) { return QString::fromStdString(pick(text, language)); }

// The help context of the login dialog: the main window's.
constexpr int LoginHelpContext = 1;

}  // namespace

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("LoginDialog");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    m_urlName = new QLabel(this);
    m_urlName->setObjectName("UrlName");
    layout->addWidget(m_urlName);
    auto* grid = new QGridLayout;
    m_userLabel = new QLabel(this);
    m_passwordLabel = new QLabel(this);
    m_userEdit = new QLineEdit(this);
    m_userEdit->setObjectName("UserEdit");
    m_passEdit = new QLineEdit(this);
    m_passEdit->setObjectName("PassEdit");
    m_passEdit->setEchoMode(QLineEdit::Password);
    m_userLabel->setBuddy(m_userEdit);
    m_passwordLabel->setBuddy(m_passEdit);
    grid->addWidget(m_userLabel, 0, 0);
    grid->addWidget(m_userEdit, 0, 1);
    grid->addWidget(m_passwordLabel, 1, 0);
    grid->addWidget(m_passEdit, 1, 1);
    layout->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_button1 = new QPushButton(this);
    m_button1->setObjectName("Button1");
    m_button2 = new QPushButton(this);
    m_button2->setObjectName("Button2");
    for (QPushButton* button : {m_button1, m_button2}) {
        // Push buttons in a QDialog are auto-default unless told otherwise; with this off, neither
        // becomes the button that Enter presses.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    layout->addLayout(row);
    connect(m_button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(m_button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    m_userEdit->installEventFilter(this);
    m_passEdit->installEventFilter(this);
    LanguageCaptions('e');
}

void LoginDialog::LanguageCaptions(char language) {
    setWindowTitle(qs(tx::LoginCaption, language));
    m_userLabel->setText(qs(tx::LoginUserLabel, language));
    m_passwordLabel->setText(qs(tx::LoginPasswordLabel, language));
    m_button1->setText(qs(tx::OkButton, language));
    m_button2->setText(qs(tx::LoginCancelButton, language));
}

void LoginDialog::prepare(const std::string& server) {
    m_userName.clear();
    m_password.clear();
    m_userEdit->clear();
    m_passEdit->clear();
    m_urlName->setText(QString::fromStdString(server));
    m_userEdit->setFocus();
}

std::optional<Login> LoginDialog::askLogin(const std::string& server) {
    prepare(server);
    // exec runs its own event loop until accept or reject, and by then Button1Click has filled
    // both strings. "ok" on empty fields still gives a login, of two empty strings, which differs
    // from the nullopt of a cancel.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Login{m_userName, m_password};
}

void LoginDialog::Button1Click() {
    m_userName = m_userEdit->text().toStdString();
    m_password = m_passEdit->text().toStdString();
    accept();
}

void LoginDialog::Button2Click() {
    m_userName.clear();
    m_password.clear();
    // The base version is named explicitly: the class's own reject calls this method, so a plain
    // reject() would recurse without end.
    QDialog::reject();
}

// Escape and the window's close button cancel; Escape in a field only while both are empty.
void LoginDialog::reject() { Button2Click(); }

bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_userEdit || watched == m_passEdit) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the user field only moves on to the password; Enter in the password field
            // counts as "ok".
            if (watched == m_userEdit)
                m_passEdit->setFocus();
            else
                Button1Click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // With text in either field Escape does nothing, yet it is still consumed: passed on,
            // it would reach QDialog, which cancels on Escape.
            if (m_userEdit->text().isEmpty() && m_passEdit->text().isEmpty()) Button2Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::mousePressEvent(QMouseEvent* event) {
    // Without an openHelp callback a right press gets the base class's handling.
    if (event->button() == Qt::RightButton && openHelp) {
        openHelp(LoginHelpContext);
        return;
    }
    QDialog::mousePressEvent(event);
}

}  // namespace pagoro
