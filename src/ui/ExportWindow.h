#pragma once
// The export window: the available entries on the left, the chosen ones on the right, copy, move
// or delete with a destination (outside the download directory, or internal), and the search
// dialog that chooses entries by their text. The work itself is the GUI-free ExportModel.

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/ExportModel.h"
#include "import/DroppedLink.h"
#include "reports/ReportContext.h"
#include "reports/ReportPageContext.h"
#include "ui/LanguageAware.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pagoro {

class ConfigSettings;
class Dialogs;
class Shell;

// What the export window reaches of the run and the other windows; each may be empty.
struct ExportWindowHooks {
    // The report logs' context of the download directory as the run has it now.
    std::function<void(ReportContext&)> fillReportContext;
    // The lines of the permanent links list and the patterns of the checked file types.
    std::function<std::vector<std::string>()> permanentList;
    std::function<std::string()> selectedPatterns;
    // The main and configuration windows, disabled while the export window is open.
    std::function<void(bool enabled)> setOtherWindowsEnabled;
    std::function<bool()> fileManagerVisible;
    std::function<void()> closeFileManager;
    std::function<void(bool enabled)> setFileManagerEnabled;
    std::function<void(int context)> showHelp;
};

// "selection by ...": the text that chosen entries hold.
class ExportSearchDialog : public QDialog, public LanguageAware {
public:
    explicit ExportSearchDialog(QWidget* parent = nullptr);

    // Searches the left tree (">>") or the right tree ("<<") of the model; selected is the tree's
    // selected node. Modal; the number of entries moved.
    int run(ExportModel& model, bool leftTree, TreeSpot selected);
    void LanguageCaptions(char language) override;
    void setLanguage(char language) { m_language = language; }

    QLineEdit* Edit1() const { return m_edit1; }
    QRadioButton* RadioButton1() const { return m_radioButton1; }
    QRadioButton* RadioButton2() const { return m_radioButton2; }
    QPushButton* OKButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // Runs when the dialog has been laid out and shown (the tests type and start through it).
    std::function<void()> onShown;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();

    ExportModel* m_model = nullptr;
    bool m_leftTree = true;
    TreeSpot m_selected;
    bool m_stop = false;
    bool m_centred = false;
    int m_moved = 0;
    char m_language = 'e';
    QLabel* m_label1 = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QGroupBox* m_include = nullptr;
    QRadioButton* m_radioButton1 = nullptr;
    QRadioButton* m_radioButton2 = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

class ExportWindow : public QWidget, public LanguageAware {
public:
    ExportWindow(Dialogs& dialogs, const ConfigSettings& settings, Shell& shell, ExportWindowHooks hooks);
    ~ExportWindow() override;

    // From the file manager or the configuration window: the file manager closed, the main and
    // configuration windows disabled, the trees filled under a progress box, the window shown.
    void open();

    void LanguageCaptions(char language) override;
    // Wide enough for the action buttons' captions, and inside the screen's available area.
    void fitToCaptions();

    ExportModel& model() { return *m_model; }
    ExportSearchDialog& searchDialog() { return *m_search; }
    // The trees drawn again from the model, the destination and the free space (aktualisieren).
    void refresh();

    void selectClick();    // ">>"
    void deselectClick();  // "<<"
    void WeiterButtonClick();
    void showClick(QTreeWidget* tree);
    // A path dropped on the right tree; false when refused.
    bool dropOnSelection(const DropOffer& offer);

    QTreeWidget* TreeView1() const { return m_treeView1; }
    QTreeWidget* TreeView2() const { return m_treeView2; }
    QPushButton* SpeedButton1() const { return m_speedButton1; }
    QPushButton* SpeedButton2() const { return m_speedButton2; }
    QCheckBox* extraCheckBox() const { return m_extraCheckBox; }
    QLineEdit* DirectoryEdit() const { return m_directoryEdit; }
    QPushButton* DirectoryselectButton() const { return m_directoryselectButton; }
    QLabel* DiskFreeLabel() const { return m_diskFreeLabel; }
    QLabel* GroesseLabel() const { return m_groesseLabel; }
    QCheckBox* InternMoveCheckBox() const { return m_internMoveCheckBox; }
    QRadioButton* actionButton(ExportAction action) const { return m_actions[static_cast<int>(action)]; }
    QPushButton* WeiterButton() const { return m_weiterButton; }
    QPushButton* Button2() const { return m_button2; }

    static constexpr int HelpContext = 34;  // the help of the file manager covers the export

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    char language() const { return m_reports->language(); }
    TreeSpot spotOf(QTreeWidget* tree) const;
    void drawTree(QTreeWidget* tree, const ExportTree& nodes);
    void actionClick(ExportAction action);
    void internalClick(bool checked);
    void destinationLeft();
    std::string droppedPath(const DropOffer& offer) const;

    Dialogs& m_dialogs;
    const ConfigSettings& m_settings;
    Shell& m_shell;
    ExportWindowHooks m_hooks;
    ReportContext m_logs;
    std::unique_ptr<ReportPageContext> m_reports;
    std::unique_ptr<ExportModel> m_model;
    std::unique_ptr<ExportSearchDialog> m_search;
    bool m_destinationEdited = false;
    bool m_dropAccepted = false;

    QWidget* m_leftPanel = nullptr;
    QGroupBox* m_actionGroup = nullptr;
    QRadioButton* m_actions[3] = {};
    QLabel* m_label4 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label1 = nullptr;
    QTreeWidget* m_treeView1 = nullptr;
    QTreeWidget* m_treeView2 = nullptr;
    QPushButton* m_speedButton1 = nullptr;
    QPushButton* m_speedButton2 = nullptr;
    QCheckBox* m_extraCheckBox = nullptr;
    QLineEdit* m_directoryEdit = nullptr;
    QPushButton* m_directoryselectButton = nullptr;
    QLabel* m_diskFreeLabel = nullptr;
    QLabel* m_groesseLabel = nullptr;
    QCheckBox* m_internMoveCheckBox = nullptr;
    QPushButton* m_weiterButton = nullptr;
    QPushButton* m_button2 = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_show1 = nullptr;
    QAction* m_help1 = nullptr;
};

}  // namespace pagoro
