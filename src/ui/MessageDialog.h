#pragma once
// Pagoro's own message dialog: a bilingual text with the picture of its kind and a row of buttons,
// optionally an extra button that runs a handler without closing and an "ask next time again ?"
// box. The same window serves as a check list to choose items from and as a non-modal progress
// box. It is created once and reused; the options of a call live in the DialogOptions it was given.

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "ui/LanguageAware.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace pagoro {

class MessageDialog : public QDialog, public LanguageAware {
public:
    enum class Mode { Hidden, Message, Choice, Progress };

    explicit MessageDialog(DialogOptions& options, QWidget* parent = nullptr);

    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons);
    // The checked items, whole, when the user pressed "load"; empty otherwise or without items.
    std::vector<std::string> ChooseItems(const std::vector<std::string>& items, const std::string& text,
                                         char language);
    void ShowProgress(const std::string& text, int position, char language);
    void SetProgress(int position);
    // The box's third line; the box grows by a line the first time.
    void SetProgressText(const std::string& line);
    void HideProgress();

    // Escape: Cancel in a message or a choice, nothing in a progress box.
    void reject() override;
    void LanguageCaptions(char language) override;

    Mode mode() const { return m_mode; }
    // Shown modally as a message or a choice list (a second modal call needs a window of its own).
    bool isModalBusy() const { return m_mode == Mode::Message || m_mode == Mode::Choice; }

    // The components, for the windows' tests.
    QPlainTextEdit* Memo1() const { return m_memo1; }
    QListWidget* CheckListBox() const { return m_checkListBox; }
    QProgressBar* ProgressBar1() const { return m_progressBar1; }
    QCheckBox* CheckBox() const { return m_checkBox; }
    QWidget* PicPanel() const { return m_picPanel; }
    QWidget* BottomPanel() const { return m_bottomPanel; }
    // The buttons of the dialog on screen in creation order, named "but1", "but2", ...
    std::vector<QPushButton*> buttons() const;

    // 70 pixels, and 6 more for each character of the caption beyond 9.
    static int buttonWidth(const QString& caption);
    // The text trimmed and cut at every "\n\r" (line feed, carriage return).
    static QStringList splitLines(const std::string& text);

    static constexpr int PictureWidth = 60;
    static constexpr int NarrowPictureWidth = 10;
    static constexpr int RightWidth = 10;
    static constexpr int ButtonHeight = 21;
    static constexpr int ButtonGap = 8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare(int clientWidth, int clientHeight, int pictureWidth);
    void setPicture(const QPixmap& picture);
    QPixmap kindPicture(MessageKind kind) const;
    QPixmap logo() const;
    // Puts the lines into the text and widens the window for the widest one (up to the maximum).
    void showLines(const QStringList& lines, int& clientWidth);
    int textAreaWidth(int clientWidth) const;
    // The lines the memo shows for the text's lines at that window width, wrapped ones counted whole.
    int shownLineCount(const QStringList& lines, int clientWidth) const;
    QPushButton* addButton(const QString& caption, int width, DialogResult result);
    // The created buttons left to right from left0, 8 pixels apart, 5 from the top.
    void placeButtons(int left0);
    void destroyButtons();
    void centre();
    void closeProgress();
    // What closing a message or choice dialog does to the options.
    void FormClose();
    void CheckListBoxDblClick();

    DialogOptions& m_options;
    char m_language = 'e';
    Mode m_mode = Mode::Hidden;
    int m_maxClientWidth = 500;
    int m_lineHeight = 4;                   // the greatest line height measured
    std::function<void()> m_progressExtra;  // the progress box's own extra button

    QWidget* m_topPanel = nullptr;
    QWidget* m_picPanel = nullptr;
    QLabel* m_image1 = nullptr;
    QWidget* m_rightPanel = nullptr;
    QWidget* m_memoListPanel = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QListWidget* m_checkListBox = nullptr;
    QProgressBar* m_progressBar1 = nullptr;
    QWidget* m_bottomPanel = nullptr;
    QCheckBox* m_checkBox = nullptr;
    std::vector<QPushButton*> m_buttons;
};

}  // namespace pagoro
