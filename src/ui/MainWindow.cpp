// The main window's frame: the button bar, the connection panels drawn from the engine's reports,
// the layout arithmetic, the drop zones and the close of the window.

#include "ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "app/Session.h"
#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "import/ImportFlows.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"
#include "ui/AddressDialog.h"
#include "ui/BusyAnimation.h"
#include "ui/ConnectionPanel.h"
#include "ui/DropZone.h"
#include "ui/MainWindowGeometry.h"
#include "ui/MainWindowTexts.h"

namespace pagoro {
namespace {

constexpr int DesignedLeft = -5000;  // off the screen until the start-up places the window
constexpr int DesignedTop = 98;
constexpr int DesignedWidth = 305;

// Handlers of the engine's buttons run on the loop; a failure ends the transfer through its
// completion, never the window.
template <typename Call>
void guarded(Call&& call) {
    // Only exceptions derived from std::exception are swallowed; any other type still passes
    // through. Statements after a guarded call therefore run after such a failure too, which the
    // callers use to enable their buttons again.
    try {
        call();
    } catch (const std::exception&) {
    }
}

// The logo: the maker's name on a shaded plate right of the Options button. The plate is as wide
// as the name needs in the font at hand, up to the end of the bar; only a name that would still
// not fit gets a smaller font. Never cut.
constexpr int LogoLeft = 186;
constexpr int LogoHeight = 20;
constexpr int LogoMargin = 5;  // between the name and the plate's rounded ends
constexpr const char* LogoText = "TORVALE Pagoro";

// Measures the name in bold at 12 pixels and steps down one pixel at a time, to 7 at the least,
// until the name and both margins fit. For a maxWidth of 115, a name 110 wide needs 120 and is
// shrunk, while one 100 wide needs 110 and stays.
QPixmap logoPicture(int maxWidth) {
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(12);
    int textWidth = QFontMetrics(font).horizontalAdvance(LogoText);
    while (textWidth + 2 * LogoMargin > maxWidth && font.pixelSize() > 7) {
        font.setPixelSize(font.pixelSize() - 1);
        textWidth = QFontMetrics(font).horizontalAdvance(LogoText);
    }
    // The plate is at least 100 wide even for a short name. std::clamp requires its lower bound
    // not to exceed the upper one, so maxWidth must be 100 or more.
    const int width = std::clamp(textWidth + 2 * LogoMargin, 100, maxWidth);
    QPixmap pixmap(width, LogoHeight);
    // A new pixmap has undefined contents; the transparent fill lets the bar show through outside
    // the rounded corners.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, width, 0);
    shade.setColorAt(0, QColor(0, 64, 128));
    shade.setColorAt(1, QColor(0, 128, 160));
    painter.setBrush(shade);
    painter.setPen(Qt::NoPen);
    // The half-pixel inset keeps the antialiased edge inside the pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, LogoHeight - 1), 4, 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, width, LogoHeight), Qt::AlignCenter, LogoText);
    return pixmap;
}

void acceptAsLink(QDropEvent* event) {
    // A link is preferred, so that the source neither moves nor copies its data. After
    // setDropAction the event needs accept(), because acceptProposedAction() would put the
    // proposed action back.
    if (event->possibleActions() & Qt::LinkAction) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("MainWindow");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    m_applicationTitle = QString::fromUtf8(texts::ApplicationTitle.en.data(),
                                           static_cast<qsizetype>(texts::ApplicationTitle.en.size()));

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName("scrollArea");
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    // With the content resized to the viewport and this bar off, the window scrolls vertically
    // only.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildButtonBar();
    column->addWidget(m_buttonsPanel);
    m_loadPanel = new QWidget(content);
    m_loadPanel->setObjectName("LoadPanel");
    m_loadLayout = new QVBoxLayout(m_loadPanel);
    m_loadLayout->setContentsMargins(0, 0, 0, 0);
    m_loadLayout->setSpacing(0);
    // The stretch stays the last item and packs the panels at the top; slotAppeared inserts in
    // front of it.
    m_loadLayout->addStretch(1);
    // No transfers yet, so no height; updateform sets it from the panel count.
    m_loadPanel->setFixedHeight(0);
    column->addWidget(m_loadPanel);
    column->addStretch(1);
    m_scrollArea->setWidget(content);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSizeConstraint(QLayout::SetNoConstraint);  // the window's height is set by updateform
    frame->addWidget(m_scrollArea);

    buildMenus();
    // Single shot: a progress or count report starts the timer, and it stays idle when nothing
    // arrives.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshPanels(); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        m_helpContext = 1;
        Help1Click();
    });

