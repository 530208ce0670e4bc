// The installer's dialog: its own numbering of kinds and buttons, button order and places, the
// yes caption, at least three lines, the width growing with the longest line up to 500 and the
// height with the rows of wrapped lines.

#include <gtest/gtest.h>

#include "setup/InstallerDialogLayout.h"

namespace pagoro {
namespace {

int tenPerCharacter(const std::string& line) { return static_cast<int>(line.size()) * 10; }

TEST(InstallerDialogLayout, KindsButtonsAndSizes) {
    EXPECT_EQ(installerKind(MessageKind::Message), InstallerKind::Plain);
    EXPECT_EQ(static_cast<int>(installerKind(MessageKind::Confirmation)), 4);
    EXPECT_EQ(static_cast<int>(installerKind(MessageKind::Error)), 2);
    EXPECT_EQ(static_cast<int>(installerKind(MessageKind::Information)), 1);
    EXPECT_EQ(installerButtons(mbYes | mbNo | mbOK | mbCancel), unsigned{ibOK | ibCancel | ibYes | ibNo});
    EXPECT_EQ(installerButtons(mbYes | mbCancel), 6u);

    const InstallerDialogLayout all =
        layoutInstallerMessage("one line", InstallerKind::Plain, ibYes | ibNo | ibCancel | ibOK, 'e', "", tenPerCharacter, 16);
    EXPECT_EQ(all.title, "Pagoro Installation");
    EXPECT_EQ(all.lines, (std::vector<std::string>{"", "", "one line"}));
    EXPECT_EQ(all.clientWidth, 280);
    std::vector<std::string> captions;
    std::vector<int> lefts;
    for (const auto& button : all.buttons) {
        captions.push_back(button.caption);
        lefts.push_back(button.left);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"cancel", "ok", "no", "yes"}));
    const int first = (280 - (4 * 70 + 3 * 8)) / 2;
    EXPECT_EQ(lefts, (std::vector<int>{first, first + 78, first + 156, first + 234}));

    const InstallerDialogLayout retry = layoutInstallerMessage("x", InstallerKind::Plain, ibYes | ibCancel, 'g',
                                                               "nochmal...", tenPerCharacter, 16);
    EXPECT_EQ(retry.buttons.front().caption, "Abbrechen");
    EXPECT_EQ(retry.buttons.back().caption, "nochmal...");
    EXPECT_EQ(retry.buttons.back().result, DialogResult::Yes);

    const std::string longText = std::string(30, 'a') + "\n\r" + std::string(80, 'b') + "\n\rc\n\rd";
    const InstallerDialogLayout wide = layoutInstallerMessage(longText, InstallerKind::Warning, ibOK, 'g', "", tenPerCharacter, 16);
    EXPECT_EQ(wide.title, "Warnung");
    EXPECT_EQ(wide.clientWidth, 500);
    EXPECT_EQ(wide.lines.size(), 4u);
    // The line of 800 pixels wraps into two rows of the 430 left beside the picture.
    EXPECT_EQ(wide.clientHeight, (5 + 1) * 16 + 35);
    const InstallerDialogLayout middle = layoutInstallerMessage(std::string(30, 'a'), InstallerKind::Information, ibOK,
                                                                'e', "", tenPerCharacter, 16);
    EXPECT_EQ(middle.clientWidth, 300 + 60 + 10);
}

}  // namespace
}  // namespace pagoro
