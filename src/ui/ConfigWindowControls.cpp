/*
 * Builds the widget tree of the configuration window. Small helpers make one named widget, one
 * builder per page creates its controls and lays them out, and buildConfigWindowControls joins the
 * pages into a tab widget above a bar with the save button. The builders share one
 * ConfigWindowControls, setting its pointers before they put the widgets into layouts. Widgets
 * start without a parent and get one when their layout reaches a page and the page reaches the
 * window, so a control left out of the layouts would be neither shown there nor deleted with the
 * window. No signals are connected here.
 */
#include "ui/ConfigWindowControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/Setting.h"
#include "engine/UserAgent.h"
#include "ui/HelpPages.h"

namespace pagoro {
namespace {

// Returning the pointer with its own type lets creation, naming and assignment stand in one
// expression; a plain QWidget* result would need a cast before it fits a field such as QCheckBox*.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* checkBox(const char* name) {
    return named(new QCheckBox, name);
}
QLabel* label(const char* name, const QString& text = {}) {
    return named(new QLabel(text), name);
}
QPushButton* button(const char* name, const QString& text = {}) {
    return named(new QPushButton(text), name);
}
QLineEdit* edit(const char* name) {
    return named(new QLineEdit, name);
}

// A number field holds the range of its setting.
QSpinBox* spin(const char* name, Setting setting) {
    QSpinBox* field = named(new QSpinBox, name);
    // A QSpinBox starts with the range 0 to 99 and clamps what setValue gives it, so the range
    // must be set before a value is loaded: without it, a stored 500 would show as 99.
    field->setRange(specOf(setting).minimum, specOf(setting).maximum);
    return field;
}

QSpinBox* colourSpin(const char* name) {
    QSpinBox* field = named(new QSpinBox, name);
    field->setRange(0, 255);
    return field;
}

// helpContext is a dynamic property, which QWidget stores without interpreting, so whatever opens
// the help has to read it back under exactly this name. The caller adds the page's layout.
QWidget* page(const char* name, int helpContext) {
    QWidget* widget = named(new QWidget, name);
    widget->setProperty("helpContext", helpContext);
    return widget;
}

// A row of a label and a number field.
QHBoxLayout* numberRow(QSpinBox* field, QLabel* caption) {
    // Stretch 1 sends spare width to the caption, and the number field keeps about its natural
    // width. The row has no parent until the caller passes it to addLayout, which also hands both
    // widgets to the page.
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(caption, 1);
    return row;
}

// Returns the box and hands back the two buttons and their QButtonGroup through the reference
// parameters. The ids follow the argument order, 0 for first and 1 for second. For the language
// box that makes englishItem 0 and germanItem 1, which agrees with LanguageGroupClick taking item
// 1 as "g"; swapping the arguments would swap the languages.
QGroupBox* radioGroup(const char* name, QButtonGroup*& items, QRadioButton*& first, const char* firstName,
                      QRadioButton*& second, const char* secondName) {
    QGroupBox* group = named(new QGroupBox, name);
    // A QButtonGroup is no widget, so a layout cannot adopt it; the box as its parent deletes it.
    // It does not place the buttons either, hence the separate layout below.
    items = new QButtonGroup(group);
    first = named(new QRadioButton, firstName);
    second = named(new QRadioButton, secondName);
    // Without explicit ids QButtonGroup would hand out negative ones, starting at -2.
    items->addButton(first, 0);
    items->addButton(second, 1);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}

// The controls are created first and arranged afterwards, so the order on the page comes from the
// layout calls: WholeSiteCheckBox is made after ThumbsCheckbox but stands above it.
void buildImportPage(ConfigWindowControls& ui) {
    ui.importPage = page("importPage", helpcontext::ImportPage);
    ui.FromBrowserCheckbox = checkBox("FromBrowserCheckbox");
    ui.browserGroup = radioGroup("browserGroup", ui.browserItems, ui.fromBrowserItem, "fromBrowserItem",
                                 ui.fromNetItem, "fromNetItem");
    ui.ShowDirCheckBox = checkBox("ShowDirCheckBox");
    ui.browserLabel = label("browserLabel");
    ui.BrowserEdit = edit("BrowserEdit");
    ui.GetBrowserButton = button("GetBrowserButton", QStringLiteral(">"));
    ui.GetBrowserButton->setMaximumWidth(28);
    ui.browserDebugLabel = label("browserDebugLabel");
    ui.BrowserDebugEdit = edit("BrowserDebugEdit");
    ui.Label20 = label("Label20");
    ui.LevelSpinEdit = spin("LevelSpinEdit", Setting::Level);
    ui.ThumbsCheckbox = checkBox("ThumbsCheckbox");
    ui.OnlyServerCheckBox = checkBox("OnlyServerCheckBox");
    ui.RequisitesAnyServerCheckBox = checkBox("RequisitesAnyServerCheckBox");
    ui.ObeyRobotsCheckBox = checkBox("ObeyRobotsCheckBox");
    ui.WholeSiteCheckBox = checkBox("WholeSiteCheckBox");
    ui.ConvToHTMLCheckBox = checkBox("ConvToHTMLCheckBox");
    ui.usePasswordCheckBox = checkBox("usePasswordCheckBox");
    ui.IncludeAddressesLabel = label("IncludeAddressesLabel");
    ui.IncludeAddressesEdit = edit("IncludeAddressesEdit");
    ui.ExcludeAddressesLabel = label("ExcludeAddressesLabel");
    ui.ExcludeAddressesEdit = edit("ExcludeAddressesEdit");
    ui.renderPagesLabel = label("renderPagesLabel");
    ui.RenderPagesSpinEdit = spin("RenderPagesSpinEdit", Setting::RenderPages);
    ui.renderWaitLabel = label("renderWaitLabel");
    ui.RenderWaitSpinEdit = spin("RenderWaitSpinEdit", Setting::RenderWait);
    ui.RenderInBrowserCheckBox = checkBox("RenderInBrowserCheckBox");

    // top is filled before it belongs to a page. Qt allows this: a layout without a parent widget
    // just holds its widgets, and they become children of importPage once layout->addLayout(top)
    // ties it in.
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(ui.FromBrowserCheckbox);
    left->addWidget(ui.ShowDirCheckBox);
    left->addStretch();
    top->addLayout(left);
    top->addWidget(ui.browserGroup);
    auto* browserRow = new QHBoxLayout;
    browserRow->addWidget(ui.browserLabel);
    browserRow->addWidget(ui.BrowserEdit, 1);
    browserRow->addWidget(ui.GetBrowserButton);
    auto* debugRow = new QHBoxLayout;
    debugRow->addWidget(ui.browserDebugLabel);
    debugRow->addWidget(ui.BrowserDebugEdit, 1);

    auto* layout = new QVBoxLayout(ui.importPage);
    layout->addLayout(top);
    layout->addLayout(browserRow);
    layout->addLayout(debugRow);
    layout->addLayout(numberRow(ui.LevelSpinEdit, ui.Label20));
    layout->addWidget(ui.WholeSiteCheckBox);
    layout->addWidget(ui.ThumbsCheckbox);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(ui.OnlyServerCheckBox);
    serverRow->addWidget(ui.RequisitesAnyServerCheckBox);
    serverRow->addWidget(ui.ObeyRobotsCheckBox);
    serverRow->addStretch();
    layout->addLayout(serverRow);
    // A grid instead of two rows lines the edits up: column 0 becomes as wide as the wider
    // caption, so both fields start at the same place whatever the language makes of the texts.
    auto* addressRows = new QGridLayout;
    addressRows->addWidget(ui.IncludeAddressesLabel, 0, 0);
    addressRows->addWidget(ui.IncludeAddressesEdit, 0, 1);
    addressRows->addWidget(ui.ExcludeAddressesLabel, 1, 0);
    addressRows->addWidget(ui.ExcludeAddressesEdit, 1, 1);
    layout->addLayout(addressRows);
    layout->addWidget(ui.ConvToHTMLCheckBox);
    layout->addWidget(ui.usePasswordCheckBox);
    layout->addLayout(numberRow(ui.RenderPagesSpinEdit, ui.renderPagesLabel));
    layout->addLayout(numberRow(ui.RenderWaitSpinEdit, ui.renderWaitLabel));
    layout->addWidget(ui.RenderInBrowserCheckBox);
    // The closing stretch takes the spare height, so the rows stay packed at the top when another
    // page makes the tab widget taller.
    layout->addStretch();
}

// Nests a second tab widget in the page. downloadPage is the tab in PageControl2 and carries the
// help context, while commonPage, httpPage and ftpPage are plain widgets without one, so a help
// lookup starting in them has to climb the parents to find it.
void buildDownloadPage(ConfigWindowControls& ui) {
    ui.downloadPage = page("downloadPage", helpcontext::DownloadPage);
    ui.downloadPages = named(new QTabWidget, "downloadPages");

    ui.commonPage = named(new QWidget, "commonPage");
    ui.Label2 = label("Label2");
    ui.ConnectionsSpinEdit = spin("ConnectionsSpinEdit", Setting::Connections);
    ui.SaveAbortedsCheckBox = checkBox("SaveAbortedsCheckBox");
    ui.CompleteCopyCheckBox = checkBox("CompleteCopyCheckBox");
    ui.ServerConnectionsLabel = label("ServerConnectionsLabel");
    ui.ServerConnectionsSpinEdit = spin("ServerConnectionsSpinEdit", Setting::ServerConnections);
    ui.RequestDelayLabel = label("RequestDelayLabel");
    ui.RequestDelaySpinEdit = spin("RequestDelaySpinEdit", Setting::RequestDelay);
    auto* common = new QVBoxLayout(ui.commonPage);
    common->addLayout(numberRow(ui.ConnectionsSpinEdit, ui.Label2));
    common->addLayout(numberRow(ui.ServerConnectionsSpinEdit, ui.ServerConnectionsLabel));
    common->addLayout(numberRow(ui.RequestDelaySpinEdit, ui.RequestDelayLabel));
    common->addWidget(ui.SaveAbortedsCheckBox);
    common->addWidget(ui.CompleteCopyCheckBox);
    common->addStretch();

    ui.httpPage = named(new QWidget, "httpPage");
    ui.RefererCheckBox = checkBox("RefererCheckBox");
    ui.Label4 = label("Label4");
    ui.TryAgainSpinEdit = spin("TryAgainSpinEdit", Setting::TryAgain);
    ui.ModifiedCheckBox = checkBox("ModifiedCheckBox");
    ui.LittlePicsCheckbox = checkBox("LittlePicsCheckbox");
    ui.Http10CheckBox = checkBox("Http10CheckBox");
    ui.MaxFileSizeLabel = label("MaxFileSizeLabel");
    ui.MaxFileSizeSpinEdit = spin("MaxFileSizeSpinEdit", Setting::MaxFileSize);
    ui.caCertificatesLabel = label("caCertificatesLabel");
    ui.CACertificatesEdit = edit("CACertificatesEdit");
    ui.CookieFileLabel = label("CookieFileLabel");
    ui.CookieFileEdit = edit("CookieFileEdit");
    ui.UserAgentLabel = label("UserAgentLabel");
    ui.UserAgentEdit = edit("UserAgentEdit");
    // The placeholder shows the default agent in the empty field but is not the field's text:
    // text() still returns an empty string, so a reader can tell "nothing entered" from an agent
    // typed in.
    ui.UserAgentEdit->setPlaceholderText(QString::fromStdString(defaultUserAgent()));
    auto* http = new QVBoxLayout(ui.httpPage);
    http->addWidget(ui.RefererCheckBox);
    http->addLayout(numberRow(ui.TryAgainSpinEdit, ui.Label4));
    http->addWidget(ui.ModifiedCheckBox);
    http->addWidget(ui.LittlePicsCheckbox);
    http->addWidget(ui.Http10CheckBox);
    http->addLayout(numberRow(ui.MaxFileSizeSpinEdit, ui.MaxFileSizeLabel));
    auto* trustRow = new QHBoxLayout;
    trustRow->addWidget(ui.caCertificatesLabel);
    trustRow->addWidget(ui.CACertificatesEdit, 1);
    http->addLayout(trustRow);
    auto* cookieRow = new QHBoxLayout;
    cookieRow->addWidget(ui.CookieFileLabel);
    cookieRow->addWidget(ui.CookieFileEdit, 1);
    http->addLayout(cookieRow);
    auto* agentRow = new QHBoxLayout;
    agentRow->addWidget(ui.UserAgentLabel);
    agentRow->addWidget(ui.UserAgentEdit, 1);
    http->addLayout(agentRow);
    http->addStretch();

    ui.ftpPage = named(new QWidget, "ftpPage");
    ui.Label14 = label("Label14");
    ui.FTPtryagainSpinEdit = spin("FTPtryagainSpinEdit", Setting::FTPTryAgain);
    ui.Label15 = label("Label15");
    ui.FTPRestTimeSpinEdit = spin("FTPRestTimeSpinEdit", Setting::FTPRestTime);
    ui.FtpPassiveCheckBox = checkBox("FtpPassiveCheckBox");
    auto* ftp = new QVBoxLayout(ui.ftpPage);
    ftp->addLayout(numberRow(ui.FTPtryagainSpinEdit, ui.Label14));
    ftp->addLayout(numberRow(ui.FTPRestTimeSpinEdit, ui.Label15));
    ftp->addWidget(ui.FtpPassiveCheckBox);
    ftp->addStretch();

    // The order fixes the tab numbers: 0 for commonPage, 1 for httpPage, 2 for ftpPage. The texts
    // are empty here, so code that sets captions by number depends on this order.
    ui.downloadPages->addTab(ui.commonPage, QString());
    ui.downloadPages->addTab(ui.httpPage, QString());
    ui.downloadPages->addTab(ui.ftpPage, QString());
    auto* layout = new QVBoxLayout(ui.downloadPage);
    layout->addWidget(ui.downloadPages);
}

// The list is a plain QListWidget and stays empty here; an item shows a check mark once the item
// itself is given a check state.
void buildTypesPage(ConfigWindowControls& ui) {
    ui.typesPage = page("typesPage", helpcontext::TypesPage);
    ui.CheckListBox1 = named(new QListWidget, "CheckListBox1");
    ui.addType = button("addType");
    ui.deleteType = button("deleteType");
    ui.typeProperties = button("typeProperties");
    ui.Label12 = label("Label12");
    // Word wrap lets a long caption break into several lines; without it the full text width would
    // become the least width of the page.
    ui.Label12->setWordWrap(true);
    ui.AvoidCGIBINCheckBox = checkBox("AvoidCGIBINCheckBox");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ui.addType);
    buttons->addWidget(ui.deleteType);
    buttons->addWidget(ui.typeProperties);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(ui.CheckListBox1, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(ui.typesPage);
    // Stretch 1 gives the spare height to the list, so no closing stretch is needed as on
    // savePage.
    layout->addLayout(top, 1);
    layout->addWidget(ui.Label12);
    layout->addWidget(ui.AvoidCGIBINCheckBox);
}

void buildSavePage(ConfigWindowControls& ui) {
    ui.savePage = page("savePage", helpcontext::SavePage);
    ui.DateDirCheckBox = checkBox("DateDirCheckBox");
    ui.SaveBrokenCheckBox = checkBox("SaveBrokenCheckBox");
    ui.OverwriteCheckBox = checkBox("OverwriteCheckBox");
    ui.Label5 = label("Label5");
    ui.verzeichnisedit = edit("verzeichnisedit");
    ui.BitBtn2 = button("BitBtn2", QStringLiteral(">"));
    ui.BitBtn2->setMaximumWidth(28);
    ui.NonFollowedHTMLCheckBox = checkBox("NonFollowedHTMLCheckBox");
    ui.CacheCheckbox = checkBox("CacheCheckbox");
    ui.ArchiveCopyLabel = label("ArchiveCopyLabel");
    ui.ArchiveCopySpinEdit = spin("ArchiveCopySpinEdit", Setting::ArchiveCopy);
    ui.ArchiveMaxSizeLabel = label("ArchiveMaxSizeLabel");
    ui.ArchiveMaxSizeSpinEdit = spin("ArchiveMaxSizeSpinEdit", Setting::ArchiveMaxSize);

    auto* directoryRow = new QHBoxLayout;
    directoryRow->addWidget(ui.verzeichnisedit, 1);
    directoryRow->addWidget(ui.BitBtn2);
    auto* layout = new QVBoxLayout(ui.savePage);
    layout->addWidget(ui.DateDirCheckBox);
    layout->addWidget(ui.SaveBrokenCheckBox);
    layout->addWidget(ui.OverwriteCheckBox);
    layout->addWidget(ui.Label5);
    layout->addLayout(directoryRow);
    layout->addWidget(ui.NonFollowedHTMLCheckBox);
    layout->addWidget(ui.CacheCheckbox);
    layout->addLayout(numberRow(ui.ArchiveCopySpinEdit, ui.ArchiveCopyLabel));
    layout->addLayout(numberRow(ui.ArchiveMaxSizeSpinEdit, ui.ArchiveMaxSizeLabel));
    layout->addStretch();
}

void buildFinishPage(ConfigWindowControls& ui) {
    ui.finishPage = page("finishPage", helpcontext::FinishPage);
    ui.AutocloseCheckBox = checkBox("AutocloseCheckBox");
    ui.ReportCheckBox = checkBox("ReportCheckBox");
    ui.beepCheckbox = checkBox("beepCheckbox");
    auto* layout = new QVBoxLayout(ui.finishPage);
    layout->addWidget(ui.AutocloseCheckBox);
    layout->addWidget(ui.ReportCheckBox);
    layout->addWidget(ui.beepCheckbox);
    layout->addStretch();
}

void buildMiscPage(ConfigWindowControls& ui) {
    ui.miscPage = page("miscPage", helpcontext::MiscPage);
    ui.VersionLabel = label("VersionLabel");
    ui.LanguageGroup = radioGroup("LanguageGroup", ui.languageItems, ui.englishItem, "englishItem",
                                  ui.germanItem, "germanItem");
    ui.englishItem->setText(QStringLiteral("English"));
    ui.germanItem->setText(QStringLiteral("Deutsch"));
    ui.LogCompButton = button("LogCompButton");
    ui.SavePosCheckBox = checkBox("SavePosCheckBox");
    ui.ExportButton = button("ExportButton");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ui.LogCompButton);
    buttons->addWidget(ui.ExportButton);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(ui.LanguageGroup);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(ui.miscPage);
    layout->addWidget(ui.VersionLabel);
    layout->addLayout(top);
    layout->addWidget(ui.SavePosCheckBox);
    layout->addStretch();
}

