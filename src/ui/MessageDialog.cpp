#include "ui/MessageDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "text/RecordFields.h"
#include "text/StringHelpers.h"
#include "ui/DialogTexts.h"

namespace pagoro {

namespace {

namespace dt = texts::dialogs;

QString caption(const BilingualText& text, char language) {
    return QString::fromStdString(pick(text, language));
}

// A custom caption replaces the default one when it is not empty.
QString captionOr(const std::string& custom, const BilingualText& text, char language) {
    // Only an empty string selects the default; a caption of blanks would be shown as it is.
    return custom.empty() ? caption(text, language) : QString::fromStdString(custom);
}

// Uses the full area of the primary screen, and 800 by 600 when there is no screen, so the size
// limits always have numbers to work with.
QRect screenGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

constexpr int TopTopHeight = 5;
constexpr int BottomHeight = 30;
// The 20 more than BottomHeight match the 20 that ShowMessageDialog adds to the client height for
// the check box; change them together.
constexpr int BottomHeightWithCheckBox = 50;
constexpr int TextMargin = 2;  // the text's own margin on each side

}  // namespace

// Builds all lasting widgets once, with those not common to every mode hidden. Only the buttons
// are created anew for each showing.
MessageDialog::MessageDialog(DialogOptions& options, QWidget* parent) : QDialog(parent), m_options(options) {
    // With CustomizeWindowHint only the listed parts appear, so there is a title but no close
    // button; the dialog ends through its buttons, Escape or code.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setObjectName("MessageDialog");
    // A screen 1920 wide would give 1440, so 500 applies; one of 600 gives 450.
    m_maxClientWidth = std::min(screenGeometry().width() * 3 / 4, 500);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The upper part is a row of three: picture, then text, list and progress bar stacked in the
    // middle, then an empty margin. The middle takes the spare width.
    m_topPanel = new QWidget(this);
    m_topPanel->setObjectName("TopPanel");
    auto* top = new QVBoxLayout(m_topPanel);
    top->setContentsMargins(0, TopTopHeight, 0, 0);
    top->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    top->addLayout(row, 1);

    m_picPanel = new QWidget(m_topPanel);
    m_picPanel->setObjectName("PicPanel");
    m_picPanel->setFixedWidth(PictureWidth);
    auto* picLayout = new QVBoxLayout(m_picPanel);
    picLayout->setContentsMargins(0, 0, 0, 0);
    m_image1 = new QLabel(m_picPanel);
    m_image1->setObjectName("Image1");
    m_image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    picLayout->addWidget(m_image1);
    picLayout->addStretch();
    row->addWidget(m_picPanel);

    m_memoListPanel = new QWidget(m_topPanel);
    m_memoListPanel->setObjectName("MemoListPanel");
    auto* memoLayout = new QVBoxLayout(m_memoListPanel);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->setSpacing(0);
    m_memo1 = new QPlainTextEdit(m_memoListPanel);
    m_memo1->setObjectName("Memo1");
    m_memo1->setReadOnly(true);
    m_memo1->setFrameShape(QFrame::NoFrame);
    // The text cannot take the focus, so the keyboard stays with the buttons or the list.
    m_memo1->setFocusPolicy(Qt::NoFocus);
    m_memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo1->document()->setDocumentMargin(TextMargin);
    QPalette palette = m_memo1->palette();
    // The text field gets the window's background colour, so it looks like a label rather than an
    // input field.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_memo1->setPalette(palette);
    memoLayout->addWidget(m_memo1, 1);
    m_checkListBox = new QListWidget(m_memoListPanel);
    m_checkListBox->setObjectName("CheckListBox");
    m_checkListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets eventFilter see Return before the list handles it.
    m_checkListBox->installEventFilter(this);
    m_checkListBox->hide();
    connect(m_checkListBox, &QListWidget::itemDoubleClicked, this, [this] { CheckListBoxDblClick(); });
    memoLayout->addWidget(m_checkListBox, 1);
    m_progressBar1 = new QProgressBar(m_memoListPanel);
    m_progressBar1->setObjectName("ProgressBar1");
    m_progressBar1->setRange(0, 100);
    m_progressBar1->setFixedHeight(15);
    m_progressBar1->setTextVisible(false);
    m_progressBar1->hide();
    memoLayout->addWidget(m_progressBar1);
    row->addWidget(m_memoListPanel, 1);

    m_rightPanel = new QWidget(m_topPanel);
    m_rightPanel->setObjectName("rightPanel");
    m_rightPanel->setFixedWidth(RightWidth);
    row->addWidget(m_rightPanel);
    outer->addWidget(m_topPanel, 1);

    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setObjectName("BottomPanel");
    m_bottomPanel->setFixedHeight(BottomHeight);
    m_checkBox = new QCheckBox(m_bottomPanel);
    m_checkBox->setObjectName("CheckBox");
    // The box is placed by hand at y 26 with height 20, so it ends at 46: outside the normal panel
    // of 30, inside the enlarged one of 50.
    m_checkBox->setGeometry(ButtonGap, BottomHeight - 4, 240, 20);
    m_checkBox->hide();
    outer->addWidget(m_bottomPanel);

    LanguageCaptions(m_language);
}

void MessageDialog::LanguageCaptions(char language) {
    m_language = language;
    m_checkBox->setText(caption(dt::AskAgain, language));
}

// Up to 9 characters the width is 70, and each further one adds 6: a caption of 12 characters
// gives 88.
int MessageDialog::buttonWidth(const QString& caption) {
    return 70 + 6 * std::max<int>(0, static_cast<int>(caption.size()) - 9);
}

// The separator is a line feed followed by a carriage return, in that order, and callers have to
// use it for lines to be counted. An empty text still gives one empty line.
QStringList MessageDialog::splitLines(const std::string& text) {
    return QString::fromStdString(trim(text)).split(QStringLiteral("\n\r"));
}

// The order is that of creation, from left to right. The pointers are of use only until the dialog
// closes, when the buttons are destroyed.
std::vector<QPushButton*> MessageDialog::buttons() const {
    return m_buttons;
}

DialogResult MessageDialog::ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                       unsigned buttons) {
    if (m_mode == Mode::Progress) closeProgress();
    m_mode = Mode::Message;
    const int pictureWidth = kind == MessageKind::Message ? NarrowPictureWidth : PictureWidth;
    int clientWidth = 250;
    prepare(clientWidth, 100, pictureWidth);

    const bool askAgain = m_options.AskAgainShown;
    if (askAgain) {
        m_checkBox->setText(caption(dt::AskAgain, language));
        m_checkBox->setChecked(true);
        m_checkBox->show();
    }

    switch (kind) {
        case MessageKind::Warning:
            setWindowTitle(caption(dt::WarningTitle, language));
            break;
        case MessageKind::Error:
            setWindowTitle(caption(dt::ErrorTitle, language));
            break;
        case MessageKind::Information:
            setWindowTitle(caption(dt::InformationTitle, language));
            break;
        case MessageKind::Confirmation:
            setWindowTitle(caption(dt::ConfirmationTitle, language));
            break;
        case MessageKind::Message:
            setWindowTitle(caption(dt::MessageTitle, language));
            break;
    }
    setPicture(m_options.ShowLogo ? logo() : kindPicture(kind));
    m_options.ShowLogo = false;

    QStringList lines = splitLines(text);
    showLines(lines, clientWidth);
    // A short text stands on the second line, never alone at the top.
    while (lines.size() < 2) lines.prepend(QString());
    m_memo1->setPlainText(lines.join('\n'));

    // Lines wider than the widest window wrap: the height counts the lines as shown.
    int clientHeight = (shownLineCount(lines, clientWidth) + 1) * m_lineHeight + 35;
    const int screenHeight = screenGeometry().height();
    if (clientHeight > screenHeight - 40) {
        clientHeight = screenHeight - 40;
        clientWidth += 25;
        m_memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    if (askAgain) {
        clientHeight += 20;
        m_bottomPanel->setFixedHeight(BottomHeightWithCheckBox);
    }

    if (m_options.OnExtraButton) {
        const QString extra = QString::fromStdString(m_options.ExtraButtonCaption);
        addButton(extra, buttonWidth(extra), DialogResult::None);
    }
    struct Choice {
        unsigned button;
        const std::string& custom;
        const BilingualText& text;
        DialogResult result;
    };
    const Choice choices[] = {{mbCancel, m_options.CancelCaption, dt::CancelButton, DialogResult::Cancel},
                              {mbOK, m_options.OKCaption, dt::OKButton, DialogResult::OK},
                              {mbNo, m_options.NoCaption, dt::NoButton, DialogResult::No},
                              {mbYes, m_options.YesCaption, dt::YesButton, DialogResult::Yes}};
    for (const Choice& choice : choices) {
        if (!(buttons & choice.button)) continue;
        const QString text = captionOr(choice.custom, choice.text, language);
        addButton(text, buttonWidth(text), choice.result);
    }
    int rowWidth = ButtonGap * (static_cast<int>(m_buttons.size()) - 1);
    for (const QPushButton* button : m_buttons) rowWidth += button->width();
    placeButtons((clientWidth - rowWidth) / 2);
    if (!m_buttons.empty()) m_buttons.front()->setFocus();

    setFixedSize(clientWidth, clientHeight);
    centre();
    const int result = exec();

    if (askAgain) m_options.AskAgainChecked = m_checkBox->isChecked();
    m_bottomPanel->setFixedHeight(BottomHeight);
    m_memo1->clear();
    destroyButtons();
    m_memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FormClose();
    return static_cast<DialogResult>(result);
}

// Returns the ticked records in their original order and full text, not the labels shown. Cancel
// and an empty selection both give an empty result, so a caller cannot tell them apart.
std::vector<std::string> MessageDialog::ChooseItems(const std::vector<std::string>& items, const std::string& text,
                                             char language) {
    // Without items nothing is touched: a progress box stays open and the options remain set for
    // the next dialog.
    if (items.empty()) return {};
    if (m_mode == Mode::Progress) closeProgress();
    m_mode = Mode::Choice;
    int clientWidth = 250;
    prepare(clientWidth, 100, PictureWidth);
    setWindowTitle(caption(dt::ChooseTitle, language));
    setPicture(m_options.ShowLogo ? logo() : kindPicture(MessageKind::Confirmation));
    m_options.ShowLogo = false;

    for (std::size_t i = 0; i < items.size(); ++i) {
        // The label is field number 2 of the record, split at semicolons, or field number 0 when
        // that is empty.
        std::string shown = getField(items[i], ";", "\"", 2);
        if (shown.empty()) shown = getField(items[i], ";", "\"", 0);
        auto* item = new QListWidgetItem(QString::fromStdString(shown), m_checkListBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The index ties the row to its record, since a label holds only part of it and two labels
        // may be equal.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    m_checkListBox->show();

    const QStringList lines = splitLines(text);
    showLines(lines, clientWidth);
    m_memo1->setPlainText(lines.join('\n'));
    const int step = m_lineHeight + 1;
    const int textHeight = static_cast<int>(lines.size()) * step + 2;
    // The list gets room for at least three rows. At a line height of 16 a step is 17, so five
    // items need 87 and a single item gets 53.
    const int listHeight = std::max<int>(static_cast<int>(items.size()), 3) * step + 2;
    // Fixing the text height leaves the rest of the panel to the list. prepare() lifts this limit
    // again before the next showing.
    m_memo1->setFixedHeight(textHeight);
    // One text line and five items at that step give 5 + 19 + 35 + 87 = 146; a long list stops at
    // 300 and scrolls.
    const int clientHeight = std::min(TopTopHeight + textHeight + 35 + listHeight, 300);

    addButton(caption(dt::CancelButton, language), 70, DialogResult::Cancel);
    // This button has to be added last, because eventFilter finds it as the last one in m_buttons.
    QPushButton* load = addButton(caption(dt::LoadButton, language), 70, DialogResult::OK);
    placeButtons((clientWidth - (2 * 70 + ButtonGap)) / 2);
    load->setFocus();

    setFixedSize(clientWidth, clientHeight);
    centre();
    const int result = exec();

    std::vector<std::string> chosen;
    if (result == static_cast<int>(DialogResult::OK)) {
        for (int row = 0; row < m_checkListBox->count(); ++row) {
            const QListWidgetItem* item = m_checkListBox->item(row);
            if (item->checkState() == Qt::Checked) chosen.push_back(items[item->data(Qt::UserRole).toInt()]);
        }
    }
    // prepare() does not hide the list, so it has to go here or it would appear in the next
    // message.
    m_checkListBox->hide();
    m_checkListBox->clear();
    m_memo1->clear();
    destroyButtons();
    FormClose();
    return chosen;
}

// Replaces a box that is already showing and returns at once; the caller then moves the bar with
// SetProgress and ends it with HideProgress.
void MessageDialog::ShowProgress(const std::string& text, int position, char language) {
    if (isVisible()) closeProgress();
    // The progress box takes its options with it: options set while it shows belong to the next
    // dialog and survive its closing.
    m_progressExtra = m_options.OnExtraButton;
    const QString extraCaption = QString::fromStdString(m_options.ExtraButtonCaption);
    const std::string title = m_options.ProgressTitle;
    m_options.resetAfterClose();
    // Has to be set before addButton, which takes the handler of an extra button from
    // m_progressExtra only in this mode.
    m_mode = Mode::Progress;

    int clientWidth = 250;
    prepare(clientWidth, 82, PictureWidth);
    m_progressBar1->show();
    setWindowTitle(title.empty() ? caption(dt::ProgressTitle, language) : QString::fromStdString(title));
    setPicture(logo());
    // One line under an empty one; the box widens for it as a message does, so a long text
    // (which names a directory) is not cut off.
    const QStringList lines = {QString(), QString::fromStdString(lineBreaksToSpaces(text))};
    showLines(lines, clientWidth);
    // The height is fixed at 82, so a text beyond the maximum width must not wrap into lines that
    // have no room.
    m_memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo1->setPlainText(lines.join('\n'));
    SetProgress(position);

    if (m_progressExtra) {
        QPushButton* button = addButton(extraCaption, buttonWidth(extraCaption), DialogResult::None);
        placeButtons((clientWidth - button->width()) / 2);
    }
    setFixedSize(clientWidth, 82);
    centre();
    // The box must not block the program's other windows while the work goes on.
    setModal(false);
    show();
    raise();
}

// Values outside the range go to the nearer end: -5 shows as 0 and 130 as 100.
void MessageDialog::SetProgress(int position) {
    m_progressBar1->setValue(std::clamp(position, 0, 100));
}

void MessageDialog::SetProgressText(const std::string& line) {
    if (m_mode != Mode::Progress) return;
    QStringList lines = m_memo1->toPlainText().split('\n');
    const bool grows = lines.size() < 3;
    while (lines.size() < 3) lines.append(QString());
    lines[2] = QString::fromStdString(line);
    m_memo1->setPlainText(lines.join('\n'));
    if (grows) setFixedSize(width(), height() + QFontMetrics(m_memo1->font()).lineSpacing());
}

// Does nothing in the other modes, so a message that has replaced the progress box is not closed
// by it.
void MessageDialog::HideProgress() {
    if (m_mode == Mode::Progress) closeProgress();
}

// Unlike FormClose this leaves m_options alone, since ShowProgress has already taken and reset its
// own.
void MessageDialog::closeProgress() {
    hide();
    m_memo1->clear();
    destroyButtons();
    m_progressBar1->hide();
    m_progressExtra = nullptr;
    setWindowTitle(QString());
    m_mode = Mode::Hidden;
}

// Common end of messages and choices. It comes last there, because it resets the options that were
// needed until then.
void MessageDialog::FormClose() {
    m_options.resetAfterClose();
    m_checkBox->hide();
    m_mode = Mode::Hidden;
}

// Qt calls this for Escape. Calling done() with Cancel makes exec() return a proper DialogResult
// rather than the plain 0 of QDialog::reject.
void MessageDialog::reject() {
    // Escape answers Cancel in a message or a choice; a progress box ignores it.
    if (isModalBusy())
        done(static_cast<int>(DialogResult::Cancel));
    else if (m_mode != Mode::Progress)
        QDialog::reject();
}

bool MessageDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_checkListBox && event->type() == QEvent::KeyPress && m_mode == Mode::Choice &&
        !m_buttons.empty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return in the list moves the focus to the load button instead of closing the dialog.
            // Reporting the event as handled keeps the key from the list.
            m_buttons.back()->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each selected row is inverted on its own, so with one ticked and one unticked row selected the
// two swap states.
void MessageDialog::CheckListBoxDblClick() {
    for (QListWidgetItem* item : m_checkListBox->selectedItems())
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Brings the shared widgets back to a common start, whichever mode used them last. It has to run
// before showLines, which builds on the picture width and line height set here.
void MessageDialog::prepare(int clientWidth, int clientHeight, int pictureWidth) {
    m_memo1->clear();
    m_memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Undoes the fixed height that ChooseItems gives the text.
    m_memo1->setMinimumHeight(0);
    m_memo1->setMaximumHeight(QWIDGETSIZE_MAX);
    m_progressBar1->hide();
    m_picPanel->setFixedWidth(pictureWidth);
    m_image1->clear();
    m_lineHeight = 4;
    setFixedSize(clientWidth, clientHeight);
}

void MessageDialog::setPicture(const QPixmap& picture) {
    m_image1->setPixmap(picture);
}

QPixmap MessageDialog::kindPicture(MessageKind kind) const {
    switch (kind) {
        case MessageKind::Warning:
            return style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32);
        case MessageKind::Error:
            return style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32);
        case MessageKind::Information:
            return style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
        case MessageKind::Confirmation:
            return style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32);
        // A plain message has no symbol; the empty picture leaves the label blank in its narrow
        // panel.
        case MessageKind::Message:
            break;
    }
    return {};
}

// Falls back to a standard symbol of the style when the application has no window icon.
QPixmap MessageDialog::logo() const {
    const QIcon icon = QApplication::windowIcon();
    return (icon.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : icon).pixmap(32, 32);
}

// Reads the picture panel's current width, so the result depends on what prepare() was given.
int MessageDialog::textAreaWidth(int clientWidth) const {
    return clientWidth - m_picPanel->width() - RightWidth;
}

// Widens clientWidth, which the caller passes by reference, to the longest line and stops at
// m_maxClientWidth. A line needs its measured width plus 6: a margin of 2 on each side and 2
// spare. The largest line spacing ends up in m_lineHeight.
void MessageDialog::showLines(const QStringList& lines, int& clientWidth) {
    const QFontMetrics metrics(m_memo1->font());
    for (const QString& line : lines) {
        const int width = metrics.horizontalAdvance(line) + 2 * TextMargin + 2;
        if (width > textAreaWidth(clientWidth))
            clientWidth = std::min(width + RightWidth + m_picPanel->width(), m_maxClientWidth);
        m_lineHeight = std::max(m_lineHeight, metrics.lineSpacing());
    }
}

int MessageDialog::shownLineCount(const QStringList& lines, int clientWidth) const {
    // The text's width in the memo less its margins, and the pixels showLines leaves spare.
    const qreal width = textAreaWidth(clientWidth) - 2 * TextMargin - 2;
    QTextOption option;
    option.setWrapMode(m_memo1->wordWrapMode());
    int count = 0;
    for (const QString& line : lines) {
        QTextLayout layout(line, m_memo1->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int shown = 0;
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            piece.setLineWidth(width);
            ++shown;
        }
        layout.endLayout();
        count += std::max(shown, 1);
    }
    return count;
}

// The new button goes to the end of m_buttons, which fixes its place in the row; placeButtons
// gives it its position later. Any result but None closes the dialog with that value.
QPushButton* MessageDialog::addButton(const QString& caption, int width, DialogResult result) {
    auto* button = new QPushButton(caption, m_bottomPanel);
    button->setObjectName(QStringLiteral("but%1").arg(m_buttons.size() + 1));
    // Keeps QDialog from making one of the buttons its default for the Enter key.
    button->setAutoDefault(false);
    button->resize(width, ButtonHeight);
    if (result == DialogResult::None) {
        // The extra button runs its handler and leaves the dialog open; the handler is kept with
        // the button, so closing (which resets the options) never pulls it away while it runs.
        std::function<void()> handler = m_mode == Mode::Progress ? m_progressExtra : m_options.OnExtraButton;
        connect(button, &QPushButton::clicked, this, [handler] {
            if (handler) handler();
        });
    } else {
        connect(button, &QPushButton::clicked, this, [this, result] { done(static_cast<int>(result)); });
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
    m_buttons.push_back(button);
    return button;
}

// Places the buttons from left to right by their real widths, so it has to run after the last
// addButton.
void MessageDialog::placeButtons(int left0) {
    int left = left0;
    for (QPushButton* button : m_buttons) {
        button->move(left, 5);
        left += button->width() + ButtonGap;
    }
}

void MessageDialog::destroyButtons() {
    // A button may be destroyed from its own click (an extra button whose handler shows a
    // message), so it goes when the loop is back.
    for (QPushButton* button : m_buttons) {
        // Deletion waits for the event loop, so the button is hidden now or it would still show in
        // the next dialog.
        button->hide();
        button->deleteLater();
    }
    // Emptied at once, so that the next dialog counts, names and places only its own buttons.
    m_buttons.clear();
}

// Uses the current size, so it is called after setFixedSize: a box of 250 by 100 on a screen of
// 1920 by 1080 goes to 834, 489.
void MessageDialog::centre() {
    const QRect screen = screenGeometry();
    move(screen.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace pagoro
