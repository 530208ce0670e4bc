#pragma once
// Dialogs for tests: every question is recorded, and answered from a script given in advance.

#include <deque>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace pagoro::test {

struct AskedMessage {
    std::string text;
    MessageKind kind;
    char language;
    unsigned buttons;
};

class ScriptedDialogs : public Dialogs {
public:
    // Answers for the next message dialogs, in order; when the script runs out, the dialog
    // answers the affirmative button it offers (Yes, else OK), as a user clicking through would.
    std::deque<DialogResult> answers;
    std::deque<std::vector<std::string>> choices;  // results of ChooseItems; empty script chooses all
    std::deque<std::optional<std::string>> files;  // results of the choosers; empty script cancels

    std::vector<AskedMessage> asked;
    std::vector<FileChooserRequest> chooserRequests;
    std::vector<std::string> progressTexts;
    std::vector<std::string> progressLines;  // the lines under the text, in order
    bool progressVisible = false;
    int progressPosition = -1;

    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override;
    std::vector<std::string> ChooseItems(const std::vector<std::string>& items, const std::string& text,
                                         char language) override;
    void ShowProgress(const std::string& text, int position, char language) override;
    void SetProgress(int position) override;
    void SetProgressText(const std::string& line) override { progressLines.push_back(line); }
    void HideProgress() override;
    std::optional<std::string> chooseSaveFile(const FileChooserRequest& request) override;
    std::optional<std::string> chooseOpenFile(const FileChooserRequest& request) override;
    std::optional<std::string> chooseDirectory(const FileChooserRequest& request) override;

private:
    std::optional<std::string> nextFile(const FileChooserRequest& request);
};

}  // namespace pagoro::test
