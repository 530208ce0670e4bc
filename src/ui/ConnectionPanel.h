#pragma once
// The panel of one busy connection slot in the main window: the address, a progress bar, the
// count text, and the retry and cancel buttons. Its controls carry the names the engine's panels
// have always had ("pan"+n, "lab"+n, "bar"+n, "labcount"+n, "retbut"+n, "canbut"+n). Progress
// and count text are only noted when they arrive and shown at the window's next refresh, so a
// fast transfer does not repaint its panel for every block it receives.

#include <QFrame>
#include <functional>
#include <optional>
#include <string>

#include "engine/TransferObserver.h"

class QLabel;
class QProgressBar;
class QToolButton;

namespace pagoro {

class ConnectionPanel : public QFrame {
public:
    ConnectionPanel(int slot, bool ftp, QWidget* parent = nullptr);

    int slot() const { return m_slot; }
    bool ftp() const { return m_ftp; }
    PanelColour colour() const { return m_colour; }

    // The address, shown as it is ("&" included).
    void setLabel(const std::string& text);
    // Why the transfer did not end well: the count text and the tooltip of the whole panel say it.
    void setReason(const std::string& text);
    void setColour(PanelColour colour);
    void setButtonsEnabled(bool retry, bool cancel);

    void noteProgress(int percent);
    void noteCountText(const std::string& text);
    // Shows what was noted since the last refresh; false when nothing was waiting.
    bool applyNoted();

    // The panel's buttons were clicked.
    std::function<void()> onRetry;
    std::function<void()> onCancel;

    QLabel* lab() const { return m_lab; }
    QProgressBar* bar() const { return m_bar; }
    QLabel* labcount() const { return m_labcount; }
    QToolButton* retbut() const { return m_retbut; }
    QToolButton* canbut() const { return m_canbut; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The count text right of the bar; a text too long for its place takes room from the bar, so
    // its end (the rest time) is never cut at the panel's edge.
    void placeCount();

    const int m_slot;
    const bool m_ftp;
    PanelColour m_colour = PanelColour::Normal;
    std::optional<int> m_notedProgress;
    std::optional<std::string> m_notedCountText;

    QLabel* m_lab;
    QProgressBar* m_bar;
    QLabel* m_labcount;
    QToolButton* m_retbut;
    QToolButton* m_canbut;
};

}  // namespace pagoro
