#pragma once
// The field in which the user types or pastes an address to import: one line, filled in from the
// clipboard when that holds an address, a second one for the import's title, with OK and Cancel.
// OK is offered once the address field holds something.

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "ui/LanguageAware.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pagoro {

class AddressDialog : public QDialog, public LanguageAware {
public:
    explicit AddressDialog(QWidget* parent = nullptr);

    struct Typed {
        std::string address;
        std::string title;  // as typed and trimmed; empty when the user gave none
    };
    // Shows the field (modal), proposing the clipboard's address; the address to import and its
    // title when the user pressed OK, nothing when he cancelled.
    std::optional<Typed> askAddress();

    // The address the clipboard holds (its first line, when it begins with http://, https:// or
    // ftp://), else "".
    static QString clipboardAddress();
    // What a typed text imports: trimmed; a path ("/...") as a "file:" address, and a name
    // without a scheme ("www.example.org/x") as an http address, as a browser's address bar reads it.
    static std::string addressOf(const QString& typed);

    void LanguageCaptions(char language) override;

    QLabel* Label1() const { return m_label1; }
    QLineEdit* AddressEdit() const { return m_addressEdit; }
    QLabel* TitleLabel() const { return m_titleLabel; }
    QLineEdit* TitleEdit() const { return m_titleEdit; }
    QPushButton* OKButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    QLabel* m_label1 = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

}  // namespace pagoro
