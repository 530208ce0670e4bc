/*
 * Answers dialogs at once, without input: the reply follows from the buttons offered and from
 * m_answerNo, and is printed behind the question. Message texts and chooser titles pass through
 * consoleLines first, so long server answers stay readable. Callers put captions into the shared
 * options before a call. They are read here before resetAfterClose runs, and that order must stay.
 */
#include "app/ConsoleDialogs.h"

#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

// Without a default label a compiler can warn when a new kind is added; a value that matches no
// case is printed as "message".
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

std::string consoleLines(const std::string& text) {
    const std::string whole = trim(text);
    std::string result;
    std::size_t start = 0;
    while (true) {
        std::size_t end = whole.find_first_of("\r\n", start);
        std::string line = whole.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        // Messages quote addresses, names and server answers: no password and no control byte
        // reaches the terminal.
        if (start > 0) result += line.empty() ? "\n" : "\n" + std::string(ContinuationIndent);
        result += consoleText(line);
        if (end == std::string::npos) break;
        // One line break is "\n\r" (the dialogs' own), "\r\n", "\n" or "\r".
        const char first = whole[end];
        start = end + 1;
        // A second break character is swallowed only if it differs from the first: "a\r\nb" gives
        // two lines, while "a\n\nb" keeps its empty line and gives three.
        if (start < whole.size() && (whole[start] == '\r' || whole[start] == '\n') && whole[start] != first) ++start;
    }
    return result;
}

// Reduces the button mask to at most one affirmative and one negative choice, where Yes goes
// before OK and No before Cancel. For mbYes | mbNo | mbCancel the result is Yes, or No with
// m_answerNo.
DialogResult ConsoleDialogs::ShowMessageDialog(const std::string& text, MessageKind kind, char, unsigned buttons) {
    struct Choice {
        DialogResult result;
        std::string caption;
    };
    // A custom caption changes only the printed word, not the returned result.
    const auto caption = [](const std::string& custom, const char* standard) {
        return custom.empty() ? std::string(standard) : custom;
    };
    std::optional<Choice> affirmative, negative;
    if (buttons & mbYes) affirmative = Choice{DialogResult::Yes, caption(options.YesCaption, "yes")};
    else if (buttons & mbOK) affirmative = Choice{DialogResult::OK, caption(options.OKCaption, "ok")};
    if (buttons & mbNo) negative = Choice{DialogResult::No, caption(options.NoCaption, "no")};
    else if (buttons & mbCancel) negative = Choice{DialogResult::Cancel, caption(options.CancelCaption, "cancel")};

    // Stays in force when the mask holds none of the four buttons.
    Choice answer{DialogResult::Cancel, "cancel"};
    // With OK alone there is no negative choice, so the message returns OK even with m_answerNo.
    if (m_answerNo && negative) answer = *negative;
    else if (affirmative) answer = *affirmative;
    else if (negative) answer = *negative;

    // A message that asks nothing (OK alone) is printed without an answer.
    m_out << "Pagoro " << kindName(kind) << ": " << consoleLines(text);
    if ((buttons & ~unsigned(mbOK)) != 0) m_out << " -> " << answer.caption;
    m_out << "\n";
    if (options.AskAgainShown) options.AskAgainChecked = true;
    options.resetAfterClose();
    return answer.result;
}

// An empty result stands for cancelling; an empty list of items returns the same, whichever answer
// is printed.
std::vector<std::string> ConsoleDialogs::ChooseItems(const std::vector<std::string>& items, const std::string& text,
                                                     char) {
    m_out << "Pagoro choice: " << consoleLines(text) << " -> " << (m_answerNo ? "cancel" : "load all") << "\n";
    options.resetAfterClose();
    return m_answerNo ? std::vector<std::string>{} : items;
}

void ConsoleDialogs::ShowProgress(const std::string& text, int, char) {
    m_out << "Pagoro progress: " << consoleLines(text) << "\n";
}

void ConsoleDialogs::HideProgress() { options.resetAfterClose(); }

// Shared by the three choosers. m_answerNo plays no part here, so callers must cope with an empty
// optional in both modes.
std::optional<std::string> ConsoleDialogs::cancelChooser(const FileChooserRequest& request) {
    m_out << "Pagoro file choice: " << consoleLines(request.title) << " -> cancel\n";
    options.resetAfterClose();
    return std::nullopt;
}

std::optional<std::string> ConsoleDialogs::chooseSaveFile(const FileChooserRequest& r) { return cancelChooser(r); }
std::optional<std::string> ConsoleDialogs::chooseOpenFile(const FileChooserRequest& r) { return cancelChooser(r); }
std::optional<std::string> ConsoleDialogs::chooseDirectory(const FileChooserRequest& r) { return cancelChooser(r); }

}  // namespace pagoro
