/*
 * Animates a row of blocks: a timer advances m_frame and asks for a repaint, and paintEvent
 * derives the lit block from that number alone.
 */
#include "ui/BusyAnimation.h"

#include <QPainter>
#include <cstdlib>

namespace pagoro {
namespace {

constexpr int Blocks = 9;
constexpr int FrameMs = 90;

}  // namespace

BusyAnimation::BusyAnimation(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // One cycle has 2 * 8 = 16 frames: 0 to 8 run right, 9 to 15 light blocks 7 down to 1, so
        // neither end block is lit twice running.
        m_frame = (m_frame + 1) % (2 * (Blocks - 1));
        update();
    });
    hide();
}

void BusyAnimation::setActive(bool active) {
    if (active == isActive()) return;
    if (active) {
        m_frame = 0;
        m_timer.start(FrameMs);
        show();
        raise();
    } else {
        m_timer.stop();
        hide();
    }
}

void BusyAnimation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The lit block runs to the right and back; its neighbours glow less.
    const int lit = m_frame < Blocks ? m_frame : 2 * (Blocks - 1) - m_frame;
    const int gap = 2;
    // Nine blocks have ten gaps around them: a width of 200 gives (200 - 20) / 9 = 20.
    const int size = (width() - gap * (Blocks + 1)) / Blocks;
    const int top = (height() - size) / 2;
    for (int i = 0; i < Blocks; ++i) {
        const int distance = std::abs(i - lit);
        const int shade = distance == 0 ? 0 : distance == 1 ? 110 : 200;
        painter.fillRect(gap + i * (size + gap), top, size, size, QColor(shade, shade, 255 - shade / 3));
    }
}

}  // namespace pagoro
