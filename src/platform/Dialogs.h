#pragma once
// How the core asks the user: the windows implement this with Pagoro's own message dialog,
// the headless mode answers on the console, the tests answer by script.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pagoro {

enum class MessageKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Message = 4 };

// Buttons of a message dialog, combined as a set.
enum DialogButton : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };

enum class DialogResult { None = 0, OK = 1, Cancel = 2, Yes = 6, No = 7 };

// Set by a caller before one call; every option is reset when the dialog closes,
// except AskAgainChecked, which the caller reads afterwards.
struct DialogOptions {
    std::function<void()> OnExtraButton;  // extra first button that runs this and leaves the dialog open
    std::string ExtraButtonCaption;
    bool AskAgainShown = false;
    bool AskAgainChecked = false;
    std::string YesCaption, NoCaption, CancelCaption, OKCaption;
    std::string ProgressTitle;
    bool ShowLogo = false;

    // What closing the dialog does to the options.
    void resetAfterClose() {
        const bool checked = AskAgainChecked;
        *this = DialogOptions{};
        AskAgainChecked = checked;
    }
};

// What a file chooser offers: a title, the proposed file or directory, a default extension and
// a filter in the form "Name|pattern|Name|pattern".
struct FileChooserRequest {
    std::string title;
    std::string proposed;
    std::string defaultExtension;
    std::string filter;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Modal question or notice; the result of the button pressed (Escape gives Cancel).
    virtual DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                           unsigned buttons) = 0;
    // The items (";"-separated records) the user left checked, whole; empty when he cancelled.
    // Never called with no items: callers take that as "nothing chosen" themselves.
    virtual std::vector<std::string> ChooseItems(const std::vector<std::string>& items, const std::string& text,
                                                 char language) = 0;
    virtual void ShowProgress(const std::string& text, int position, char language) = 0;
    virtual void SetProgress(int position) = 0;
    // A line under the progress box's text, such as the count of files done ("  3 / 40"); a box
    // without room for it (the terminal's) leaves it out.
    virtual void SetProgressText(const std::string& line) {}
    virtual void HideProgress() = 0;

    // Choosers; nothing when the user cancelled.
    virtual std::optional<std::string> chooseSaveFile(const FileChooserRequest& request) = 0;
    virtual std::optional<std::string> chooseOpenFile(const FileChooserRequest& request) = 0;
    virtual std::optional<std::string> chooseDirectory(const FileChooserRequest& request) = 0;

    DialogOptions options;
};

}  // namespace pagoro