    LanguageCaptions(m_language);
    // Changes only what the title bar shows; titleChanged later sets both the title bar and
    // m_applicationTitle.
    setWindowTitle("Pagoro");
    move(DesignedLeft, DesignedTop);
    resize(DesignedWidth, ButtonBarHeight);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildButtonBar() {
    m_buttonsPanel = new QFrame;
    m_buttonsPanel->setObjectName("ButtonsPanel");
    m_buttonsPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_buttonsPanel->setFixedHeight(ButtonBarHeight);
    m_buttonsPanel->setMinimumWidth(DesignedWidth);
    QFont small = m_buttonsPanel->font();
    small.setPointSizeF(8);
    m_buttonsPanel->setFont(small);

    m_import = new QPushButton(m_buttonsPanel);
    m_import->setObjectName("Import");
    m_import->setGeometry(3, 3, 53, 34);
    m_import->setAcceptDrops(true);
    m_import->setContextMenuPolicy(Qt::PreventContextMenu);
    m_import->installEventFilter(this);
    connect(m_import, &QPushButton::clicked, this, [this] { ImportClick(); });

    // The two boxes share the bar's top row; neither may reach into the other.
    QFont boxes = small;
    boxes.setPointSizeF(7.5);
    m_laterCheckBox = new QCheckBox(m_buttonsPanel);
    m_laterCheckBox->setObjectName("LaterCheckBox");
    m_laterCheckBox->setFont(boxes);
    m_laterCheckBox->move(61, 3);
    m_laterCheckBox->setMaximumWidth(114 - 61 - 1);
    // The box's gap after the indicator is small, so the German caption fits its room as well.
    m_laterCheckBox->setStyleSheet(QStringLiteral("QCheckBox { spacing: 1px; }"));

    QFont bold = small;
    bold.setBold(true);
    m_removeConnection = new QPushButton("-", m_buttonsPanel);
    m_removeConnection->setObjectName("removeConnection");
    m_removeConnection->setFont(bold);
    m_removeConnection->setGeometry(64, 20, 18, 17);
    connect(m_removeConnection, &QPushButton::clicked, this, [this] { removeConnectionClick(); });
    m_addConnection = new QPushButton("+", m_buttonsPanel);
    m_addConnection->setObjectName("addConnection");
    m_addConnection->setFont(bold);
    m_addConnection->setGeometry(85, 20, 18, 17);
    connect(m_addConnection, &QPushButton::clicked, this, [this] { addConnectionClick(); });

    m_autocloseCheckBox = new QCheckBox(m_buttonsPanel);
    m_autocloseCheckBox->setObjectName("AutocloseCheckBox");
    m_autocloseCheckBox->setFont(boxes);
    m_autocloseCheckBox->move(114, 3);
    connect(m_autocloseCheckBox, &QCheckBox::clicked, this,
            [this](bool checked) { AutocloseCheckBoxClick(checked); });

    m_showPopup2 = new QPushButton(m_buttonsPanel);
    m_showPopup2->setObjectName("ShowPopup2");
    m_showPopup2->setGeometry(111, 20, 69, 17);
    m_showPopup2->setAcceptDrops(true);
    m_showPopup2->setContextMenuPolicy(Qt::PreventContextMenu);
    m_showPopup2->installEventFilter(this);
    connect(m_showPopup2, &QPushButton::clicked, this, [this] { OptionsButtonClick(); });

    m_image1 = new QLabel(m_buttonsPanel);
    m_image1->setObjectName("Image1");
    const QPixmap logo = logoPicture(DesignedWidth - 2 * m_buttonsPanel->frameWidth() - LogoLeft - 2);
    m_image1->setPixmap(logo);
    m_image1->setGeometry(LogoLeft, 10, logo.width(), logo.height());
    m_image1->setCursor(Qt::PointingHandCursor);
    m_image1->installEventFilter(this);

    m_animatedSymbol1 = new BusyAnimation(m_buttonsPanel);
    m_animatedSymbol1->setObjectName("AnimatedSymbol1");
    m_animatedSymbol1->setGeometry(185, 4, 111, 32);
}

void MainWindow::attach(Session& session, MainWindowHooks hooks) {
    // Drops the subscription to an earlier session first, so the window never listens to two.
    // m_session must be set before the calls below, since settingChanged returns at once without
    // it.
    detach();
    m_session = &session;
    m_hooks = std::move(hooks);
    m_subscription =
        session.settings.subscribe([this](Setting changed) { settingChanged(static_cast<int>(changed)); });
    // The subscription is for changes; the current values of the three mirrored settings are
    // fetched here once.
    for (Setting setting : {Setting::AutoClose, Setting::UsePassword, Setting::SlideShowNewWindow})
        settingChanged(static_cast<int>(setting));
}

void MainWindow::detach() {
    // The subscription's callback captures this window, so it has to be removed while the session
    // still exists. With m_session null, the handlers that need a session return early.
    if (m_session) m_session->settings.unsubscribe(m_subscription);
    m_session = nullptr;
    m_subscription = 0;
}

// Each callback captures this window, so the window must outlive whoever holds the returned hooks.
// m_session and m_hooks are looked up when a callback runs, not when it is made.
SessionHooks MainWindow::sessionHooks() {
    SessionHooks hooks;
    // Goes through closeEvent, where a started session can still refuse the close.
    hooks.closeMainWindow = [this] { close(); };
    hooks.bringToFront = [this] {
        raise();
        activateWindow();
    };
    hooks.enableImportButton = [this] { m_import->setEnabled(true); };
    // The box is unticked here even without a session; with one, the setting is changed as well.
    hooks.clearAutoClose = [this] {
        m_autocloseCheckBox->setChecked(false);
        if (m_session) m_session->settings.setBool(Setting::AutoClose, false);
    };
    hooks.later = [this] { return m_laterCheckBox->isChecked(); };
    // "enter address" in a message that found no address: the message closes, then the field opens.
    hooks.enterAddress = [this] {
        // During an import the address field cannot open, as ImportAddressClick returns while
        // m_importRunning is set; the wish is noted and ImportClick honours it at its end.
        // Otherwise the zero timer lets the rejected message unwind before the field appears.
        if (auto* message = qobject_cast<QDialog*>(QApplication::activeModalWidget())) message->reject();
        if (m_importRunning)
            m_addressWanted = true;
        else
            QTimer::singleShot(0, this, [this] { ImportAddressClick(); });
    };
    // The report after a batch opens as the settings say, whatever the menu showed last.
    hooks.showReport = [this] { runReport(true, true, false); };
    hooks.windowsEnabled = [this] { return isEnabled(); };
    hooks.setWindowsEnabled = [this](bool enabled) {
        // Disabling the main window disables its child widgets too; the configuration window is a
        // separate one and needs its own call.
        setEnabled(enabled);
        if (m_hooks.configurationWindow) m_hooks.configurationWindow->setEnabled(enabled);
    };
    return hooks;
}

// The boxes and menu items that mirror a setting follow it, whoever changed it.
void MainWindow::settingChanged(int changed) {
    if (!m_session) return;
    const ConfigSettings& settings = m_session->settings;
    switch (static_cast<Setting>(changed)) {
        case Setting::AutoClose:
            m_autocloseCheckBox->setChecked(settings.boolean(Setting::AutoClose));
            break;
        case Setting::UsePassword:
            m_usepassword->setChecked(settings.boolean(Setting::UsePassword));
            break;
        case Setting::SlideShowNewWindow:
            // The tag is the inverse of the setting: a new window wanted gives 0 and an unticked
            // item, not wanted gives 1 and a ticked one.
            m_useExistingWindowTag = settings.boolean(Setting::SlideShowNewWindow) ? 0 : 1;
            m_useexistingwindow1->setChecked(m_useExistingWindowTag == 1);
            break;
        default:
            break;
    }
}

// ---- The engine's reports ----

ConnectionPanel* MainWindow::panel(int slot) const {
    // Gives null for an unknown slot and also for a panel already destroyed, since the map holds
    // QPointers. Reports for a slot without a panel are therefore dropped quietly.
    const auto found = m_panels.find(slot);
    return found == m_panels.end() ? nullptr : found->second.data();
}

void MainWindow::slotAppeared(int slot, const std::string& label, bool ftp) {
    // A slot has at most one panel; one left from an earlier transfer goes first.
    slotRemoved(slot);
    auto* panel = new ConnectionPanel(slot, ftp, m_loadPanel);
    panel->setLabel(label);
    panel->onRetry = [this, slot, ftp] {
        // Checked at the click, as the panel can still be on screen after the session was
        // detached. The ftp flag was fixed when the panel was made and picks the matching engine
        // call.
        if (!m_session || !m_session->started()) return;
        DownloadEngine& engine = m_session->engine();
        guarded([&] { ftp ? engine.FTPretrydownload(slot) : engine.retrydownload(slot); });
    };
    panel->onCancel = [this, slot, ftp] {
        if (!m_session || !m_session->started()) return;
        DownloadEngine& engine = m_session->engine();
        guarded([&] { ftp ? engine.FTPcanceldownload(slot) : engine.canceldownload(slot); });
    };
    // Panels stand in the order of their slots.
    int index = 0;
    // Counts the live panels with a lower slot number: with slots 1 and 4 shown, slot 3 gets index
    // 1 and lands between them. Null pointers are skipped because a destroyed widget has left the
    // layout too.
    for (const auto& [number, shown] : m_panels)
        if (number < slot && shown) ++index;
    m_loadLayout->insertWidget(index, panel);
    m_panels[slot] = panel;
    panel->show();
}

void MainWindow::slotLabel(int slot, const std::string& label) {
    if (ConnectionPanel* shown = panel(slot)) shown->setLabel(label);
}

void MainWindow::slotProgress(int slot, int percent) {
    if (ConnectionPanel* shown = panel(slot)) {
        // The value is only noted; refreshPanels shows it. A running timer is left alone, because
        // restarting it at each report could postpone the refresh for as long as reports keep
        // coming. Twenty reports within 100 ms thus lead to one refresh.
        shown->noteProgress(percent);
        if (!m_refreshTimer.isActive()) m_refreshTimer.start(RefreshMs);
    }
}

void MainWindow::slotCountText(int slot, const std::string& text) {
    if (ConnectionPanel* shown = panel(slot)) {
        // Shares the timer with slotProgress, so one refresh shows both the percentage and the
        // text.
        shown->noteCountText(text);
        if (!m_refreshTimer.isActive()) m_refreshTimer.start(RefreshMs);
    }
}

// Shown once the engine's work of the moment has ended, never from inside it.
void MainWindow::runNote(const std::string& text) {
    QTimer::singleShot(0, this, [this, text] {
        if (m_session && m_session->started())
            m_session->imports().dialogs.ShowMessageDialog(text, MessageKind::Information, m_language, mbOK);
    });
}

void MainWindow::slotReason(int slot, const std::string& text) {
    if (ConnectionPanel* shown = panel(slot)) shown->setReason(text);
}

void MainWindow::transferFinished(const std::string& address, const std::string&, TransferResult result,
                                  const TransferReason& reason) {
    if (reason.text.empty() || result == TransferResult::Retried) return;
    keepRecent(displayURL(address) + ": " + reason.text);
}

void MainWindow::transferNote(const std::string& localPath, const std::string& text) {
    keepRecent(localPath + ": " + text);
}

void MainWindow::keepRecent(const std::string& line) {
    constexpr std::size_t Kept = 10;
    m_recentFailures.insert(m_recentFailures.begin(), line);
    if (m_recentFailures.size() > Kept) m_recentFailures.resize(Kept);
    std::string tip;
    for (const std::string& line : m_recentFailures) tip += (tip.empty() ? "" : "\n") + line;
    setToolTip(QString::fromStdString(tip));
}

void MainWindow::slotColour(int slot, PanelColour colour) {
    // Colour, label and button states go to the panel at once, without waiting for the refresh
    // timer.
    if (ConnectionPanel* shown = panel(slot)) shown->setColour(colour);
}

void MainWindow::slotButtonsEnabled(int slot, bool retry, bool cancel) {
    if (ConnectionPanel* shown = panel(slot)) shown->setButtonsEnabled(retry, cancel);
}

// The panel may be the one whose button is being clicked: it goes once the click is over.
void MainWindow::slotRemoved(int slot) {
    const auto found = m_panels.find(slot);
    if (found == m_panels.end()) return;
    if (ConnectionPanel* shown = found->second) {
        // deleteLater takes effect only back in the event loop, so the panel is taken out of the
        // layout and hidden now; otherwise it would keep its place beside a successor.
        m_loadLayout->removeWidget(shown);
        shown->hide();
        shown->deleteLater();
    }
    // From here on panel(slot) gives null, even though the widget may still exist for a moment.
    m_panels.erase(found);
}

void MainWindow::refreshPanels() {
    for (const auto& [slot, shown] : m_panels)
        if (shown) shown->applyNoted();
}

void MainWindow::layoutChanged(int panelCount) {
    // The count comes from the engine's report, not from the size of m_panels.
    updateform(panelCount);
}

QRect MainWindow::screenGeometry() const {
    // Falls back to the primary screen, and to 800 x 600 when there is none, so the layout
    // arithmetic always has a size to work with.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->geometry() : QRect(0, 0, 800, 600);
}

void MainWindow::updateform(int panelCount) {
    // isHidden, not isVisible: before the window is first shown isVisible is false for each child,
    // while isHidden is true only for a bar that was hidden on purpose or never shown while
    // parentless.
    const int height = formHeight(panelCount, !m_buttonsPanel->isHidden());
    const QRect screenArea = screenGeometry();
    // With rows of 32 pixels, three panels need 96.
    m_loadPanel->setFixedHeight(panelCount * PanelRowHeight);
    // The content keeps its full height; if the window ends up lower than that, the scroll area
    // scrolls instead of squeezing the panels.
    m_scrollArea->widget()->setMinimumHeight(height);
    // A window that grows keeps its lower edge on the screen.
    if (panelCount > m_lastPanelCount) {
        // Runs only when the count rises, for example from 2 to 3; when panels go, the window
        // keeps its top edge.
        const int top = topAfterGrowth(y(), height, screenArea.height());
        if (top != y()) move(x(), top);
    }
    // Stored after the comparison above, which needs the count of the previous call.
    m_lastPanelCount = panelCount;
    resize(width(), clientHeightFor(height, screenArea.height()));
    // Once no connection is active, a minimised window comes back to show that the work is done;
    // with autoclose on it stays minimised.
    if (m_session && m_session->started() && m_session->engine().ActiveConnections() < 1 &&
        !m_session->settings.boolean(Setting::AutoClose) && isMinimized())
        showNormal();
}

void MainWindow::titleChanged(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
    m_applicationTitle = windowTitle();
}

void MainWindow::busyChanged(bool busy) {
    m_animatedSymbol1->setActive(busy);
}

// ---- Import, connections, autoclose ----

void MainWindow::ImportClick() {
    if (!m_session || !m_session->started()) return;
    QCoreApplication::processEvents();
    // Keeps a second click from starting another import while this one is asking its questions.
    m_import->setEnabled(false);
    m_importRunning = true;
    m_addressWanted = false;
    guarded([&] { getallClick(m_session->imports()); });
    // Cleared before the address field is opened, since ImportAddressClick returns at once while
    // it is set. The exchange below also resets the wish, so the field opens once per request.
    m_importRunning = false;
    m_import->setEnabled(true);
    // "enter address" in a message of the import: the field, now that the import has ended.
    if (std::exchange(m_addressWanted, false)) ImportAddressClick();
}

void MainWindow::ImportAddressClick() {
    if (!m_session || !m_session->started() || m_importRunning) return;
    AddressDialog field(this);
    field.LanguageCaptions(m_language);
    const auto typed = field.askAddress();
    if (!typed || !m_session || !m_session->started()) return;
    // The typed address is read as a dropped text would be: the same "later", login and naming
    // rules. Without a typed title the import is named after the page's server and path, which
    // reads better as a directory and a report entry than the whole address.
    DropOffer offer;
    offer.formats["text/plain"] = typed->address;
    auto link = readDroppedLink(offer);
    if (!link) return;
    link->title = !typed->title.empty() ? typed->title : readableTitle(link->address);
    m_import->setEnabled(false);
    ImportContext& imports = m_session->imports();
    imports.importFinished = false;
    guarded([&] { newdragdropdivideClick(imports, link->address, link->title, true, link->shortcutPath); });
    m_import->setEnabled(true);
}

bool MainWindow::DropURLTarget1Drop(const DropOffer& offer) {
    raise();
    activateWindow();
    const auto link = readDroppedLink(offer);
    // On false dropOnImport ignores the drop, so the source learns that nothing was taken.
    if (!link || trim(link->address).empty() || !m_session || !m_session->started()) return false;
    // Disabled now and not in the timer's callback, so no click can start an import between the
    // drop and its delayed run.
    m_import->setEnabled(false);
    // The import runs after the drop has completed, so the program that offered the link is
    // not kept waiting by the questions of the import.
    QTimer::singleShot(0, this, [this, dropped = *link] {
        // The session may have gone since the drop, hence the second check. The button is enabled
        // again outside this block, so it comes back in that case too.
        if (m_session && m_session->started()) {
            ImportContext& imports = m_session->imports();
            imports.importFinished = false;
            guarded([&] {
                newdragdropdivideClick(imports, dropped.address, dropped.title, true, dropped.shortcutPath);
            });
        }
        m_import->setEnabled(true);
    });
    return true;
}

void MainWindow::addConnectionClick() {
    if (!m_session) return;
    ConfigSettings& settings = m_session->settings;
    const int connections = settings.integer(Setting::Connections);
    // At SlotCount the click does nothing: there is no further slot for another connection to use.
    if (connections < DownloadEngine::SlotCount) settings.setInteger(Setting::Connections, connections + 1);
}

void MainWindow::removeConnectionClick() {
    if (!m_session) return;
    ConfigSettings& settings = m_session->settings;
    settings.setInteger(Setting::Connections, settings.integer(Setting::Connections) - 1);  // held at 1
}

void MainWindow::AutocloseCheckBoxClick(bool checked) {
    // Writes the setting only; settingChanged brings the box in line through the subscription.
    if (m_session) m_session->settings.setBool(Setting::AutoClose, checked);
}

// ---- Mouse, keys and drops on the buttons ----

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_import) {
        // Drag and drop events are tried first, then mouse and keys. True keeps the event from the
        // button; false lets the button handle it as usual.
        if (dropOnImport(event)) return true;
        return importKeyOrMouse(event);
    }
    if (watched == m_showPopup2) {
        if (dragOverOptions(event)) return true;
        return optionsKeyOrMouse(event);
    }
    if (watched == m_image1 && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

bool isMenuKey(const QKeyEvent* key) {
    // The letter is compared by the text it produces, so "m" works with and without Shift.
    return key->key() == Qt::Key_Menu || key->text() == "m" || key->text() == "M";
}

}  // namespace

