#pragma once
// The small dialog in which a file type's name and patterns are edited. It only shows and
// calls: the rules (built-in types, empty texts, the store written at once) are FileTypes'.

#include <QDialog>
#include <functional>

#include "ui/LanguageAware.h"

class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;

namespace pagoro {

class Dialogs;
class FileTypes;
class UserStore;

class FileTypeDialog : public QDialog, public LanguageAware {
public:
    // Its owner (the configuration window) stays disabled while the dialog is open.
    FileTypeDialog(FileTypes& types, UserStore& store, Dialogs& dialogs, QWidget* parent = nullptr);

    // "add": a new empty entry, then its properties; refused with a message when the list is full.
    void addTypeClick();
    // "properties" (or a double click in the list): the selected entry in the dialog, which
    // returns at once and stays open until OK or cancel. False when nothing is selected.
    bool typePropertiesClick();
    void OKButtonClick();
    void cancelButtonClick();

    // Escape or closing the window: cancel.
    void reject() override;
    void LanguageCaptions(char language) override;

    // A right click anywhere pops up the help menu at the mouse for the types' help context.
    std::function<void(int context, const QPoint& globalPosition)> popUpHelp;

    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLineEdit* TypeEdit() const { return m_typeEdit; }
    QPushButton* OKButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    FileTypes& m_types;
    UserStore& m_store;
    Dialogs& m_dialogs;
    char m_language = 'e';

    QLabel* m_label1 = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLabel* m_label2 = nullptr;
    QLineEdit* m_typeEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

}  // namespace pagoro
