/*
 * Builds the controls of a panel at fixed pixel positions, without a layout, and keeps the bar and
 * the count text from overlapping. Progress and count text take two steps: the note methods store
 * the newest value, and applyNoted() later moves it into the controls and empties the store.
 * Label, reason, colour and button states take effect at once. placeCount() runs after a resize
 * and after a change of the count text, because both move the border between bar and text.
 */
#include "ui/ConnectionPanel.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>
#include <algorithm>

#include "ui/MainWindowGeometry.h"

namespace pagoro {
namespace {

constexpr int ButtonSize = 12;
// The buttons start at 2 and 16 and are 12 wide, so the second ends at column 27. The bar at 30
// leaves two columns free.
constexpr int BarLeft = 30;
constexpr int BarTop = 16;
constexpr int BarHeight = 12;
constexpr int CountLeft = 195;  // where the count text starts while it fits
constexpr int CountTop = 14;
constexpr int CountGap = 5;     // between the bar and the count text
constexpr int MinimumBarWidth = 40;

// The two button pictures, drawn once for the whole run.
const QPixmap& retryPicture() {
    // Built at the first call, not at program start, because a QPixmap needs the application
    // object to exist.
    static const QPixmap picture = [] {
        QPixmap pixmap(8, 8);
        // A new pixmap has undefined content, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 96, 0), 1.4));
        // Qt counts angles in sixteenths of a degree, counterclockwise. The arc runs from 60 to
        // 330 degrees and leaves a quarter open, with the arrow head at its 60-degree end.
        painter.drawArc(QRectF(1, 1, 6, 6), 60 * 16, 270 * 16);
        QPainterPath head;
        head.moveTo(4.2, 0.2);
        head.lineTo(7.2, 1.3);
        head.lineTo(4.8, 3.2);
        head.closeSubpath();
        painter.fillPath(head, QColor(0, 96, 0));
        return pixmap;
    }();
    return picture;
}

const QPixmap& cancelPicture() {
    static const QPixmap picture = [] {
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(160, 0, 0), 1.6));
        painter.drawLine(QPointF(1, 1), QPointF(7, 7));
        painter.drawLine(QPointF(7, 1), QPointF(1, 7));
        return pixmap;
    }();
    return picture;
}

QColor colourOf(PanelColour colour) {
    switch (colour) {
        case PanelColour::Aqua:
            return QColor(0, 255, 255);
        case PanelColour::Red:
            return QColor(255, 0, 0);
        case PanelColour::Teal:
            return QColor(0, 128, 128);
        case PanelColour::Yellow:
            return QColor(255, 255, 0);
        case PanelColour::Lime:
            return QColor(0, 255, 0);
        case PanelColour::Normal:
            break;
    }
    // Reached for Normal, which setColour() handles before it calls this function. The result is
    // an invalid QColor.
    return {};
}

QToolButton* panelButton(const QString& name, const QPixmap& picture, QWidget* parent, int left) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, 16, ButtonSize, ButtonSize);
    return button;
}

}  // namespace

ConnectionPanel::ConnectionPanel(int slot, bool ftp, QWidget* parent)
    : QFrame(parent), m_slot(slot), m_ftp(ftp) {
    const QString n = QString::number(slot);
    setObjectName("pan" + n);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setFixedHeight(PanelRowHeight);
    // Without this the panel would not paint the Window colour that setColour() puts into the
    // palette.
    setAutoFillBackground(true);

    QFont small = font();
    small.setPointSizeF(7.5);

    m_lab = new QLabel(this);
    m_lab->setObjectName("lab" + n);
    // Keeps Qt from reading tags in an address as rich text.
    m_lab->setTextFormat(Qt::PlainText);
    m_lab->setFont(small);
    m_lab->move(3, 1);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName("bar" + n);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setGeometry(BarLeft, BarTop, CountLeft - CountGap - BarLeft, BarHeight);

    m_labcount = new QLabel(this);
    m_labcount->setObjectName("labcount" + n);
    m_labcount->setTextFormat(Qt::PlainText);
    m_labcount->setFont(small);
    m_labcount->move(CountLeft, CountTop);

    m_retbut = panelButton("retbut" + n, retryPicture(), this, 2);
    m_canbut = panelButton("canbut" + n, cancelPicture(), this, 16);
    // The callback is tested at the click, so it may be set after construction or left empty;
    // calling an empty std::function would throw.
    connect(m_retbut, &QToolButton::clicked, this, [this] {
        if (onRetry) onRetry();
    });
    connect(m_canbut, &QToolButton::clicked, this, [this] {
        if (onCancel) onCancel();
    });
}

void ConnectionPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeCount();
}

// With the inner edge at 300, a text 130 wide starts at min(195, 170) = 170 and the bar gets 170 -
// 5 - 30 = 135. A text 240 wide would start at 60 but is held at 30 + 40 + 5 = 75, which leaves
// the bar its minimum of 40.
void ConnectionPanel::placeCount() {
    const QSize text = m_labcount->sizeHint();
    const int right = contentsRect().right() + 1;  // the first column outside
    const int left = std::max(BarLeft + MinimumBarWidth + CountGap, std::min(CountLeft, right - text.width()));
    m_labcount->setGeometry(left, CountTop, std::max(text.width(), 0), text.height());
    m_bar->setGeometry(BarLeft, BarTop, left - CountGap - BarLeft, BarHeight);
}

void ConnectionPanel::setLabel(const std::string& text) {
    m_lab->setText(QString::fromStdString(text));
    m_lab->adjustSize();
}

void ConnectionPanel::setReason(const std::string& text) {
    const QString reason = QString::fromStdString(text);
    m_notedCountText.reset();  // a count noted before must not cover it at the next refresh
    m_labcount->setText(reason);
    placeCount();
    setToolTip(reason);
    m_lab->setToolTip(reason);
    m_labcount->setToolTip(reason);
}

void ConnectionPanel::setColour(PanelColour colour) {
    m_colour = colour;
    if (colour == PanelColour::Normal) {
        setPalette(QPalette());  // the window's own colours again
        return;
    }
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colourOf(colour));
    setPalette(colours);
}

void ConnectionPanel::setButtonsEnabled(bool retry, bool cancel) {
    m_retbut->setEnabled(retry);
    m_canbut->setEnabled(cancel);
}

// A later value replaces one still waiting. The range is not checked here; applyNoted() turns 130
// into 100.
void ConnectionPanel::noteProgress(int percent) {
    m_notedProgress = percent;
}

void ConnectionPanel::noteCountText(const std::string& text) {
    m_notedCountText = text;
}

// The answer is taken before the stores are emptied. A noted 0 or an empty text counts as waiting,
// since the optionals tell it from nothing noted.
bool ConnectionPanel::applyNoted() {
    const bool waiting = m_notedProgress || m_notedCountText;
    if (m_notedProgress) m_bar->setValue(std::clamp(*m_notedProgress, 0, 100));
    if (m_notedCountText) {
        m_labcount->setText(QString::fromStdString(*m_notedCountText));
        placeCount();
    }
    m_notedProgress.reset();
    m_notedCountText.reset();
    return waiting;
}

}  // namespace pagoro
