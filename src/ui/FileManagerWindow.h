#pragma once
// The file manager: a small tool window in front of everything, with the drop zones "delete" and
// "rename" for links dragged from the report pages, the report button with its "auto" box, and
// the way to the export window. The work itself is the GUI-free FileManager; the rename dialog
// asks for the new name of an import directory.

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "files/FileManager.h"
#include "text/TextCatalogue.h"
#include "ui/LanguageAware.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pagoro {

class Dialogs;
class FileManagerWindow;

// What the file manager window reaches of the run and the other windows; each may be empty.
struct FileManagerWindowHooks {
    std::function<std::string()> downloadDir;
    std::function<char()> language;
    std::function<void()> rebuildReports;
    std::function<void(bool enabled)> allenabled;
    std::function<void()> hideConfiguration;
    std::function<void()> showExport;
    std::function<void(int context)> showHelp;
};

// The new name of an import directory, placed below the file manager.
class RenameDialog : public QDialog, public LanguageAware {
public:
    explicit RenameDialog(FileManagerWindow& manager);

    // Shows the dialog for the request, centred below the file manager and kept on the screen.
    void openFor(const RenameRequest& request);
    void LanguageCaptions(char language) override;

    // left, top of the dialog of that size below a window, inside the screen.
    static QPoint placeBelow(const QRect& manager, const QSize& dialog, const QSize& screen);

    QLineEdit* Edit1() const { return m_edit1; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }
    const std::optional<RenameRequest>& request() const { return m_request; }

    void renameClick();
    void cancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FileManagerWindow& m_manager;
    std::optional<RenameRequest> m_request;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QLabel* m_label2 = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
    QPushButton* m_bitBtn2 = nullptr;
};

class FileManagerWindow : public QWidget, public LanguageAware {
public:
    FileManagerWindow(Dialogs& dialogs, FileManagerWindowHooks hooks);
    ~FileManagerWindow() override;

    void LanguageCaptions(char language) override;

    FileManager& core() { return m_core; }
    RenameDialog& renameDialog() { return *m_renameDialog; }
    void closeRenameDialog();
    // The main window opens the file manager with "auto" checked.
    void checkAutoReport();

    // A link dropped on "delete" or "rename" (handed over after the drop has completed); false
    // when the drop carried no link.
    bool dropOnDelete(const DropOffer& offer);
    bool dropOnRename(const DropOffer& offer);
    // The buttons clicked instead of dropped on: how to use them.
    void deleteButtonClick();
    void renameButtonClick();
    void ReportButtonClick();
    void ExportButtonClick();

    QPushButton* renameButton() const { return m_renameButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* ExportButton() const { return m_exportButton; }
    QPushButton* ReportButton() const { return m_reportButton; }
    QCheckBox* AutoReportCheckBox() const { return m_autoReportCheckBox; }

    static constexpr int HelpContext = 34;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class RenameDialog;
    FileManagerHooks coreHooks();
    bool drop(const DropOffer& offer, bool deleting);
    bool dropZone(QObject* watched, QEvent* event);
    char language() const;
    void explain(const BilingualText& text);

    Dialogs& m_dialogs;
    FileManagerWindowHooks m_hooks;
    FileManager m_core;
    std::unique_ptr<RenameDialog> m_renameDialog;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_reportButton = nullptr;
    QCheckBox* m_autoReportCheckBox = nullptr;
    bool m_dragAccepted = false;
};

}  // namespace pagoro
