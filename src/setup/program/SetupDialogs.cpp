/*
 * Shows the installer's messages and its progress bar in one window that is built once and
 * refilled for each use. ShowMessageDialog has the text laid out, makes the buttons, blocks in
 * exec until it is answered, then removes the buttons and resets the options. ShowProgress shows
 * the same widgets without blocking, SetProgress moves the bar while the caller goes on working,
 * and HideProgress or the next message ends it. m_inProgress tells the two uses apart, and reject
 * depends on it. The directory chooser is a separate Qt dialog.
 */
#include "setup/program/SetupDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include "setup/InstallerDialogLayout.h"
#include "setup/SetupTexts.h"

namespace pagoro {
namespace {

constexpr int RightWidth = 10;
constexpr int BottomHeight = 30;
constexpr int TextMargin = 2;  // the text's own margin on each side

// Plain gives an empty pixmap, which also clears the picture of the message before.
QPixmap pictureOf(const QStyle* style, InstallerKind kind) {
    switch (kind) {
        case InstallerKind::Warning: return style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32);
        case InstallerKind::Information: return style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
        case InstallerKind::Error: return style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32);
        case InstallerKind::Confirmation: return style->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32);
        case InstallerKind::Plain: break;
    }
    return {};
}

// Uses the window's current size, so it must run after setFixedSize. Without a screen it assumes
// 800 by 600, whose centre is (399, 299); a window of 280 by 82 then goes to (259, 258).
void centre(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace

SetupDialogs::SetupDialogs() {
    // CustomizeWindowHint with only the title hint leaves out the close button, so a message is
    // answered by its buttons or by Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 5, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_picturePanel = new QWidget(this);
    auto* pictureLayout = new QVBoxLayout(m_picturePanel);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    m_picture = new QLabel(m_picturePanel);
    m_picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pictureLayout->addWidget(m_picture);
    pictureLayout->addStretch();
    row->addWidget(m_picturePanel);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFocusPolicy(Qt::NoFocus);
    // Has to match the margin that ShowMessageDialog adds when it measures lines.
    m_text->document()->setDocumentMargin(TextMargin);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text field gets the window's background, so that it looks like a label.
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_text->setPalette(palette);
    middle->addWidget(m_text, 1);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setFixedHeight(15);
    m_progress->setTextVisible(false);
    m_progress->hide();
    middle->addWidget(m_progress);
    row->addLayout(middle, 1);
    row->addSpacing(RightWidth);
    outer->addLayout(row, 1);
    // This strip has no layout; ShowMessageDialog places its buttons by coordinates.
    m_bottom = new QWidget(this);
    m_bottom->setFixedHeight(BottomHeight);
    outer->addWidget(m_bottom);
}

void SetupDialogs::clearButtons() {
    for (QPushButton* button : m_buttons) {
        // deleteLater acts when control is back in an event loop, so the button is hidden at once
        // to keep it from showing in the next use.
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
}

DialogResult SetupDialogs::ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                             unsigned buttons) {
    // A message takes over the window of a running progress display. Were m_inProgress still set,
    // reject would ignore Escape, and a message without buttons could not be closed.
    if (m_inProgress) HideProgress();
    const QFontMetrics metrics(m_text->font());
    // The layout asks for line widths through the callback, so font metrics stay on this side.
    // Both margins and 2 more pixels are added: a line of 100 pixels counts as 106.
    const InstallerDialogLayout layout = layoutInstallerMessage(
        text, installerKind(kind), installerButtons(buttons), language, options.YesCaption,
        [&metrics](const std::string& line) { return metrics.horizontalAdvance(QString::fromStdString(line)) + 2 * TextMargin + 2; },
        metrics.lineSpacing());
    setWindowTitle(QString::fromStdString(layout.title));
    m_picturePanel->setFixedWidth(layout.pictureWidth);
    m_picture->setPixmap(pictureOf(style(), layout.kind));
    QStringList lines;
    for (const std::string& line : layout.lines) lines << QString::fromStdString(line);
    m_text->setPlainText(lines.join('\n'));
    m_progress->hide();
    for (const InstallerDialogLayout::Button& place : layout.buttons) {
        auto* button = new QPushButton(QString::fromStdString(place.caption), m_bottom);
        button->setGeometry(place.left, 5, InstallerDialogLayout::ButtonWidth, InstallerDialogLayout::ButtonHeight);
        // Buttons in a QDialog are auto-default unless told otherwise; turned off, the dialog does
        // not pick one as the target of the Enter key by itself.
        button->setAutoDefault(false);
        // The click handler keeps the result by value. done makes it the return value of exec,
        // which is cast back below.
        const DialogResult result = place.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(static_cast<int>(result)); });
        button->show();
        m_buttons.push_back(button);
    }
    // The last button in the layout's order gets the keyboard.
    if (!m_buttons.empty()) m_buttons.back()->setFocus();
    // A text taller than the screen scrolls.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Leaves 40 pixels of the screen's height free. On a screen of 600 the limit is 560: a layout
    // of 700 is cut to 560, gets a scroll bar and grows 25 pixels wider to make room for it.
    const int highest = (screen ? screen->geometry().height() : 600) - 40;
    m_text->setVerticalScrollBarPolicy(layout.clientHeight > highest ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFixedSize(layout.clientWidth + (layout.clientHeight > highest ? 25 : 0), std::min(layout.clientHeight, highest));
    centre(this);
    setModal(true);
    const int result = exec();
    clearButtons();
    m_text->clear();
    options.resetAfterClose();
    return static_cast<DialogResult>(result);
}

