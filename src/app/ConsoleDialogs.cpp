/*
 * Each question is answered at once from its buttons and m_answerNo, without waiting, and the
 * answer is printed. Callers set captions in the shared options before a call, so these are read
 * first and resetAfterClose() comes last.
 */
#include "app/ConsoleDialogs.h"

#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

const char* kindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return "warning";
        case MessageKind::Error: return "error";
        case MessageKind::Information: return "information";
        case MessageKind::Confirmation: return "confirmation";
        case MessageKind::Message: break;
    }
    return "message";
}

}  // namespace

// Trimming comes first so that line breaks at the ends leave no stray " / ". The pair is replaced
// before single characters, or "a\n\rb" would become "a", two blanks and "b" instead of "a / b".
std::string oneLine(const std::string& text) {
    std::string line = replaceAll(trim(text), "\n\r", " / ");
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    // Messages quote addresses, names and server answers: no password and no control byte
    // reaches the terminal.
    return consoleText(line);
}

DialogResult ConsoleDialogs::ShowMessageDialog(const std::string& text, MessageKind kind, char, unsigned buttons) {
    struct Choice {
        DialogResult result;
        std::string caption;
    };
    const auto caption = [](const std::string& custom, const char* standard) {
        return custom.empty() ? std::string(standard) : custom;
    };
    std::optional<Choice> affirmative, negative;
    // Yes goes before OK, and No before Cancel: with mbYes | mbNo | mbCancel the candidates are
    // Yes and No. A custom caption changes only the printed word, not the result.
    if (buttons & mbYes) affirmative = Choice{DialogResult::Yes, caption(options.YesCaption, "yes")};
    else if (buttons & mbOK) affirmative = Choice{DialogResult::OK, caption(options.OKCaption, "ok")};
    if (buttons & mbNo) negative = Choice{DialogResult::No, caption(options.NoCaption, "no")};
    else if (buttons & mbCancel) negative = Choice{DialogResult::Cancel, caption(options.CancelCaption, "cancel")};

    // Cancel stands when none of the four buttons is offered. With m_answerNo and OK alone there
    // is no negative choice, so OK is still the answer.
    Choice answer{DialogResult::Cancel, "cancel"};
    if (m_answerNo && negative) answer = *negative;
    else if (affirmative) answer = *affirmative;
    else if (negative) answer = *negative;

    m_out << "Pagoro " << kindName(kind) << ": " << oneLine(text) << " -> " << answer.caption << "\n";
    // The box is ticked whichever button was taken, also under m_answerNo.
    if (options.AskAgainShown) options.AskAgainChecked = true;
    options.resetAfterClose();
    return answer.result;
}

std::vector<std::string> ConsoleDialogs::ChooseItems(const std::vector<std::string>& items, const std::string& text,
                                                     char) {
    m_out << "Pagoro choice: " << oneLine(text) << " -> " << (m_answerNo ? "cancel" : "load all") << "\n";
    options.resetAfterClose();
    // An empty list comes back empty in both cases; only the printed line tells them apart.
    return m_answerNo ? std::vector<std::string>{} : items;
}

// The position is ignored, and the options stay as they are until HideProgress resets them.
void ConsoleDialogs::ShowProgress(const std::string& text, int, char) {
    m_out << "Pagoro progress: " << oneLine(text) << "\n";
}

void ConsoleDialogs::HideProgress() { options.resetAfterClose(); }

// Shared by the three choosers; m_answerNo makes no difference here, and the empty optional stands
// for the cancelled choice.
std::optional<std::string> ConsoleDialogs::cancelChooser(const FileChooserRequest& request) {
    m_out << "Pagoro file choice: " << oneLine(request.title) << " -> cancel\n";
    options.resetAfterClose();
    return std::nullopt;
}

std::optional<std::string> ConsoleDialogs::chooseSaveFile(const FileChooserRequest& r) { return cancelChooser(r); }
std::optional<std::string> ConsoleDialogs::chooseOpenFile(const FileChooserRequest& r) { return cancelChooser(r); }
std::optional<std::string> ConsoleDialogs::chooseDirectory(const FileChooserRequest& r) { return cancelChooser(r); }

}  // namespace pagoro
