#pragma once
// The main window: Pagoro's small control bar. A row of buttons and boxes for importing (the
// Import button also takes links dropped on it), the number of connections and the options, and
// below it one panel per running transfer as the download engine reports them. Closing it ends
// the program. It serves one Session: its settings, its engine and its import flows.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/TransferObserver.h"
#include "import/DroppedLink.h"
#include "ui/LanguageAware.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace pagoro {

class BusyAnimation;
class ConnectionPanel;
class Session;
struct SessionHooks;

// What the main window reaches of the windows and modules built beside it. A command whose hook
// is missing stays disabled in its menu.
struct MainWindowHooks {
    // The configuration window, disabled with the main window's controls, and "configure"
    // (centred, restored from minimised and in front).
    QWidget* configurationWindow = nullptr;
    std::function<void()> showConfiguration;
    // The file manager, shown and closed by the main window (it calls allenabled(true) itself
    // when it closes); its report box is checked whenever the main window opens it.
    QWidget* fileManager = nullptr;
    std::function<void()> checkAutoReport;
    std::function<void()> closeRenameDialog;
    // The permanent links list: whether it holds entries, its window, its run, and the link list
    // that a re-check clears.
    std::function<bool()> permanentListNotEmpty;
    std::function<void()> showPermanentLinks;
    std::function<void()> processPermanentTodoList;
    std::function<void()> clearLinkList;
    // The report pages: write the report lists, build the pages for the download directory (only
    // the new files, or all), and show them when asked (in a new browser window, or in the one
    // the settings say); false when they could not be built.
    std::function<bool(bool onlyNewFiles, bool show, bool newWindow)> report;
    // The help pages at a help context.
    std::function<void(int context)> openHelp;
    // At the close, before the run's own questions: offers to save settings changed since the
    // configuration file was read; false when the window should stay open.
    std::function<bool()> saveChangedSettings;
};

class MainWindow : public QWidget, public TransferObserver, public LanguageAware {
public:
    // Marks a file manager that has had its first place above the main window; from then on it
    // stays where the user puts it.
    static constexpr const char* FixedPositionProperty = "pagoroFixedPosition";

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The run the window serves. detach() before that Session ends.
    void attach(Session& session, MainWindowHooks hooks = {});
    void detach();
    MainWindowHooks& hooks() { return m_hooks; }
    // What the run asks of this window: close, front, the Import button, the "later" and
    // "autoclose" boxes, the report at the end of a batch, the windows disabled while a report
    // is built.
    SessionHooks sessionHooks();
    // Runs once the window has closed (the program ends).
    std::function<void()> onClosed;

    void LanguageCaptions(char language) override;

    // The engine's reports: the connection panels, the layout, the title, the busy animation.
    void slotAppeared(int slot, const std::string& label, bool ftp) override;
    void slotLabel(int slot, const std::string& label) override;
    void slotProgress(int slot, int percent) override;
    void slotCountText(int slot, const std::string& text) override;
    void slotReason(int slot, const std::string& text) override;
    void slotColour(int slot, PanelColour colour) override;
    void slotButtonsEnabled(int slot, bool retry, bool cancel) override;
    void slotRemoved(int slot) override;
    void layoutChanged(int panelCount) override;
    void titleChanged(const std::string& title) override;
    void busyChanged(bool busy) override;
    void runNote(const std::string& text) override;
    // A failure's panel goes at once: the window's tooltip keeps the last ones with their reasons,
    // and the remarks about saved files (a page not rendered, not scanned) with them.
    void transferFinished(const std::string& address, const std::string& localPath, TransferResult result,
                          const TransferReason& reason) override;
    void transferNote(const std::string& localPath, const std::string& text) override;

    // The Import button and its menu.
    void ImportClick();
    void ImportMenuShow();
    void usepasswordClick(bool checked);
    void CheckNewClick();
    // A drop on the Import button; true when it carried an address and its import was started
    // (on the event loop, after the drop has completed).
    bool DropURLTarget1Drop(const DropOffer& offer);
    // "import address...": the address field; what the user typed is imported as a dropped link
    // of that text would be.
    void ImportAddressClick();

    // The connections and the autoclose box.
    void addConnectionClick();
    void removeConnectionClick();
    void AutocloseCheckBoxClick(bool checked);

    // The Options button and its menus. Shift opens the report menu instead; Ctrl shows
    // "use existing window" unchecked this time without changing the setting.
    void Popup2show(Qt::KeyboardModifiers modifiers);
    void useexistingwindow1Click(bool checked);
    void configButtonClick();
    void showreport1Click(bool fromOptionsMenu);
    void reportcreator1Click(bool fromOptionsMenu);
    void FileManagement1Click();
    void CloseFileManager1Click();
    void opensavedirectory1Click();
    void stayontop1Click(bool checked);
    void Image1Click();

    // Normal use (true), or the state while the file manager is open (false): the import and
    // connection controls and the configuration window disabled, Options offering only to close
    // the file manager.
    void allenabled(bool enabled);
    bool fileManagerMode() const { return m_fileManagerMode; }

