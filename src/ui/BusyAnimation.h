#pragma once
// The main window's busy animation: a row of blocks running from side to side while transfers
// are running, hidden otherwise.

#include <QTimer>
#include <QWidget>

namespace pagoro {

class BusyAnimation : public QWidget {
public:
    explicit BusyAnimation(QWidget* parent = nullptr);

    // Shows the animation and runs it, or stops and hides it.
    void setActive(bool active);
    bool isActive() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};

}  // namespace pagoro
