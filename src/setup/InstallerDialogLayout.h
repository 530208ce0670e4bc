#pragma once
// The installer's own message dialog, apart from its drawing: its kinds and button bits, and the
// layout of a message (captions, lines, sizes, button places), so the program's window only draws
// what is computed here.

#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace pagoro {

// The installer numbers its kinds and buttons differently from the program's dialog.
enum class InstallerKind { Warning = 0, Information = 1, Error = 2, Plain = 3, Confirmation = 4 };
enum InstallerButton : unsigned { ibOK = 1, ibCancel = 2, ibYes = 4, ibNo = 8 };

InstallerKind installerKind(MessageKind kind);
// The installer's bit mask for the buttons of a Dialogs call.
unsigned installerButtons(unsigned dialogButtons);

struct InstallerDialogLayout {
    struct Button {
        std::string caption;
        DialogResult result;
        int left = 0;  // in the bottom panel; all are ButtonWidth × ButtonHeight at top 5
    };
    static constexpr int ButtonWidth = 70;
    static constexpr int ButtonHeight = 21;
    static constexpr int ButtonStep = 78;
    static constexpr int MaxClientWidth = 500;

    std::string title;
    InstallerKind kind = InstallerKind::Plain;
    int pictureWidth = 60;  // 10 without a picture
    std::vector<std::string> lines;  // at least three, empty ones added at the top
    int clientWidth = 280;
    int clientHeight = 100;
    std::vector<Button> buttons;  // in the order cancel, OK, no, yes
};

// The layout of a message: text lines split at "\n\r", each measured by lineWidth (pixels);
// lineHeight is the height of a line, and a line wider than the text area takes as many rows as it
// wraps into. Only the yes button takes a custom caption.
InstallerDialogLayout layoutInstallerMessage(const std::string& text, InstallerKind kind, unsigned buttons,
                                             char language, const std::string& yesCaption,
                                             const std::function<int(const std::string&)>& lineWidth,
                                             int lineHeight);

}  // namespace pagoro