    // Pops up the help menu at the mouse for that help context.
    void showHelp(int context);
    void Help1Click();
    int helpContext() const { return m_helpContext; }

    // Lays the window out for that many connection panels (rows of 32 pixels under the bar).
    void updateform(int panelCount);
    // Shows the progress and count texts that arrived since the last refresh.
    void refreshPanels();
    static constexpr int RefreshMs = 100;

    // The application title (the configuration's name): "Torvale's Pagoro" until one is set.
    const QString& applicationTitle() const { return m_applicationTitle; }
    void setApplicationTitle(const QString& title) { m_applicationTitle = title; }

    // The components, for the windows around and the tests.
    QPushButton* Import() const { return m_import; }
    QCheckBox* LaterCheckBox() const { return m_laterCheckBox; }
    QPushButton* removeConnection() const { return m_removeConnection; }
    QPushButton* addConnection() const { return m_addConnection; }
    QCheckBox* AutocloseCheckBox() const { return m_autocloseCheckBox; }
    QPushButton* ShowPopup2() const { return m_showPopup2; }
    QLabel* Image1() const { return m_image1; }
    BusyAnimation* AnimatedSymbol1() const { return m_animatedSymbol1; }
    QFrame* ButtonsPanel() const { return m_buttonsPanel; }
    QWidget* LoadPanel() const { return m_loadPanel; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    QMenu* PopupMenu1() const { return m_popupMenu1; }
    QMenu* PopupMenu2() const { return m_popupMenu2; }
    QMenu* ReportPopup() const { return m_reportPopup; }
    QMenu* CloseFileManagerPopup() const { return m_closeFileManagerPopup; }
    QMenu* HelpMenu() const { return m_helpMenu; }
    ConnectionPanel* panel(int slot) const;
    int panelCount() const { return static_cast<int>(m_panels.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runReport(bool onlyNewFiles, bool show, bool newWindow);
    void buildButtonBar();
    void buildMenus();
    void subscribeToSettings();
    void settingChanged(int setting);
    void updateMenuEnabling();
    void popupOptionsMenu(int topOffset);
    void OptionsButtonClick();
    bool importKeyOrMouse(QEvent* event);
    bool optionsKeyOrMouse(QEvent* event);
    bool dropOnImport(QEvent* event);
    bool dragOverOptions(QEvent* event);
    QRect screenGeometry() const;

    Session* m_session = nullptr;
    MainWindowHooks m_hooks;
    int m_subscription = 0;
    char m_language = 'e';
    QString m_applicationTitle;
    bool m_fileManagerMode = false;
    bool m_dropDummyArmed = true;
    bool m_importDragAccepted = false;
    bool m_importRunning = false;   // the Import button's import is asking its questions
    bool m_addressWanted = false;   // its message asked for the address field
    int m_useExistingWindowTag = 1;
    int m_helpContext = 3;
    int m_lastPanelCount = 0;

    QScrollArea* m_scrollArea = nullptr;
    QFrame* m_buttonsPanel = nullptr;
    QWidget* m_loadPanel = nullptr;
    QVBoxLayout* m_loadLayout = nullptr;
    QPushButton* m_import = nullptr;
    QCheckBox* m_laterCheckBox = nullptr;
    QPushButton* m_removeConnection = nullptr;
    QPushButton* m_addConnection = nullptr;
    QCheckBox* m_autocloseCheckBox = nullptr;
    QPushButton* m_showPopup2 = nullptr;
    QLabel* m_image1 = nullptr;
    BusyAnimation* m_animatedSymbol1 = nullptr;

    QMenu* m_popupMenu1 = nullptr;
    QAction* m_importfromBrowser1 = nullptr;
    QAction* m_importAddress1 = nullptr;
    QAction* m_usepassword = nullptr;
    QAction* m_check = nullptr;
    QAction* m_processtodolist1 = nullptr;
    QAction* m_processpermanenttodolist1 = nullptr;
    QMenu* m_popupMenu2 = nullptr;
    QAction* m_configure1 = nullptr;
    QAction* m_showpermanentlinks1 = nullptr;
    QMenu* m_showreport2 = nullptr;
    QAction* m_showreport1 = nullptr;
    QAction* m_reportcreator1 = nullptr;
    QAction* m_useexistingwindow1 = nullptr;
    QAction* m_fileManagement1 = nullptr;
    QAction* m_cleartodolist1 = nullptr;
    QAction* m_opensavedirectory1 = nullptr;
    QAction* m_stayontop1 = nullptr;
    QMenu* m_reportPopup = nullptr;
    QMenu* m_generateReport1 = nullptr;
    QAction* m_newfiles1 = nullptr;
    QAction* m_allfiles1 = nullptr;
    QMenu* m_closeFileManagerPopup = nullptr;
    QAction* m_closeFileManager1 = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_help1 = nullptr;

    std::map<int, QPointer<ConnectionPanel>> m_panels;
    void keepRecent(const std::string& line);
    std::vector<std::string> m_recentFailures;  // "address: reason" or "file: remark", newest first
    QTimer m_refreshTimer;
};

}  // namespace pagoro
