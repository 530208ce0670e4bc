#pragma once
// What the download engine tells the windows: one connection panel per busy slot (its label,
// bar, count text, colour and buttons), the window title and the busy animation. The main window
// draws these; the headless mode prints finished transfers; every method does nothing by default.

#include <cstdint>
#include <string>

namespace pagoro {

// The colour a panel shows for a moment before it goes: the state of the finished transfer.
enum class PanelColour {
    Normal,
    Aqua,    // page handed to the link localizer
    Red,     // will be retried
    Teal,    // given up or cancelled
    Yellow,  // not saved, empty, or answered from the cache
    Lime,    // saved
};

// How a transfer ended, for whoever reports finished transfers.
// Excluded: a link the robots.txt of its server forbids, never fetched.
enum class TransferResult { Saved, Unchanged, FromCache, Retried, GivenUp, Cancelled, Failed, Excluded };

// Why a transfer did not end saved, unchanged or from the cache, in the user's language: the full
// text ("broken after 4,096 of 200,000 bytes") and its kind for a count by reason ("broken").
// Both empty when there is nothing to say.
struct TransferReason {
    std::string text;
    std::string kind;
    // A cancelled transfer whose line went to the to-do list: put aside for later, not lost.
    bool putAside = false;
};

class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    virtual void slotAppeared(int slot, const std::string& label, bool ftp) {}
    virtual void slotLabel(int slot, const std::string& label) {}
    virtual void slotProgress(int slot, int percent) {}
    virtual void slotCountText(int slot, const std::string& text) {}
    // The bytes the slot's transfer has received so far (a new transfer of the slot starts at 0).
    virtual void slotBytes(int slot, std::int64_t received) {}
    virtual void slotColour(int slot, PanelColour colour) {}
    virtual void slotButtonsEnabled(int slot, bool retry, bool cancel) {}
    virtual void slotRemoved(int slot) {}
    // Why the slot's transfer did not end well, in the user's language: shown on its panel (and
    // as its tooltip) for the moment the panel stays.
    virtual void slotReason(int slot, const std::string& text) {}
    // The panels were added or removed: the window lays itself out again (PanelCount rows of 32 pixels).
    virtual void layoutChanged(int panelCount) {}
    virtual void titleChanged(const std::string& title) {}
    virtual void busyChanged(bool busy) {}
    virtual void transferFinished(const std::string& address, const std::string& localPath, TransferResult result,
                                  const TransferReason& reason) {}
    // A remark about a file that was saved, for the user to read (a page too large to scan); the
    // engine shows it on the slot's label too, while the slot has a panel.
    virtual void transferNote(const std::string& localPath, const std::string& text) {}
    // A remark about the whole run, said once (no browser to render pages with).
    virtual void runNote(const std::string& text) {}
};

}  // namespace pagoro
