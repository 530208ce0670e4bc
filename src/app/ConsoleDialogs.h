#pragma once
// The dialogs of the headless mode: nobody is there to answer, so every question is printed on
// standard error together with the answer taken for it: the affirmative button (OK, Yes or the
// custom Yes caption), or with "--answer no" the negative one (No, else Cancel).

#include <ostream>
#include <string>
#include <string_view>

#include "platform/Dialogs.h"

namespace pagoro {

class ConsoleDialogs : public Dialogs {
public:
    ConsoleDialogs(std::ostream& out, bool answerNo) : m_out(out), m_answerNo(answerNo) {}

    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override;
    // Every item is taken (or none with "--answer no").
    std::vector<std::string> ChooseItems(const std::vector<std::string>& items, const std::string& text,
                                         char language) override;
    void ShowProgress(const std::string& text, int position, char language) override;
    void SetProgress(int position) override {}
    void HideProgress() override;
    // Choosers cannot be answered without a person: they are cancelled.
    std::optional<std::string> chooseSaveFile(const FileChooserRequest& request) override;
    std::optional<std::string> chooseOpenFile(const FileChooserRequest& request) override;
    std::optional<std::string> chooseDirectory(const FileChooserRequest& request) override;

private:
    std::optional<std::string> cancelChooser(const FileChooserRequest& request);

    std::ostream& m_out;
    bool m_answerNo;
};

// The text for the terminal: each of its lines on a line of its own, the lines after the first
// indented by ContinuationIndent; passwords are removed and control bytes escaped as consoleText
// does, line by line.
inline constexpr std::string_view ContinuationIndent = "    ";
std::string consoleLines(const std::string& text);

}  // namespace pagoro