std::vector<std::string> SetupDialogs::ChooseItems(const std::vector<std::string>&, const std::string&, char) {
    return {};  // the installer offers no lists
}

void SetupDialogs::ShowProgress(const std::string& text, int position, char language) {
    // Copied before the reset, so that the reset cannot change the title used below.
    const std::string title = options.ProgressTitle;
    options.resetAfterClose();
    clearButtons();
    setWindowTitle(QString::fromStdString(title.empty() ? pick(texts::setup::ProgressTitle, language) : title));
    m_picturePanel->setFixedWidth(60);
    m_picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    m_text->setPlainText(QString("\n") + QString::fromStdString(text));
    m_progress->setValue(position);
    m_progress->show();
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height of 82 less 5 above and 30 below leaves 47 for the row: 15 for the bar and 32 for
    // the text with its empty first line.
    setFixedSize(280, 82);
    centre(this);
    setModal(false);
    m_inProgress = true;
    show();
    raise();
    // The caller goes on working without an event loop, so pending events are handled here to get
    // the window painted.
    QApplication::processEvents();
}

// Values outside the range are pulled in: -5 becomes 0 and 130 becomes 100. Handling events here
// keeps the window painted during long work.
void SetupDialogs::SetProgress(int position) {
    m_progress->setValue(std::clamp(position, 0, 100));
    QApplication::processEvents();
}

void SetupDialogs::HideProgress() {
    // A call without a progress display must do nothing, or it would reset options meant for the
    // next message.
    if (!m_inProgress) return;
    m_inProgress = false;
    hide();
    m_progress->hide();
    m_text->clear();
    options.resetAfterClose();
}

// QDialog calls this for Escape and for a close request. Its own version would end with the code
// 0, which ShowMessageDialog would cast to a DialogResult, so Cancel is given explicitly.
void SetupDialogs::reject() {
    // Escape answers cancel; a progress window stays.
    if (!m_inProgress) done(static_cast<int>(DialogResult::Cancel));
}

std::optional<std::string> SetupDialogs::chooseSaveFile(const FileChooserRequest&) { return std::nullopt; }
std::optional<std::string> SetupDialogs::chooseOpenFile(const FileChooserRequest&) { return std::nullopt; }

std::optional<std::string> SetupDialogs::chooseDirectory(const FileChooserRequest& request) {
    // A window title has one line, so "A\n\rB" becomes "A B".
    const QString chosen = QFileDialog::getExistingDirectory(
        nullptr, QString::fromStdString(request.title).replace(QStringLiteral("\n\r"), QStringLiteral(" ")),
        QString::fromStdString(request.proposed));
    // Qt reports a cancelled chooser as an empty string.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

}  // namespace pagoro
