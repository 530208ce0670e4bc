#pragma once
// The link editor: one entry of the permanent links list in its fields (address, referer, name,
// save directory with its name patterns, the download options, range, level and filter, login).
// It is a window of its own that the permanent links window opens and stays disabled behind; "save"
// runs the checks of saveLinkEditor and writes the list, "cancel" takes back an entry added for it.

#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>

#include "links/LinkEditorLogic.h"
#include "platform/Dialogs.h"
#include "ui/LanguageAware.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace pagoro {

class PermanentLinks;

struct LinkEditorHooks {
    // Opens an address in the browser (the "open" buttons).
    std::function<void(const std::string& address)> openAddress;
    std::function<void(int context)> openHelp;
    // The editor closed (saved or cancelled).
    std::function<void()> closed;
};

// The settings an added entry starts with.
struct NewEntryDefaults {
    bool checkModified = false;
    bool overwrite = false;
    bool dateDirectory = false;
    std::string downloadDir;
};

class LinkEditor : public QWidget, public LanguageAware {
public:
    LinkEditor(PermanentLinks& links, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the entry at index in the fields and the editor.
    void editEntry(std::size_t index);
    // Shows the editor for an entry just added at index: empty address, referer, name and login,
    // no range, no filter, the boxes as the defaults say, the download directory when the
    // directory field is empty.
    void addEntry(std::size_t index, const NewEntryDefaults& defaults);
    // The dropped link's address and name (a drop on the permanent links window).
    void setDroppedLink(const std::string& address, const std::string& title);

    LinkEditorFields fields() const;
    void setFields(const LinkEditorFields& fields);

    void SaveButtonClick();
    void CancelButtonClick();
    std::size_t editedIndex() const { return m_index; }
    bool addedUnsaved() const { return m_added; }

    void LanguageCaptions(char language) override;
    LinkEditorHooks hooks;

    QLineEdit* URLEdit() const { return m_urlEdit; }
    QLineEdit* RefererEdit() const { return m_refererEdit; }
    QPushButton* checkURL() const { return m_checkURL; }
    QPushButton* checkRefURL() const { return m_checkRefURL; }
    QLineEdit* TitleEdit() const { return m_titleEdit; }
    QCheckBox* ModifiedCheckBox() const { return m_modifiedCheckBox; }
    QCheckBox* PostCheckBox() const { return m_postCheckBox; }
    QCheckBox* ThumbsCheckBox() const { return m_thumbsCheckBox; }
    QSpinBox* LevelSpinEdit() const { return m_levelSpinEdit; }
    QLineEdit* mustcontainEdit() const { return m_mustcontainEdit; }
    QLineEdit* fromEdit() const { return m_fromEdit; }
    QLineEdit* RangeEdit() const { return m_rangeEdit; }
    QCheckBox* FromEndCheckBox() const { return m_fromEndCheckBox; }
    QLineEdit* UsernameEdit() const { return m_usernameEdit; }
    QLineEdit* PasswordEdit() const { return m_passwordEdit; }
    QLineEdit* SaveEdit() const { return m_saveEdit; }
    QCheckBox* datedirCheckBox() const { return m_datedirCheckBox; }
    QCheckBox* OverwriteCheckBox() const { return m_overwriteCheckBox; }
    QPushButton* SaveButton() const { return m_saveButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateEnabling();
    void showEditor();
    void finish();
    bool dropOn(QLineEdit* edit, QEvent* event);

    PermanentLinks& m_links;
    Dialogs& m_dialogs;
    char m_language = 'e';
    std::size_t m_index = 0;
    bool m_added = false;
    bool m_closing = false;

    QLabel* m_urlLabel = nullptr;
    QLabel* m_refererLabel = nullptr;
    QLabel* m_levelLabel = nullptr;
    QLabel* m_mustContainLabel = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_rangeLabel = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_directoryLabel = nullptr;
    QGroupBox* m_titleGroup = nullptr;
    QGroupBox* m_downloadGroup = nullptr;
    QGroupBox* m_rangeGroup = nullptr;
    QGroupBox* m_authorizationGroup = nullptr;
    QGroupBox* m_saveGroup = nullptr;
    QLineEdit* m_urlEdit = nullptr;
    QLineEdit* m_refererEdit = nullptr;
    QPushButton* m_checkURL = nullptr;
    QPushButton* m_checkRefURL = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QCheckBox* m_modifiedCheckBox = nullptr;
    QCheckBox* m_postCheckBox = nullptr;
    QCheckBox* m_thumbsCheckBox = nullptr;
    QSpinBox* m_levelSpinEdit = nullptr;
    QLineEdit* m_mustcontainEdit = nullptr;
    QLineEdit* m_fromEdit = nullptr;
    QLineEdit* m_rangeEdit = nullptr;
    QCheckBox* m_fromEndCheckBox = nullptr;
    QLineEdit* m_usernameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLineEdit* m_saveEdit = nullptr;
    QCheckBox* m_datedirCheckBox = nullptr;
    QCheckBox* m_overwriteCheckBox = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

}  // namespace pagoro
