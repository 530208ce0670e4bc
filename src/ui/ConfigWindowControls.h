/*
 * Gathers the pointers to the configuration window's widgets in one plain struct and declares the
 * function that fills it. The pointers are null until buildConfigWindowControls has run, so
 * building comes before captions, values and handlers. ConfigWindow's handlers then reach the
 * widgets through this struct, for instance to turn to a page and focus a field. The struct owns
 * nothing: Qt's parent chain, which ends at the window, deletes the widgets, and the pointers must
 * not be used after that.
 */
#pragma once
// The controls of the configuration window, named as the program names them; each widget also
// carries its name as object name, so tests and screenshots find it.

class QButtonGroup;
// Forward declarations are enough for a struct of pointers. A source file that calls a control's
// methods includes that Qt header itself, as ConfigWindowHandlers.cpp does with QLineEdit and
// QTabWidget.
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace pagoro {

// A copy of this struct refers to the same widgets, not to new ones. A field added here stays null
// until one of the page builders creates its widget and puts it into a layout.
struct ConfigWindowControls {
    QTabWidget* PageControl2 = nullptr;
    QWidget* importPage = nullptr;
    QWidget* downloadPage = nullptr;
    // One letter apart from downloadPage: this is the inner tab widget lying on that page.
    // commonPage, httpPage and ftpPage are its tabs, not tabs of PageControl2.
    QTabWidget* downloadPages = nullptr;
    QWidget* commonPage = nullptr;
    QWidget* httpPage = nullptr;
    QWidget* ftpPage = nullptr;
    QWidget* typesPage = nullptr;
    QWidget* savePage = nullptr;
    QWidget* finishPage = nullptr;
    QWidget* miscPage = nullptr;
    QWidget* proxiesPage = nullptr;
    QWidget* reportPage = nullptr;
    QWidget* bottomPanel = nullptr;
    QPushButton* SaveCfg = nullptr;

    // "import"
    QCheckBox* FromBrowserCheckbox = nullptr;
    QGroupBox* browserGroup = nullptr;
    // Gives the radio buttons their numbers, 0 for fromBrowserItem and 1 for fromNetItem, and is
    // not itself visible. It is a child of browserGroup and is deleted with it.
    QButtonGroup* browserItems = nullptr;
    QRadioButton* fromBrowserItem = nullptr;
    QRadioButton* fromNetItem = nullptr;
    QCheckBox* ShowDirCheckBox = nullptr;
    QLabel* browserLabel = nullptr;
    QLineEdit* BrowserEdit = nullptr;
    QPushButton* GetBrowserButton = nullptr;
    QLabel* browserDebugLabel = nullptr;
    QLineEdit* BrowserDebugEdit = nullptr;
    QLabel* Label20 = nullptr;
    QSpinBox* LevelSpinEdit = nullptr;
    QLabel* renderPagesLabel = nullptr;
    QSpinBox* RenderPagesSpinEdit = nullptr;
    QLabel* renderWaitLabel = nullptr;
    QSpinBox* RenderWaitSpinEdit = nullptr;
    QCheckBox* RenderInBrowserCheckBox = nullptr;
    QCheckBox* ThumbsCheckbox = nullptr;
    QCheckBox* OnlyServerCheckBox = nullptr;
    QCheckBox* RequisitesAnyServerCheckBox = nullptr;
    QCheckBox* ObeyRobotsCheckBox = nullptr;
    QCheckBox* WholeSiteCheckBox = nullptr;
    QCheckBox* ConvToHTMLCheckBox = nullptr;
    QCheckBox* usePasswordCheckBox = nullptr;

    // "download": "common", "HTTP", "FTP"
    QLabel* Label2 = nullptr;
    QSpinBox* ConnectionsSpinEdit = nullptr;
    QCheckBox* SaveAbortedsCheckBox = nullptr;
    QCheckBox* CompleteCopyCheckBox = nullptr;
    QCheckBox* RefererCheckBox = nullptr;
    QLabel* Label4 = nullptr;
    QSpinBox* TryAgainSpinEdit = nullptr;
    QCheckBox* ModifiedCheckBox = nullptr;
    QCheckBox* LittlePicsCheckbox = nullptr;
    QCheckBox* Http10CheckBox = nullptr;
    QLabel* MaxFileSizeLabel = nullptr;
    QSpinBox* MaxFileSizeSpinEdit = nullptr;
    QLabel* caCertificatesLabel = nullptr;
    QLineEdit* CACertificatesEdit = nullptr;
    QLabel* ServerConnectionsLabel = nullptr;
    QSpinBox* ServerConnectionsSpinEdit = nullptr;
    QLabel* RequestDelayLabel = nullptr;
    QSpinBox* RequestDelaySpinEdit = nullptr;
    // Although listed with the download fields, the two address labels and their edits are placed
    // on importPage.
    QLabel* IncludeAddressesLabel = nullptr;
    QLineEdit* IncludeAddressesEdit = nullptr;
    QLabel* ExcludeAddressesLabel = nullptr;
    QLineEdit* ExcludeAddressesEdit = nullptr;
    QLabel* CookieFileLabel = nullptr;
    QLineEdit* CookieFileEdit = nullptr;
    QLabel* UserAgentLabel = nullptr;
    QLineEdit* UserAgentEdit = nullptr;
    QLabel* Label14 = nullptr;
    QSpinBox* FTPtryagainSpinEdit = nullptr;
    QLabel* Label15 = nullptr;
    QSpinBox* FTPRestTimeSpinEdit = nullptr;
    QCheckBox* FtpPassiveCheckBox = nullptr;

    // "types"
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* addType = nullptr;
    QPushButton* deleteType = nullptr;
    QPushButton* typeProperties = nullptr;
    QLabel* Label12 = nullptr;
    QCheckBox* AvoidCGIBINCheckBox = nullptr;

    // "save"
    QCheckBox* DateDirCheckBox = nullptr;
    QCheckBox* SaveBrokenCheckBox = nullptr;
    QCheckBox* OverwriteCheckBox = nullptr;
    QLabel* Label5 = nullptr;
    // Holds the download directory as typed; verzeichniseditExit adds a missing closing slash to
    // what it stores, and ignores an empty field.
    QLineEdit* verzeichnisedit = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QCheckBox* NonFollowedHTMLCheckBox = nullptr;
    QCheckBox* CacheCheckbox = nullptr;
    QLabel* ArchiveCopyLabel = nullptr;
    QSpinBox* ArchiveCopySpinEdit = nullptr;
    QLabel* ArchiveMaxSizeLabel = nullptr;
    QSpinBox* ArchiveMaxSizeSpinEdit = nullptr;

    // "finish"
    QCheckBox* AutocloseCheckBox = nullptr;
    QCheckBox* ReportCheckBox = nullptr;
    QCheckBox* beepCheckbox = nullptr;

    // "misc."
    QLabel* VersionLabel = nullptr;
    QGroupBox* LanguageGroup = nullptr;
    // Number 0 is englishItem and 1 is germanItem; LanguageGroupClick relies on this when it turns
    // 1 into "g".
    QButtonGroup* languageItems = nullptr;
    QRadioButton* englishItem = nullptr;
    QRadioButton* germanItem = nullptr;
    QPushButton* LogCompButton = nullptr;
    QCheckBox* SavePosCheckBox = nullptr;
    QPushButton* ExportButton = nullptr;

    // "Proxies"
    QCheckBox* ProxyCheckBox = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLineEdit* HTTPProxyEdit = nullptr;
    QLineEdit* HTTPProxyPortEdit = nullptr;
    QLineEdit* FTPProxyEdit = nullptr;
    QLineEdit* FTPProxyPortEdit = nullptr;
    QCheckBox* SaveSpecialProxyCheckBox = nullptr;
    QPushButton* LoadMainProxiesButton = nullptr;

    // "report"
    QGroupBox* FrameGroup = nullptr;
    // Number 0 is leftItem and 1 is rightItem.
    QButtonGroup* frameItems = nullptr;
    QRadioButton* leftItem = nullptr;
    QRadioButton* rightItem = nullptr;
    QLabel* Label6 = nullptr;
    QSpinBox* FontSizeSpinEdit = nullptr;
    QCheckBox* SlideShowCheckBox = nullptr;
    QLabel* Label21 = nullptr;
    QSpinBox* SlideShowSpinEdit = nullptr;
    QCheckBox* SlideThumbsCheckBox = nullptr;
    QCheckBox* ExistingBrowserCheckBox = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* GroupEdit = nullptr;
    // Parent of BackLabel and the four sample labels below, so hiding or disabling it affects them
    // too.
    QFrame* ColorPanel = nullptr;
    QLabel* BackLabel = nullptr;
    QLabel* LinkPanel = nullptr;
    QLabel* VisitedPanel = nullptr;
    QLabel* ActivePanel = nullptr;
    QLabel* TextPanel = nullptr;
    // The three component fields accept 0 to 255 and are shared by the coloured areas above.
    QSpinBox* RSpinEdit = nullptr;
    QSpinBox* GSpinEdit = nullptr;
    QSpinBox* BSpinEdit = nullptr;
};

// Creates the pages and controls inside the window and lays them out; captions come later from
// the language routine.
void buildConfigWindowControls(QWidget& window, ConfigWindowControls& ui);

}  // namespace pagoro