// The Import menu opens on a right click, on a click with Shift, on the menu key and on "m".
bool MainWindow::importKeyOrMouse(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton ||
            (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier))) {
            // Consuming the press keeps the button from going down, so a click with Shift opens
            // the menu without also running ImportClick.
            ImportMenuShow();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && isMenuKey(static_cast<QKeyEvent*>(event))) {
        ImportMenuShow();
        return true;
    }
    return false;
}

// Options opens its menu on the mouse going down; while the file manager is open, only a
// click does something (it offers to close the file manager).
bool MainWindow::optionsKeyOrMouse(QEvent* event) {
    // The consumed press never becomes a click, so the menu is not opened a second time through
    // OptionsButtonClick. In file manager mode the press passes through, and the resulting click
    // calls that method.
    if (event->type() == QEvent::MouseButtonPress && !m_fileManagerMode) {
        Popup2show(static_cast<QMouseEvent*>(event)->modifiers());
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other keys go to the button; Space, for instance, clicks it and arrives in
        // OptionsButtonClick.
        if (!isMenuKey(key)) return false;
        if (m_fileManagerMode)
            OptionsButtonClick();
        else
            Popup2show(key->modifiers());
        return true;
    }
    return false;
}

void MainWindow::OptionsButtonClick() {
    // popup() expects screen coordinates, hence the mapping of a point just inside the button.
    if (m_fileManagerMode)
        m_closeFileManagerPopup->popup(m_showPopup2->mapToGlobal(QPoint(20, 4)));
    else
        Popup2show(QApplication::keyboardModifiers());
}

