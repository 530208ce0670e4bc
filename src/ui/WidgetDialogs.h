#pragma once
// The Dialogs of the windows build: questions, notices, choice lists and the progress box go to
// Pagoro's own message dialog (MessageDialog); files and folders are chosen with Qt's choosers.

#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

class QWidget;

namespace pagoro {

class MessageDialog;

class WidgetDialogs : public Dialogs {
public:
    // parent: the window the choosers open over (may be null); the message dialog itself is a
    // window of its own that stays on top.
    explicit WidgetDialogs(QWidget* parent = nullptr);
    ~WidgetDialogs() override;
    WidgetDialogs(const WidgetDialogs&) = delete;
    WidgetDialogs& operator=(const WidgetDialogs&) = delete;

    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override;
    std::vector<std::string> ChooseItems(const std::vector<std::string>& items, const std::string& text,
                                         char language) override;
    void ShowProgress(const std::string& text, int position, char language) override;
    void SetProgress(int position) override;
    void SetProgressText(const std::string& line) override;
    void HideProgress() override;

    std::optional<std::string> chooseSaveFile(const FileChooserRequest& request) override;
    std::optional<std::string> chooseOpenFile(const FileChooserRequest& request) override;
    std::optional<std::string> chooseDirectory(const FileChooserRequest& request) override;

    // The message dialog (for the language registry and the tests).
    MessageDialog& form();

private:
    MessageDialog& progressForm();

    QPointer<QWidget> m_parent;
    QPointer<MessageDialog> m_form;
    QPointer<MessageDialog> m_spare;     // a progress box shown while the dialog waits for an answer
    QPointer<MessageDialog> m_progress;  // the window holding the progress box
};

// "Name|pattern;pattern|Name|pattern" as a Qt file-dialog filter ("Name (pattern pattern);;...").
std::string qtFileFilter(const std::string& filter);

}  // namespace pagoro
