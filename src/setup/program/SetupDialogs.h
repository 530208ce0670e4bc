/*
 * One window serves both messages and progress, so the two cannot be on screen together. A message
 * blocks its caller until it is answered, while progress runs between ShowProgress and
 * HideProgress with the caller at work. Calls belong on the GUI thread, as for any Qt widget.
 */
#pragma once
// The installer's own message and progress window behind Dialogs: the layout comes from
// layoutInstallerMessage, this class only draws it.

#include <QDialog>
#include <vector>

#include "platform/Dialogs.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace pagoro {

class SetupDialogs : public QDialog, public Dialogs {
public:
    SetupDialogs();

    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language, unsigned buttons) override;
    std::vector<std::string> ChooseItems(const std::vector<std::string>& items, const std::string& text,
                                         char language) override;
    void ShowProgress(const std::string& text, int position, char language) override;
    void SetProgress(int position) override;
    void HideProgress() override;
    std::optional<std::string> chooseSaveFile(const FileChooserRequest& request) override;
    std::optional<std::string> chooseOpenFile(const FileChooserRequest& request) override;
    std::optional<std::string> chooseDirectory(const FileChooserRequest& request) override;

protected:
    void reject() override;

private:
    void clearButtons();

    // Created in the constructor and owned by Qt through their parents.
    QWidget* m_picturePanel;
    QLabel* m_picture;
    QPlainTextEdit* m_text;
    QProgressBar* m_progress;
    QWidget* m_bottom;
    // The buttons of the current message; empty during progress.
    std::vector<QPushButton*> m_buttons;
    // Set from ShowProgress to HideProgress; blocks reject meanwhile.
    bool m_inProgress = false;
};

}  // namespace pagoro
