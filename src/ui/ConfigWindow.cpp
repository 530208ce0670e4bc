/*
 * Binds the controls of the settings window to the session's settings and file types in both
 * directions. Tables pair a control with its setting: bindControls reads them to store what the
 * user changes, and refresh reads them to show what the model reports through the subscription.
 * Signals are blocked while the model is being shown, so a shown value is not stored again. File
 * types run through their own change listener, and the five report colours share three number
 * fields through the selected colour. The constructor has to build the controls before it binds,
 * captions and fills them, and the destructor takes both listeners out again.
 */
#include "ui/ConfigWindow.h"

#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <array>

#include "app/Session.h"
#include "config/Colours.h"
#include "ui/ConfigWindowControls.h"
#include "ui/ConfigWindowTexts.h"
#include "ui/FileTypeDialog.h"

namespace pagoro {
namespace {

using S = Setting;
using C = ConfigWindowControls;

// Which check box holds which setting; an inverted box shows the opposite of the stored value.
struct CheckRow {
    // A pointer to member, so the table can be a compile-time constant that names a control before
    // any window exists; it is resolved with ui.*row.box on the window's own controls.
    QCheckBox* C::*box;
    Setting setting;
    // Applied with != in both directions. With true, ticking the box stores true != true, which is
    // false, and a stored false shows as false != true, a ticked box.
    bool inverted;
};
// bindControls and refresh both walk this table, so a single row wires a box for storing and for
// showing. A box without a row needs its own code in both places, as SaveSpecialProxyCheckBox has.
constexpr std::array CheckRows{
    CheckRow{&C::FromBrowserCheckbox, S::BrowserImport, false},
    CheckRow{&C::ShowDirCheckBox, S::ShowDir, false},
    CheckRow{&C::ThumbsCheckbox, S::LoadThumbs, false},
    CheckRow{&C::OnlyServerCheckBox, S::SameServer, false},
    CheckRow{&C::RequisitesAnyServerCheckBox, S::RequisitesAnyServer, false},
    CheckRow{&C::RenderInBrowserCheckBox, S::RenderInBrowser, false},
    CheckRow{&C::ObeyRobotsCheckBox, S::ObeyRobots, false},
    CheckRow{&C::WholeSiteCheckBox, S::WholeSite, false},
    CheckRow{&C::CompleteCopyCheckBox, S::CompleteCopy, false},
    CheckRow{&C::ConvToHTMLCheckBox, S::CgiToHTML, false},
    CheckRow{&C::usePasswordCheckBox, S::UsePassword, false},
    CheckRow{&C::SaveAbortedsCheckBox, S::SaveAborteds, false},
    CheckRow{&C::RefererCheckBox, S::AdressAsReferer, false},
    CheckRow{&C::ModifiedCheckBox, S::CheckModified, false},
    CheckRow{&C::LittlePicsCheckbox, S::LittleGIFs, true},
    CheckRow{&C::Http10CheckBox, S::Http10, false},
    CheckRow{&C::FtpPassiveCheckBox, S::FtpPassive, false},
    CheckRow{&C::AvoidCGIBINCheckBox, S::AviodCgiBin, false},
    CheckRow{&C::DateDirCheckBox, S::SaveDateDir, false},
    CheckRow{&C::SaveBrokenCheckBox, S::SaveBroken, false},
    CheckRow{&C::OverwriteCheckBox, S::Overwrite, false},
    CheckRow{&C::NonFollowedHTMLCheckBox, S::ZeroLevelHTMLs, false},
    CheckRow{&C::CacheCheckbox, S::Cache, false},
    CheckRow{&C::AutocloseCheckBox, S::AutoClose, false},
    CheckRow{&C::ReportCheckBox, S::ShowReport, false},
    CheckRow{&C::beepCheckbox, S::FinishedBeep, false},
    CheckRow{&C::SavePosCheckBox, S::SavePos, false},
    CheckRow{&C::ProxyCheckBox, S::Proxies, false},
    CheckRow{&C::SlideShowCheckBox, S::SlideShow, false},
    CheckRow{&C::SlideThumbsCheckBox, S::SlideShowThumbs, false},
    CheckRow{&C::ExistingBrowserCheckBox, S::SlideShowNewWindow, true},
};

// Pairs a number field with a setting that is read and written as an integer.
struct SpinRow {
    QSpinBox* C::*spin;
    Setting setting;
};
constexpr std::array SpinRows{
    SpinRow{&C::LevelSpinEdit, S::Level},
    SpinRow{&C::RenderPagesSpinEdit, S::RenderPages},
    SpinRow{&C::RenderWaitSpinEdit, S::RenderWait},
    SpinRow{&C::ConnectionsSpinEdit, S::Connections},
    SpinRow{&C::TryAgainSpinEdit, S::TryAgain},
    SpinRow{&C::MaxFileSizeSpinEdit, S::MaxFileSize},
    SpinRow{&C::FTPtryagainSpinEdit, S::FTPTryAgain},
    SpinRow{&C::FTPRestTimeSpinEdit, S::FTPRestTime},
    SpinRow{&C::ServerConnectionsSpinEdit, S::ServerConnections},
    SpinRow{&C::RequestDelaySpinEdit, S::RequestDelay},
    SpinRow{&C::FontSizeSpinEdit, S::ReportFontSize},
    SpinRow{&C::SlideShowSpinEdit, S::SlideShowInterval},
    SpinRow{&C::ArchiveCopySpinEdit, S::ArchiveCopy},
    SpinRow{&C::ArchiveMaxSizeSpinEdit, S::ArchiveMaxSize},
};

// Pairs a text field with a setting that is read and written as text; the proxy ports are among
// them and are passed on as typed.
struct EditRow {
    QLineEdit* C::*edit;
    Setting setting;
};
constexpr std::array EditRows{
    EditRow{&C::BrowserEdit, S::Browser},     EditRow{&C::verzeichnisedit, S::Dir},
    EditRow{&C::HTTPProxyEdit, S::HTTPProxy}, EditRow{&C::HTTPProxyPortEdit, S::HTTPProxyPort},
    EditRow{&C::FTPProxyEdit, S::FTPProxy},   EditRow{&C::FTPProxyPortEdit, S::FTPProxyPort},
    EditRow{&C::GroupEdit, S::Group},         EditRow{&C::BrowserDebugEdit, S::BrowserDebugAddress},
    EditRow{&C::CACertificatesEdit, S::CACertificates},
    EditRow{&C::UserAgentEdit, S::UserAgent},
    EditRow{&C::CookieFileEdit, S::CookieFile},
    EditRow{&C::IncludeAddressesEdit, S::IncludeAddresses},
    EditRow{&C::ExcludeAddressesEdit, S::ExcludeAddresses},
};

// Radio groups whose item index is the setting.
struct ChoiceRow {
    // The group's button ids are stored as they are, so renumbering the buttons would change the
    // meaning of values already saved.
    QButtonGroup* C::*items;
    Setting setting;
};
constexpr std::array ChoiceRows{
    ChoiceRow{&C::browserItems, S::LoadFromNet},
    ChoiceRow{&C::frameItems, S::ReportFrame},
};

// The colour each selector edits, in selector order.
constexpr std::array ColourSettings{S::ColBack, S::ColLink, S::ColALink, S::ColVLink, S::ColText};

// The selector's number is the index into ColourSettings, so the array and the enum must keep the
// same order: VisitedLink is 3 and finds ColVLink.
Setting colourSetting(ColourSelector selector) {
    return ColourSettings[static_cast<std::size_t>(selector)];
}

// Tells refresh whether a changed setting calls for repainting the colour preview.
bool isColour(Setting setting) {
    for (Setting colour : ColourSettings)
        if (colour == setting) return true;
    return false;
}

// The length is passed along because a string_view need not end in a zero character.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString caption(const BilingualText& text, char language) {
    return QString::fromStdString(pick(text, language));
}

// Changes a single role in a copy of the widget's palette, so its other colours stay. Despite the
// name it also sets backgrounds, when the role is Window.
void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void setBold(QWidget* widget, bool bold) {
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

}  // namespace

// The order of the steps matters: controls first, then the help menu whose action the captions
// need, then the bindings, the listeners, the captions and values, and the measuring last, when
// the texts that decide the size are in place.
ConfigWindow::ConfigWindow(Session& session, Dialogs& dialogs, HelpPages& help, LanguageRegistry& languages,
               ConfigWindowHooks hooks, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_session(session),
      m_dialogs(dialogs),
      m_help(help),
      m_languages(languages),
      m_hooks(std::move(hooks)),
      m_ui(std::make_unique<ConfigWindowControls>()) {
    setObjectName(QStringLiteral("ConfigWindow"));
    setProperty("helpContext", helpcontext::ConfigWindow);
    // Closing the window only hides it; the run ends with the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Everything below reaches the controls through the pointers in m_ui, so this has to come
    // before the first use of them.
    buildConfigWindowControls(*this, *m_ui);
    m_ui->VersionLabel->setText(QStringLiteral("Pagoro " PAGORO_VERSION));

    // The single action starts without a text; LanguageCaptions fills it in through
    // actions().front(), so it must exist before the first captions are set. It reads
    // m_helpMenuContext only when chosen.
    m_helpMenu = new QMenu(this);
    m_helpMenu->addAction(QString(), this, [this] { m_help.showHelp(m_helpMenuContext, m_language); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 asks for the help of the page in front, wherever the focus is, while a right click asks
    // for that of the widget clicked.
    connect(f1, &QShortcut::activated, this,
            [this] { m_help.showHelp(helpContextOf(m_ui->PageControl2->currentWidget()), m_language); });

    // Binding before the controls are filled is harmless to the stored values, because refresh
    // blocks the signals that setting a value would send.
    bindControls();
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    // The file type dialog offers its own help context on a right click.
    m_typeForm = new FileTypeDialog(m_session.fileTypes, m_session.store, m_dialogs, this);
    // The dialog is created after the loop that installs the event filter, so its widgets are not
    // watched here; it reaches the shared help menu through this callback instead.
    m_typeForm->popUpHelp = [this](int context, const QPoint& position) { popUpHelp(context, position); };

    // Runs on each change of the model, including those this window makes itself. A new language
    // goes out to the registered windows first, then the controls of the changed setting are
    // brought up to date.
    m_subscription = m_session.settings.subscribe([this](Setting changed) {
        if (changed == S::Language) m_languages.switchTo(m_session.settings.languageFlag());
        refresh(changed);
    });
    // The file types hold a single listener, so the one already there is kept and called first.
    // Listeners chained like this have to be removed in the reverse order of their adding, since
    // the destructor puts the kept one back.
    m_previousTypesListener = m_session.fileTypes.onChanged;
    m_session.fileTypes.onChanged = [this] {
        if (m_previousTypesListener) m_previousTypesListener();
        refreshTypes();
    };

    m_languages.add(this);
    m_languages.add(m_typeForm);
    // The switch in the subscription answers only later changes of the language, so the first
    // captions are set here directly, for the dialog and for this window.
    m_typeForm->LanguageCaptions(m_session.settings.languageFlag());
    LanguageCaptions(m_session.settings.languageFlag());
    refreshAll();
    refreshTypes();
    // Polished and laid out now, so the size known before the window is first shown (to place it)
    // is the size it shows with.
    ensurePolished();
    layout()->activate();
    // The hint may enlarge the window but not bring it below 313 by 278: a hint of 290 by 300
    // gives 313 by 300.
    resize(sizeHint().expandedTo(QSize(313, 278)));
    // Taken after the resize, because fitPageTabs uses it as the lower limit for every later
    // language. The earlier call from LanguageCaptions still ran with 0, hence the second fitting
    // below.
    m_baseWidth = width();
    fitPageTabs();
}

// Called after the captions change and when the window is shown. It alters the width only and
// leaves the height as it is.
void ConfigWindow::fitPageTabs() {
    // Wide enough to show every page's tab and every page's captions. A window the user has not
    // widened follows the captions of the new language, narrower too; one the user widened stays
    // as wide. The layouts of hidden pages keep the sizes of their last captions until asked anew.
    for (QLayout* inner : findChildren<QLayout*>()) inner->invalidate();
    layout()->activate();
    const QMargins outer = layout()->contentsMargins();
    // The tab bar's hint covers the tabs alone, so the layout's left and right margins and 8
    // pixels more are added; margins of 9 each give 26.
    const int margins = outer.left() + outer.right() + 8;
    // With a base of 313, tabs of 380 and margins of 26, 406 is wanted and a window of 313 grows
    // to it. If the next language wants 350, the 406 counts as the window's own width and shrinks
    // to 350; a window dragged to 500 stays at 500.
    const int wanted = std::max({m_baseWidth, m_ui->PageControl2->tabBar()->sizeHint().width() + margins,
                                 minimumSizeHint().width()});
    // Any width up to the widest this window took for captions is its own; a wider one the user's.
    if (width() < wanted || width() <= m_ownWidth) resize(wanted, height());
    // Grows but does not shrink, so a window narrowed for a short language is still recognised as
    // not widened by the user.
    m_ownWidth = std::max(m_ownWidth, wanted);
}

// A window hidden while its captions changed learns their sizes only as it is shown again.
void ConfigWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitPageTabs();
}

// Both callbacks hold this window's pointer, while the session lives on; left in place, the next
// change of a setting or file type would call into a destroyed window.
ConfigWindow::~ConfigWindow() {
    m_session.settings.unsubscribe(m_subscription);
    m_session.fileTypes.onChanged = m_previousTypesListener;
}

// The export button depends on whether its hook is set, so enabling is worked out anew. The click
// handlers read m_hooks when they run and need no new connection.
void ConfigWindow::setHooks(ConfigWindowHooks hooks) {
    m_hooks = std::move(hooks);
    applyEnabling();
}

// Connects the direction from control to model; refresh is the other one. The handlers copy their
// table row but refer to the session's settings, which therefore must outlive the window.
void ConfigWindow::bindControls() {
    ConfigWindowControls& ui = *m_ui;
    ConfigSettings& settings = m_session.settings;

    // toggled also fires when code changes the box, not just on a click, which is why refresh
    // needs its signal blockers.
    for (const CheckRow& row : CheckRows)
        connect(ui.*row.box, &QCheckBox::toggled, this,
                [&settings, row](bool checked) { settings.setBool(row.setting, checked != row.inverted); });
    for (const SpinRow& row : SpinRows)
        connect(ui.*row.spin, &QSpinBox::valueChanged, this,
                [&settings, row](int value) { settings.setInteger(row.setting, value); });
    // textEdited fires for the user's typing but not for setText, so refresh can put a text in
    // without a blocker.
    for (const EditRow& row : EditRows)
        connect(ui.*row.edit, &QLineEdit::textEdited, this,
                [&settings, row](const QString& text) { settings.setText(row.setting, text.toStdString()); });
    for (const ChoiceRow& row : ChoiceRows)
        connect(ui.*row.items, &QButtonGroup::idClicked, this,
                [&settings, row](int item) { settings.setInteger(row.setting, item); });
    // The language has no row in ChoiceRows because the model reports it as a letter, which
    // refresh compares with 'g', and not as the index of an item.
    connect(ui.languageItems, &QButtonGroup::idClicked, this, [this](int item) { LanguageGroupClick(item); });

    // Enter in these fields moves on instead of being typed.
    for (QLineEdit* field :
         {ui.verzeichnisedit, ui.BrowserEdit, ui.BrowserDebugEdit, ui.GroupEdit, ui.CACertificatesEdit,
          ui.UserAgentEdit, ui.IncludeAddressesEdit, ui.ExcludeAddressesEdit, ui.CookieFileEdit})
        connect(field, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // Each keystroke already reaches the directory setting through EditRows. This handler waits
    // until the entry is finished, by Enter or by leaving the field, so it does not act on a
    // half-typed path.
    connect(ui.verzeichnisedit, &QLineEdit::editingFinished, this, [this] { verzeichniseditExit(); });
    connect(ui.BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(ui.GetBrowserButton, &QPushButton::clicked, this, [this] { GetBrowserButtonClick(); });
    connect(ui.SaveCfg, &QPushButton::clicked, this, [this] { SaveCfgClick(); });
    connect(ui.LoadMainProxiesButton, &QPushButton::clicked, this, [this] { LoadMainProxiesButtonClick(); });
    connect(ui.LogCompButton, &QPushButton::clicked, this, [this] { LogCompButtonClick(); });
    connect(ui.ExportButton, &QPushButton::clicked, this, [this] {
        if (m_hooks.showExport) m_hooks.showExport();
    });
    connect(ui.SaveSpecialProxyCheckBox, &QCheckBox::toggled, this, [&settings](bool checked) {
        // The state is stored as a whole, so the current one is fetched and only the check mark
        // replaced; the two enabled flags keep their values.
        ProxyStoreState state = settings.proxyStore();
        state.saveSpecialChecked = checked;
        settings.setProxyStore(state);
    });

    for (QSpinBox* component : {ui.RSpinEdit, ui.GSpinEdit, ui.BSpinEdit})
        connect(component, &QSpinBox::valueChanged, this, [this, &settings] {
            // One setting holds all three parts, so a change in one field reads the other two as
            // well and writes the complete colour to the setting of the selected element.
            const RgbColour colour{m_ui->RSpinEdit->value(), m_ui->GSpinEdit->value(),
                                   m_ui->BSpinEdit->value()};
            settings.setText(colourSetting(m_colourSelector), colourToHex(colour));
        });

    FileTypes& types = m_session.fileTypes;
    connect(ui.CheckListBox1, &QListWidget::itemChanged, this, [this, &types](QListWidgetItem* item) {
        // The row doubles as the index into the file types, which refreshTypes keeps in step. It
        // is -1 for an item that is not in the list.
        const int row = m_ui->CheckListBox1->row(item);
        const bool checked = item->checkState() == Qt::Checked;
        // itemChanged reports any change of an item, its text included, so only a mark that
        // differs from the model is passed on as a click.
        if (row >= 0 && types.isChecked(row) != checked)
            types.CheckListBox1ClickCheck(row, checked, m_dialogs, m_language);
    });
    // The row is -1 when no item is current, and select receives that as well.
    connect(ui.CheckListBox1, &QListWidget::currentRowChanged, this,
            [&types](int row) { types.select(row); });
    const auto showProperties = [this] { m_typeForm->typePropertiesClick(); };
    connect(ui.CheckListBox1, &QListWidget::itemDoubleClicked, this, showProperties);
    connect(ui.typeProperties, &QPushButton::clicked, this, showProperties);
    connect(ui.addType, &QPushButton::clicked, this, [this] { m_typeForm->addTypeClick(); });
    connect(ui.deleteType, &QPushButton::clicked, this,
            [this, &types] { types.deleteTypeClick(m_dialogs, m_language); });
}

// Brings the controls of one setting in line with the model. A setting without a control passes
// through the tables without effect, and the dependent parts at the end are updated where they are
// concerned.
void ConfigWindow::refresh(Setting setting) {
    ConfigWindowControls& ui = *m_ui;
    const ConfigSettings& settings = m_session.settings;
    for (const CheckRow& row : CheckRows) {
        if (row.setting != setting) continue;
        // Without the blocker, showing the value would fire toggled and store the setting again
        // from inside its own change notice.
        const QSignalBlocker block(ui.*row.box);
        (ui.*row.box)->setChecked(settings.boolean(setting) != row.inverted);
    }
    for (const SpinRow& row : SpinRows) {
        if (row.setting != setting) continue;
        // A spin box limits values to its range. With an upper limit of 99, a stored 150 would
        // show as 99, and the blocker keeps that 99 from replacing the 150 in the model.
        const QSignalBlocker block(ui.*row.spin);
        (ui.*row.spin)->setValue(settings.integer(setting));
    }
    for (const EditRow& row : EditRows) {
        if (row.setting != setting) continue;
        // Only a different text is put in, so typing is never disturbed by its own echo.
        const QString text = qt(settings.text(setting));
        // setText moves the cursor to the end, so a user typing in the middle of a text would be
        // thrown out of place after each character.
        if ((ui.*row.edit)->text() != text) (ui.*row.edit)->setText(text);
    }
    for (const ChoiceRow& row : ChoiceRows) {
        if (row.setting != setting) continue;
        // A stored number that belongs to no button yields null, and the group then keeps the
        // choice it shows.
        if (QAbstractButton* item = (ui.*row.items)->button(settings.integer(setting))) {
            const QSignalBlocker block(ui.*row.items);
            item->setChecked(true);
        }
    }
    // Any language flag other than 'g' shows as English.
    if (setting == S::Language) {
        const QSignalBlocker block(ui.languageItems);
        (settings.languageFlag() == 'g' ? ui.germanItem : ui.englishItem)->setChecked(true);
    }
    // The proxy store's controls are not in the tables; they are read again along with the setting
    // for using proxies.
    if (setting == S::Proxies) refreshProxyStore();
    if (isColour(setting)) refreshColours();
    // Done for every setting, as it only reads the model and gives the same result when repeated.
    applyEnabling();
}

void ConfigWindow::refreshAll() {
    for (const auto& row : allSettings()) refresh(row.id);
}

// Derives which controls can be used from the model and the hooks, not from the check boxes, so it
// is right whichever side the change came from.
void ConfigWindow::applyEnabling() {
    ConfigWindowControls& ui = *m_ui;
    const ConfigSettings& settings = m_session.settings;
    ui.browserGroup->setEnabled(settings.boolean(S::BrowserImport));
    const bool slideShow = settings.boolean(S::SlideShow);
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui.Label21, ui.SlideShowSpinEdit, ui.SlideThumbsCheckBox})
        control->setEnabled(slideShow);
    const bool proxies = settings.boolean(S::Proxies);
    for (QWidget* field : {ui.HTTPProxyEdit, ui.FTPProxyEdit, ui.HTTPProxyPortEdit, ui.FTPProxyPortEdit})
        field->setEnabled(proxies);
    ui.ExportButton->setEnabled(static_cast<bool>(m_hooks.showExport));
}

void ConfigWindow::refreshProxyStore() {
    const ProxyStoreState& state = m_session.settings.proxyStore();
    // Keeps setChecked from firing the toggled handler, which would write the state just read back
    // into the store.
    const QSignalBlocker block(m_ui->SaveSpecialProxyCheckBox);
    m_ui->SaveSpecialProxyCheckBox->setChecked(state.saveSpecialChecked);
    m_ui->SaveSpecialProxyCheckBox->setEnabled(state.saveSpecialEnabled);
    m_ui->LoadMainProxiesButton->setEnabled(state.loadMainEnabled);
}

// Shows the file types in the list, row for row at the same index, together with the selection and
// its patterns. It runs on every change the file types report, even one that started with a click
// in this list.
void ConfigWindow::refreshTypes() {
    const FileTypes& types = m_session.fileTypes;
    QListWidget* list = m_ui->CheckListBox1;
    // Clearing, retitling and checking items would otherwise fire itemChanged and
    // currentRowChanged and alter the very types being shown.
    const QSignalBlocker block(list);
    // The items are only rebuilt when entries came or went: a check mark changes in place, so the
    // item whose change is being handled stays alive.
    if (list->count() != static_cast<int>(types.count())) {
        list->clear();
        for (std::size_t i = 0; i < types.count(); ++i) {
            // Giving the list as parent appends the item and makes the list its owner, so clear()
            // deletes it.
            auto* item = new QListWidgetItem(list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    // Every row is rewritten even when the number is unchanged, so renamed or exchanged entries
    // show correctly without a rebuild.
    for (std::size_t i = 0; i < types.count(); ++i) {
        QListWidgetItem* item = list->item(static_cast<int>(i));
        item->setText(QString::fromStdString(types.name(i)));
        item->setCheckState(types.isChecked(i) ? Qt::Checked : Qt::Unchecked);
    }
    // Comes after the rebuild, since clear() drops the current row and the index needs its item to
    // exist.
    list->setCurrentRow(types.selected());
    m_ui->Label12->setText(QString::fromStdString(types.SelectedPatterns()));
}

// Repaints the preview from the five stored colours and loads the selected one into the number
// fields. All five are read each time because the background lies behind every sample.
void ConfigWindow::refreshColours() {
    ConfigWindowControls& ui = *m_ui;
    std::array<RgbColour, ColourSettings.size()> colours;
    for (std::size_t i = 0; i < ColourSettings.size(); ++i) {
        // Three steps: the stored text, then the setting's default text, then a default-made
        // colour should the default not parse either.
        const Setting setting = ColourSettings[i];
        // A hand-edited text that is no colour shows the default.
        colours[i] = colourFromHex(m_session.settings.text(setting))
                         .value_or(colourFromHex(specOf(setting).defaultText).value_or(RgbColour{}));
    }
    const auto colourOf = [&](ColourSelector selector) {
        const RgbColour& rgb = colours[static_cast<std::size_t>(selector)];
        return QColor(rgb.red, rgb.green, rgb.blue);
    };
    for (QWidget* panel : std::initializer_list<QWidget*>{ui.ColorPanel, ui.BackLabel, ui.LinkPanel,
                                                          ui.VisitedPanel, ui.ActivePanel, ui.TextPanel})
        setTextColour(panel, QPalette::Window, colourOf(ColourSelector::Background));
    setTextColour(ui.LinkPanel, QPalette::WindowText, colourOf(ColourSelector::Link));
    setTextColour(ui.ActivePanel, QPalette::WindowText, colourOf(ColourSelector::ActiveLink));
    setTextColour(ui.VisitedPanel, QPalette::WindowText, colourOf(ColourSelector::VisitedLink));
    setTextColour(ui.TextPanel, QPalette::WindowText, colourOf(ColourSelector::Text));
    setTextColour(ui.BackLabel, QPalette::WindowText, colourOf(ColourSelector::Text));

    // In the order of ColourSelector, which differs from the list above: the active link comes
    // before the visited one. Selector 3 thus sets VisitedPanel bold.
    const std::array<QWidget*, 5> elements{ui.BackLabel, ui.LinkPanel, ui.ActivePanel, ui.VisitedPanel,
                                           ui.TextPanel};
    for (std::size_t i = 0; i < elements.size(); ++i)
        setBold(elements[i], i == static_cast<std::size_t>(m_colourSelector));

    // The three fields show the selected colour without writing it back half-changed.
    const RgbColour& selected = colours[static_cast<std::size_t>(m_colourSelector)];
    // selectColour has already switched the selector here. Going from 255, 0, 0 to 0, 0, 255, an
    // unblocked change of red alone would store 0, 0, 0 as the newly selected element's colour.
    const QSignalBlocker blockR(ui.RSpinEdit), blockG(ui.GSpinEdit), blockB(ui.BSpinEdit);
    ui.RSpinEdit->setValue(selected.red);
    ui.GSpinEdit->setValue(selected.green);
    ui.BSpinEdit->setValue(selected.blue);
}

// Changes what the number fields edit, not the model. The selector is set first because
// refreshColours reads it for the bold mark and the field values.
void ConfigWindow::selectColour(ColourSelector selector) {
    m_colourSelector = selector;
    refreshColours();
}

void ConfigWindow::LanguageCaptions(char language) {
    namespace t = configtexts;
    // Kept for calls made later, such as the help pages and the questions asked when file types
    // are checked or deleted.
    m_language = language;
    ConfigWindowControls& ui = *m_ui;
    // Labels, check boxes, radio items and buttons each have a setText but share no base class
    // that declares it, hence the generic parameter.
    const auto set = [language](auto* control, const BilingualText& text) {
        control->setText(caption(text, language));
    };

    setWindowTitle(caption(t::WindowCaption, language));
    set(ui.SaveCfg, t::SaveCfg);
    m_helpMenu->actions().front()->setText(caption(t::HelpItem, language));

    // Each page is found by its widget through indexOf, so the tabs can be reordered without
    // touching this list.
    const std::array<std::pair<QWidget*, const BilingualText*>, 8> pages{{{ui.importPage, &t::ImportPage},
                                                                          {ui.downloadPage, &t::DownloadPage},
                                                                          {ui.typesPage, &t::TypesPage},
                                                                          {ui.savePage, &t::SavePage},
                                                                          {ui.finishPage, &t::FinishPage},
                                                                          {ui.miscPage, &t::MiscPage},
                                                                          {ui.proxiesPage, &t::ProxiesPage},
                                                                          {ui.reportPage, &t::ReportPage}}};
    for (const auto& [page, text] : pages)
        ui.PageControl2->setTabText(ui.PageControl2->indexOf(page), caption(*text, language));
    // These three go by position, so the inner tabs must stay in the order common, HTTP, FTP.
    ui.downloadPages->setTabText(0, caption(t::CommonPage, language));
    ui.downloadPages->setTabText(1, caption(t::HttpPage, language));
    ui.downloadPages->setTabText(2, caption(t::FtpPage, language));

    set(ui.FromBrowserCheckbox, t::FromBrowser);
    // Group boxes carry a title instead of a text, so they cannot go through set.
    ui.browserGroup->setTitle(caption(t::GetPage, language));
    set(ui.fromBrowserItem, t::GetPageFromBrowser);
    set(ui.fromNetItem, t::GetPageFromNet);
    set(ui.ShowDirCheckBox, t::ShowDirectory);
    set(ui.browserLabel, t::BrowserLabel);
    set(ui.browserDebugLabel, t::BrowserDebugLabel);
    set(ui.Label20, t::MaxLinkLevel);
    set(ui.renderPagesLabel, t::RenderPages);
    set(ui.renderWaitLabel, t::RenderWait);
    set(ui.RenderInBrowserCheckBox, t::RenderInBrowser);
    set(ui.ThumbsCheckbox, t::LoadThumbnails);
    set(ui.OnlyServerCheckBox, t::OnlyServer);
    set(ui.RequisitesAnyServerCheckBox, t::RequisitesAnyServer);
    set(ui.ObeyRobotsCheckBox, t::ObeyRobots);
    set(ui.WholeSiteCheckBox, t::WholeSite);
    set(ui.CompleteCopyCheckBox, t::CompleteCopy);
    set(ui.ConvToHTMLCheckBox, t::ConvertToHtml);
    set(ui.usePasswordCheckBox, t::UsePassword);

    set(ui.Label2, t::Connections);
    set(ui.SaveAbortedsCheckBox, t::SaveAborteds);
    set(ui.RefererCheckBox, t::Referer);
    set(ui.Label4, t::TryAgain);
    set(ui.ModifiedCheckBox, t::CheckModified);
    set(ui.LittlePicsCheckbox, t::LittleGifs);
    set(ui.Http10CheckBox, t::Http10);
    set(ui.MaxFileSizeLabel, t::MaxFileSize);
    set(ui.caCertificatesLabel, t::CACertificatesLabel);
    set(ui.UserAgentLabel, t::UserAgentLabel);
    set(ui.CookieFileLabel, t::CookieFileLabel);
    set(ui.IncludeAddressesLabel, t::IncludeAddressesLabel);
    set(ui.ServerConnectionsLabel, t::ServerConnections);
    set(ui.RequestDelayLabel, t::RequestDelay);
    set(ui.ExcludeAddressesLabel, t::ExcludeAddressesLabel);
    set(ui.Label14, t::TryAgain);
    set(ui.Label15, t::FtpRestTime);
    set(ui.FtpPassiveCheckBox, t::FtpPassive);

    set(ui.addType, texts::AddTypeButton);
    set(ui.deleteType, texts::DeleteTypeButton);
    set(ui.typeProperties, texts::TypePropertiesButton);
    set(ui.AvoidCGIBINCheckBox, t::AvoidCgiBin);

    set(ui.DateDirCheckBox, t::DateDir);
    set(ui.SaveBrokenCheckBox, t::SaveBroken);
    set(ui.OverwriteCheckBox, t::Overwrite);
    set(ui.Label5, t::Directory);
    set(ui.ArchiveCopyLabel, t::ArchiveCopy);
    set(ui.ArchiveMaxSizeLabel, t::ArchiveMaxSize);
    set(ui.NonFollowedHTMLCheckBox, t::NonFollowedHtml);
    set(ui.CacheCheckbox, t::CacheFiles);

    set(ui.AutocloseCheckBox, t::AutoClose);
    set(ui.ReportCheckBox, t::ShowReport);
    set(ui.beepCheckbox, t::FinishedBeep);

    ui.LanguageGroup->setTitle(caption(t::Language, language));
    set(ui.LogCompButton, t::LogComp);
    set(ui.SavePosCheckBox, t::SavePos);
    set(ui.ExportButton, t::Export);

    set(ui.ProxyCheckBox, t::UseProxy);
    set(ui.SaveSpecialProxyCheckBox, t::SaveSpecialProxy);
    set(ui.LoadMainProxiesButton, t::LoadMainProxies);

    ui.FrameGroup->setTitle(caption(t::IndexFrame, language));
    set(ui.leftItem, t::FrameLeft);
    set(ui.rightItem, t::FrameRight);
    set(ui.Label6, t::FontSize);
    set(ui.SlideShowCheckBox, t::SlideShow);
    set(ui.Label21, t::SlideInterval);
    set(ui.SlideThumbsCheckBox, t::SlideThumbs);
    set(ui.ExistingBrowserCheckBox, t::ExistingBrowser);
    set(ui.Label13, t::Group);
    // Every caption is in place: the window follows their width.
    fitPageTabs();
}

// Climbs from the widget to the nearest parent with a helpContext property: a check box without
// one yields the context of the page it sits on. A null widget yields the window's own context.
int ConfigWindow::helpContextOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant context = w->property("helpContext");
        // Testing for validity rather than for a number other than zero lets a context of 0 count
        // as set.
        if (context.isValid()) return context.toInt();
        // Ends the climb at this window, so a parent window's context is not taken by mistake.
        if (w == this) break;
    }
    return helpcontext::ConfigWindow;
}

void ConfigWindow::popUpHelp(int context, const QPoint& globalPosition) {
    // Set before the menu opens, because popup returns at once and the action reads the context
    // later, when the user chooses it.
    m_helpMenuContext = context;
    m_helpMenu->popup(globalPosition);
}

// Sees the events of the child widgets before they do; returning true keeps an event from its
// widget.
bool ConfigWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    if (event->type() == QEvent::ContextMenu) {
        // A right click anywhere on a page offers the help of that page.
        popUpHelp(helpContextOf(widget), static_cast<QContextMenuEvent*>(event)->globalPos());
        // Swallowing the event suppresses the widget's own menu, such as the editing menu of a
        // text field, and stops the event from moving on to the parent, which is watched too.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const ConfigWindowControls& ui = *m_ui;
        // Six elements for five colours: both the panel and its background label select the
        // background.
        const std::array<std::pair<QWidget*, ColourSelector>, 6> clickable{
            {{ui.ColorPanel, ColourSelector::Background},
             {ui.BackLabel, ColourSelector::Background},
             {ui.LinkPanel, ColourSelector::Link},
             {ui.ActivePanel, ColourSelector::ActiveLink},
             {ui.VisitedPanel, ColourSelector::VisitedLink},
             {ui.TextPanel, ColourSelector::Text}}};
        for (const auto& [element, selector] : clickable) {
            if (element != widget) continue;
            selectColour(selector);
            return true;
        }
    }
    // Everything else goes on to its widget, so ordinary clicks and typing work as usual.
    return false;
}

}  // namespace pagoro
