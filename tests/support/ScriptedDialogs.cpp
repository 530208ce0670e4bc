/*
 * Stands in for a user: each dialog call records its arguments, then takes the front entry of the
 * matching queue or falls back to a default, and returns at once. Tests fill the queues beforehand
 * and inspect the records afterwards. The three file choosers share one queue, so their answers
 * must be queued in the order of the calls.
 */
#include "support/ScriptedDialogs.h"

namespace pagoro::test {

// A scripted answer is returned as it is, even when buttons does not offer it.
DialogResult ScriptedDialogs::ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                                unsigned buttons) {
    asked.push_back({text, kind, language, buttons});
    DialogResult result;
    if (!answers.empty()) {
        result = answers.front();
        answers.pop_front();
    } else if (buttons & mbYes) {
        result = DialogResult::Yes;
    } else if (buttons & mbOK) {
        result = DialogResult::OK;
    } else {
        result = DialogResult::Cancel;
    }
    options.resetAfterClose();
    return result;
}

std::vector<std::string> ScriptedDialogs::ChooseItems(const std::vector<std::string>& items,
                                                      const std::string& text, char language) {
    // Recorded among the message dialogs as a confirmation with OK and Cancel, so asked keeps the
    // order of both kinds.
    asked.push_back({text, MessageKind::Confirmation, language, mbOK | mbCancel});
    std::vector<std::string> result = items;
    if (!choices.empty()) {
        result = choices.front();
        choices.pop_front();
    }
    options.resetAfterClose();
    return result;
}

void ScriptedDialogs::ShowProgress(const std::string& text, int position, char) {
    // Texts pile up over all calls, while position and visibility hold just the latest state.
    progressTexts.push_back(text);
    progressVisible = true;
    progressPosition = position;
}

void ScriptedDialogs::SetProgress(int position) { progressPosition = position; }

void ScriptedDialogs::HideProgress() {
    // The last position and the texts stay for the test to check after the progress has closed.
    progressVisible = false;
    options.resetAfterClose();
}

std::optional<std::string> ScriptedDialogs::nextFile(const FileChooserRequest& request) {
    chooserRequests.push_back(request);
    // An empty queue and a queued std::nullopt both return nothing, but only the latter uses up an
    // entry.
    if (files.empty()) return std::nullopt;
    auto result = files.front();
    files.pop_front();
    return result;
}

std::optional<std::string> ScriptedDialogs::chooseSaveFile(const FileChooserRequest& r) { return nextFile(r); }
std::optional<std::string> ScriptedDialogs::chooseOpenFile(const FileChooserRequest& r) { return nextFile(r); }
std::optional<std::string> ScriptedDialogs::chooseDirectory(const FileChooserRequest& r) { return nextFile(r); }

}  // namespace pagoro::test
