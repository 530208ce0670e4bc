/*
 * Passes messages, progress texts and choices to console dialogs that write to a string stream,
 * and compares the returned result and the exact text printed. The second constructor argument
 * fixes the answers beforehand: false agrees, true refuses. No input is supplied, so the printed
 * text is the record of what was asked and how it was decided.
 */
#include "app/ConsoleDialogs.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pagoro {
namespace {

// Refusing gives No for mbYes | mbNo, and Cancel where that is the button that can refuse. With
// mbOK alone there is nothing to refuse, so even answerNo returns OK. A YesCaption changes the
// printed word, "save" instead of "yes", while the result stays DialogResult::Yes.
TEST(ConsoleDialogs, PrintsEachQuestionWithTheAnswerTaken) {
    const struct {
        unsigned buttons;
        bool answerNo;
        std::string yesCaption;
        DialogResult result;
        std::string printed;
    } cases[] = {
        {mbYes | mbNo, false, "", DialogResult::Yes, "-> yes"},
        {mbYes | mbNo, true, "", DialogResult::No, "-> no"},
        {mbOK | mbCancel, false, "", DialogResult::OK, "-> ok"},
        {mbOK | mbCancel, true, "", DialogResult::Cancel, "-> cancel"},
        {mbYes | mbNo | mbCancel, false, "save", DialogResult::Yes, "-> save"},
        {mbYes | mbCancel, true, "", DialogResult::Cancel, "-> cancel"},
        {mbOK, true, "", DialogResult::OK, ""},  // asks nothing: no answer printed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        std::ostringstream out;
        ConsoleDialogs dialogs(out, c.answerNo);
        dialogs.options.YesCaption = c.yesCaption;
        EXPECT_EQ(dialogs.ShowMessageDialog("First line\n\rsecond line", MessageKind::Confirmation, 'e', c.buttons),
                  c.result);
        EXPECT_EQ(out.str(), "Pagoro confirmation: First line\n    second line" +
                                 (c.printed.empty() ? "" : " " + c.printed) + "\n");
        EXPECT_TRUE(dialogs.options.YesCaption.empty());  // options last one dialog
    }
}

// A \n\r or \r\n pair counts as one break: "one\r\ntwo" prints as two lines without an empty one
// between them.
TEST(ConsoleDialogs, EveryKindOfLineBreakStartsAnIndentedLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"The file\n\r/a/b\n\rdoes not exist.", "The file\n    /a/b\n    does not exist."},
        {"one\r\ntwo\nthree\rfour", "one\n    two\n    three\n    four"},
        {"para\n\r\n\rnext  \n\r", "para\n\n    next"},  // an empty line stays empty, the end is trimmed
        {"  single  ", "single"},
    };
    for (const auto& [text, printed] : cases) {
        std::ostringstream out;
        ConsoleDialogs dialogs(out, false);
        dialogs.ShowMessageDialog(text, MessageKind::Error, 'e', mbOK);
        EXPECT_EQ(out.str(), "Pagoro error: " + printed + "\n") << text;
    }
}

TEST(ConsoleDialogs, ChoosersAreCancelledAndChoicesTakeAllOrNothing) {
    std::ostringstream out;
    ConsoleDialogs dialogs(out, false);
    EXPECT_EQ(dialogs.chooseOpenFile({"Open", "", "", ""}), std::nullopt);
    EXPECT_EQ(dialogs.ChooseItems({"a;x", "b;y"}, "Pick", 'e'), (std::vector<std::string>{"a;x", "b;y"}));
    // Writes to the same stream as the first object, so the search below looks through the output
    // of both.
    ConsoleDialogs refusing(out, true);
    EXPECT_TRUE(refusing.ChooseItems({"a;x"}, "Pick", 'e').empty());
    EXPECT_NE(out.str().find("Pagoro file choice: Open -> cancel"), std::string::npos);
}

TEST(ConsoleDialogs, MessagesReachTheTerminalWithoutPasswordsOrControlBytes) {
    const struct {
        std::string text, printed;
    } cases[] = {
        {"Use \"http://anna:pw@h/\" as base?", "Use \"http://anna@h/\" as base?"},
        {"line 2 (anna:pw|http://h/a.htm)", "line 2 (anna|http://h/a.htm)"},
        {"Server says \x1b[2J\x1b]0;owned\x07 and \bbye\r", "Server says %1B[2J%1B]0;owned%07 and %08bye"},
        {"tab\there\x7f\xc2\x9b", "tab%09here%7F%C2%9B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        std::ostringstream out;
        ConsoleDialogs dialogs(out, false);
        dialogs.ShowMessageDialog(c.text, MessageKind::Warning, 'e', mbOK);
        // Progress and choice texts must come out changed in the same way as messages, or a raw
        // byte could still reach the terminal through them.
        dialogs.ShowProgress(c.text, 0, 'e');
        dialogs.ChooseItems({"a"}, c.text, 'e');
        EXPECT_EQ(out.str(), "Pagoro warning: " + c.printed + "\nPagoro progress: " + c.printed +
                                 "\nPagoro choice: " + c.printed + " -> load all\n");
    }
}

}  // namespace
}  // namespace pagoro