// The Import button takes links: a drag is welcome when it offers something a link can be read from.
bool MainWindow::dropOnImport(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so the one cast fits both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // The data is read once, when the drag comes in.
            if (event->type() == QEvent::DragEnter) {
                raise();
                activateWindow();
                // Remembered for the moves that follow, which come in large numbers and would
                // otherwise each read the data again.
                m_importDragAccepted = drag->mimeData() && acceptsDrop(dropOfferOf(*drag->mimeData()));
            }
            if (m_importDragAccepted)
                acceptAsLink(drag);
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The drop reads the data afresh, because the verdict stored on entry says only that
            // the offer looked usable.
            if (drop->mimeData() && DropURLTarget1Drop(dropOfferOf(*drop->mimeData())))
                acceptAsLink(drop);
            else
                drop->ignore();
            return true;
        }
        case QEvent::DragLeave:
            return true;
        default:
            return false;
    }
}

// Anything dragged over Options opens or closes the file manager, once per entry.
bool MainWindow::dragOverOptions(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // The first entry clears the flag and toggles the file manager; a further entry before
            // a leave or a drop does nothing. Either of those sets the flag again, so the next
            // drag can toggle it back.
            if (m_dropDummyArmed) {
                m_dropDummyArmed = false;
                FileManagement1Click();
            }
            acceptAsLink(drag);  // so that leaving the button is reported
            return true;
        }
        case QEvent::DragMove:
            static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::DragLeave:
            m_dropDummyArmed = true;
            return true;
        case QEvent::Drop:
            m_dropDummyArmed = true;
            // The drag itself is the command: whatever is let go here is not taken.
            static_cast<QDropEvent*>(event)->ignore();
            return true;
        default:
            return false;
    }
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // Right presses that the child widgets do not handle, such as one on the logo, propagate up to
    // here and open the help for context 3.
    if (event->button() == Qt::RightButton) {
        showHelp(3);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// ---- The end ----

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_session && m_session->started()) {
        if (m_hooks.saveChangedSettings && !m_hooks.saveChangedSettings()) {
            event->ignore();
            return;
        }
        if (!m_session->FormCloseQuery()) {
            event->ignore();
            return;
        }
        m_import->setAcceptDrops(false);
        m_showPopup2->setAcceptDrops(false);
        if (m_hooks.fileManager && m_hooks.fileManager->isVisible())
            guarded([&] { m_hooks.fileManager->close(); });
        m_session->FormClose();
    }
    event->accept();
    if (onClosed) onClosed();
}

}  // namespace pagoro