// Lays the proxies out as a small table: row 0 holds the column heads Label18 and Label19, column
// 0 the row heads Label16 and Label17, and the top left cell stays empty. The HTTP address thus
// sits at row 1, column 1 and the FTP port at row 2, column 2.
void buildProxiesPage(ConfigWindowControls& ui) {
    ui.proxiesPage = page("proxiesPage", helpcontext::ProxiesPage);
    ui.ProxyCheckBox = checkBox("ProxyCheckBox");
    ui.Label16 = label("Label16", QStringLiteral("HTTP :"));
    ui.Label17 = label("Label17", QStringLiteral("FTP :"));
    ui.Label18 = label("Label18", QStringLiteral("Server :"));
    ui.Label19 = label("Label19", QStringLiteral("Port :"));
    ui.HTTPProxyEdit = edit("HTTPProxyEdit");
    ui.HTTPProxyPortEdit = edit("HTTPProxyPortEdit");
    ui.FTPProxyEdit = edit("FTPProxyEdit");
    ui.FTPProxyPortEdit = edit("FTPProxyPortEdit");
    // The ports are line edits, so unlike the fields made by spin they take no range from a
    // setting and can be left empty. The cap of 70 pixels leaves the width to the address column,
    // which has the grid's stretch.
    for (QLineEdit* port : {ui.HTTPProxyPortEdit, ui.FTPProxyPortEdit}) port->setMaximumWidth(70);
    ui.SaveSpecialProxyCheckBox = checkBox("SaveSpecialProxyCheckBox");
    ui.LoadMainProxiesButton = button("LoadMainProxiesButton");

    auto* grid = new QGridLayout;
    grid->addWidget(ui.Label18, 0, 1);
    grid->addWidget(ui.Label19, 0, 2);
    grid->addWidget(ui.Label16, 1, 0);
    grid->addWidget(ui.HTTPProxyEdit, 1, 1);
    grid->addWidget(ui.HTTPProxyPortEdit, 1, 2);
    grid->addWidget(ui.Label17, 2, 0);
    grid->addWidget(ui.FTPProxyEdit, 2, 1);
    grid->addWidget(ui.FTPProxyPortEdit, 2, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(ui.proxiesPage);
    layout->addWidget(ui.ProxyCheckBox);
    layout->addLayout(grid);
    layout->addWidget(ui.SaveSpecialProxyCheckBox);
    layout->addWidget(ui.LoadMainProxiesButton);
    layout->addStretch();
}

// Makes a label that serves as a colour sample. A label does not fill its background by itself,
// hence setAutoFillBackground; without it the colour of ColorPanel would show through. The hand
// cursor suggests a click, but QLabel has no clicked signal, so reacting to one takes an event
// filter or the like.
QLabel* colourPanel(const char* name, const char* caption) {
    QLabel* panel = label(name, QString::fromLatin1(caption));
    panel->setAutoFillBackground(true);
    panel->setAlignment(Qt::AlignCenter);
    panel->setCursor(Qt::PointingHandCursor);
    return panel;
}

void buildReportPage(ConfigWindowControls& ui) {
    ui.reportPage = page("reportPage", helpcontext::ReportPage);
    ui.FrameGroup =
        radioGroup("FrameGroup", ui.frameItems, ui.leftItem, "leftItem", ui.rightItem, "rightItem");
    ui.Label6 = label("Label6");
    ui.FontSizeSpinEdit = spin("FontSizeSpinEdit", Setting::ReportFontSize);
    ui.SlideShowCheckBox = checkBox("SlideShowCheckBox");
    ui.Label21 = label("Label21");
    ui.SlideShowSpinEdit = spin("SlideShowSpinEdit", Setting::SlideShowInterval);
    ui.SlideThumbsCheckBox = checkBox("SlideThumbsCheckBox");
    ui.ExistingBrowserCheckBox = checkBox("ExistingBrowserCheckBox");
    ui.Label13 = label("Label13");
    ui.GroupEdit = edit("GroupEdit");

    // ColorPanel fills its own background and holds the other samples. BackLabel has no fill, so
    // it lets the panel's colour through, while the four labels made by colourPanel cover it with
    // theirs.
    ui.ColorPanel = named(new QFrame, "ColorPanel");
    ui.ColorPanel->setFrameShape(QFrame::StyledPanel);
    ui.ColorPanel->setAutoFillBackground(true);
    ui.ColorPanel->setCursor(Qt::PointingHandCursor);
    ui.BackLabel = label("BackLabel", QStringLiteral("background"));
    ui.BackLabel->setCursor(Qt::PointingHandCursor);
    ui.LinkPanel = colourPanel("LinkPanel", "links");
    ui.VisitedPanel = colourPanel("VisitedPanel", "visited");
    ui.ActivePanel = colourPanel("ActivePanel", "active");
    ui.TextPanel = colourPanel("TextPanel", "text");
    auto* colours = new QGridLayout(ui.ColorPanel);
    // The numbers mean row 0, column 0, one row high and two columns wide, so the caption spans
    // the 2 by 2 block of samples below. AlignCenter keeps it at its natural size instead of
    // stretching it over the cells.
    colours->addWidget(ui.BackLabel, 0, 0, 1, 2, Qt::AlignCenter);
    colours->addWidget(ui.LinkPanel, 1, 0);
    colours->addWidget(ui.VisitedPanel, 1, 1);
    colours->addWidget(ui.ActivePanel, 2, 0);
    colours->addWidget(ui.TextPanel, 2, 1);
    // One set of three component fields faces five coloured areas, so it can show one colour at a
    // time, and which area it stands for has to be kept outside these widgets.
    ui.RSpinEdit = colourSpin("RSpinEdit");
    ui.GSpinEdit = colourSpin("GSpinEdit");
    ui.BSpinEdit = colourSpin("BSpinEdit");
    auto* components = new QVBoxLayout;
    components->addWidget(ui.RSpinEdit);
    components->addWidget(ui.GSpinEdit);
    components->addWidget(ui.BSpinEdit);
    components->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(ui.FrameGroup);
    left->addLayout(numberRow(ui.FontSizeSpinEdit, ui.Label6));
    left->addWidget(ui.SlideShowCheckBox);
    left->addLayout(numberRow(ui.SlideShowSpinEdit, ui.Label21));
    left->addWidget(ui.SlideThumbsCheckBox);
    left->addStretch();
    auto* right = new QHBoxLayout;
    right->addWidget(ui.ColorPanel, 1);
    right->addLayout(components);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addLayout(right);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(ui.Label13);
    groupRow->addWidget(ui.GroupEdit, 1);
    rightColumn->addLayout(groupRow);
    rightColumn->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(rightColumn, 1);
    auto* layout = new QVBoxLayout(ui.reportPage);
    layout->addLayout(columns);
    layout->addWidget(ui.ExistingBrowserCheckBox);
    layout->addStretch();
}

}  // namespace

