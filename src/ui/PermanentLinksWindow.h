#pragma once
// The permanent links window: the list of the permanent links with address, directory and name,
// "add", "delete" and "load" (the selected rows), the "activated" box of the selection, and a drop
// zone for links, which are added with their address and title. The list is the session's
// PermanentLinks; the window shows it again whenever it changes.

#include <QWidget>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/Dialogs.h"
#include "ui/LanguageAware.h"
#include "ui/LinkEditor.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace pagoro {

class PermanentLinks;

struct PermanentLinksHooks {
    // "load": processes these rows.
    std::function<void(const std::vector<std::size_t>& rows)> process;
    // The settings an added entry starts with.
    std::function<NewEntryDefaults()> newEntryDefaults;
    std::function<void(int context)> openHelp;
};

class PermanentLinksWindow : public QWidget, public LanguageAware {
public:
    PermanentLinksWindow(PermanentLinks& links, LinkEditor& editor, Dialogs& dialogs, PermanentLinksHooks hooks = {},
                         QWidget* parent = nullptr);
    ~PermanentLinksWindow() override;

    // The main window's "permanent links": the list shown again, the "activated" box disabled
    // until a row is chosen, the window in front.
    void showList();
    // Shows the rows of the list again, nothing selected (unless the editor is open on an entry).
    void refreshRows();

    void addToListClick();
    void deleteButtonClick();
    void LoadButtonClick();
    void ListView1DblClick();
    void ActivatedCheckBoxClick();
    // "a" activates the selection, "i", "n" and "x" deactivate it (any case).
    void activateSelection(bool activated);
    // A dropped link: added with its address and title.
    void dropLink(const std::string& address, const std::string& title);
    std::vector<std::size_t> selectedRows() const;

    void LanguageCaptions(char language) override;

    QTableWidget* ListView1() const { return m_list; }
    QPushButton* addToList() const { return m_addToList; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* LoadButton() const { return m_loadButton; }
    QCheckBox* ActivatedCheckBox() const { return m_activatedCheckBox; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fillRows();
    void updateActivatedBox();
    void editorClosed();
    bool listKey(QKeyEvent* key);

    PermanentLinks& m_links;
    LinkEditor& m_editor;
    Dialogs& m_dialogs;
    PermanentLinksHooks m_hooks;
    char m_language = 'e';
    QTableWidget* m_list = nullptr;
    QPushButton* m_addToList = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QCheckBox* m_activatedCheckBox = nullptr;
};

}  // namespace pagoro