// The page builders run first because the loop below reads the pointers they set; a page built
// after it would still be null there and get no tab. The window must not have a layout yet, since
// Qt refuses a second one. Afterwards the window owns the widgets and ui just refers to them.
void buildConfigWindowControls(QWidget& window, ConfigWindowControls& ui) {
    buildImportPage(ui);
    buildDownloadPage(ui);
    buildTypesPage(ui);
    buildSavePage(ui);
    buildFinishPage(ui);
    buildMiscPage(ui);
    buildProxiesPage(ui);
    buildReportPage(ui);

    ui.PageControl2 = named(new QTabWidget, "PageControl2");
    // This list sets the tab order, from importPage at 0 to reportPage at 7; the order of the
    // build calls has no say in it. The loop variable hides the helper page() inside the loop.
    for (QWidget* page : {ui.importPage, ui.downloadPage, ui.typesPage, ui.savePage, ui.finishPage,
                          ui.miscPage, ui.proxiesPage, ui.reportPage})
        ui.PageControl2->addTab(page, QString());

    ui.bottomPanel = named(new QWidget, "bottomPanel");
    ui.bottomPanel->setProperty("helpContext", helpcontext::SaveCfgButton);
    ui.SaveCfg = button("SaveCfg");
    auto* bar = new QHBoxLayout(ui.bottomPanel);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    bar->addWidget(ui.SaveCfg);

    auto* layout = new QVBoxLayout(&window);
    // Stretch 1 gives extra height to the tabs and leaves the panel at its own. As the panel lies
    // outside the tab widget, SaveCfg stays visible whichever page is open.
    layout->addWidget(ui.PageControl2, 1);
    layout->addWidget(ui.bottomPanel);
}

}  // namespace pagoro
