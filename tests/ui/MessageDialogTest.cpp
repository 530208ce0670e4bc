#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "WidgetTestApplication.h"
#include "ui/MessageDialog.h"

namespace pagoro {
namespace {

// Runs the action once the modal dialog's loop runs.
void whenShown(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

void pressEscape(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

QStringList captions(const MessageDialog& form) {
    QStringList result;
    for (const QPushButton* button : form.buttons()) result << button->text();
    return result;
}

QPushButton* buttonCaptioned(const MessageDialog& form, const QString& caption) {
    for (QPushButton* button : form.buttons())
        if (button->text() == caption) return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

QStringList shownLines(const MessageDialog& form) {
    return form.Memo1()->toPlainText().split('\n');
}

class MessageDialogTest : public ::testing::Test {
protected:
    const bool application = (test::ensureWidgetApplication(), true);  // before any widget
    DialogOptions options;
    MessageDialog form{options};
};

// Buttons stand left to right as extra, cancel, OK, no, yes, named but1.. in that order, 70 pixels
// wide plus 6 per character beyond 9, 8 apart, the row centred; each answers its own result.
TEST_F(MessageDialogTest, ButtonRowOrderWidthsAndResults) {
    struct Case {
        unsigned buttons;
        char language;
        std::string extra, yesCaption;
        QStringList expected;
        QList<int> widths;
        QString press;
        DialogResult result;
    };
    const Case cases[] = {
        {mbYes | mbNo | mbCancel, 'e', "", "", {"cancel", "no", "yes"}, {70, 70, 70}, "no", DialogResult::No},
        {mbOK | mbCancel, 'g', "", "", {"Abbrechen", "OK"}, {70, 70}, "OK", DialogResult::OK},
        {mbYes | mbNo,
         'e',
         "details",
         "save as list",
         {"details", "no", "save as list"},
         {70, 70, 88},
         "save as list",
         DialogResult::Yes},
        {mbYes | mbOK | mbNo | mbCancel,
         'g',
         "",
         "",
         {"Abbrechen", "OK", "Nein", "Ja"},
         {70, 70, 70, 70},
         "Abbrechen",
         DialogResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.join(",").toStdString());
        if (!c.extra.empty()) {
            options.OnExtraButton = [] {};
            options.ExtraButtonCaption = c.extra;
        }
        options.YesCaption = c.yesCaption;
        whenShown([&] {
            EXPECT_EQ(captions(form), c.expected);
            const auto buttons = form.buttons();
            int row = MessageDialog::ButtonGap * (static_cast<int>(buttons.size()) - 1);
            for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
                EXPECT_EQ(buttons[i]->objectName(), QString("but%1").arg(i + 1));
                EXPECT_EQ(buttons[i]->width(), c.widths.value(i));
                EXPECT_EQ(buttons[i]->height(), MessageDialog::ButtonHeight);
                row += buttons[i]->width();
                if (i > 0) {
                    EXPECT_EQ(buttons[i]->x(), buttons[i - 1]->x() + buttons[i - 1]->width() + 8);
                }
            }
            EXPECT_EQ(buttons.front()->x(), (form.BottomPanel()->width() - row) / 2);
            buttonCaptioned(form, c.press)->click();
        });
        EXPECT_EQ(form.ShowMessageDialog("Question?", MessageKind::Confirmation, c.language, c.buttons),
                  c.result);
        EXPECT_TRUE(form.buttons().empty());
        EXPECT_FALSE(form.isVisible());
    }
}

// The text is trimmed and cut at "\n\r" only; fewer than two lines are padded at the top.
TEST_F(MessageDialogTest, TextLinesSplitAndShortTextOnSecondLine) {
    struct Case {
        std::string text;
        QStringList lines;
    };
    const Case cases[] = {
        {"Saved.", {"", "Saved."}},
        {"", {"", ""}},
        {"  one\n\rtwo\n\rthree\n\r ", {"one", "two", "three"}},
        {"x\n\r\n\ry", {"x", "", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList seen;
        whenShown([&] {
            seen = shownLines(form);
            form.buttons().front()->click();
        });
        form.ShowMessageDialog(c.text, MessageKind::Information, 'e', mbOK);
        EXPECT_EQ(seen, c.lines);
    }
}

// Window title and picture by kind; a message has no picture and a narrow picture panel.
TEST_F(MessageDialogTest, TitleAndPictureByKind) {
    struct Case {
        MessageKind kind;
        char language;
        QString title;
        int pictureWidth;
    };
    const Case cases[] = {{MessageKind::Warning, 'e', "warning", 60},
                          {MessageKind::Error, 'g', "Fehler", 60},
                          {MessageKind::Confirmation, 'g', "Bestätigen", 60},
                          {MessageKind::Message, 'e', "message", 10}};
    for (const Case& c : cases) {
        QString title;
        int width = 0;
        whenShown([&] {
            title = form.windowTitle();
            width = form.PicPanel()->width();
            form.buttons().front()->click();
        });
        form.ShowMessageDialog("x", c.kind, c.language, mbOK);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(width, c.pictureWidth);
    }
}

// A long line widens the window up to 500 pixels; a text taller than the screen gets a scroll bar
// and the screen's height less 40, 25 pixels wider.
TEST_F(MessageDialogTest, WidthAndHeightRules) {
    QSize small, wide, tall;
    bool tallScrolls = false;
    whenShown([&] {
        small = form.size();
        form.buttons().front()->click();
    });
    form.ShowMessageDialog("short", MessageKind::Information, 'e', mbOK);
    whenShown([&] {
        wide = form.size();
        form.buttons().front()->click();
    });
    form.ShowMessageDialog(std::string(300, 'W'), MessageKind::Information, 'e', mbOK);
    std::string many;
    for (int i = 0; i < 200; ++i) many += "line\n\r";
    whenShown([&] {
        tall = form.size();
        tallScrolls = form.Memo1()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        form.buttons().front()->click();
    });
    form.ShowMessageDialog(many, MessageKind::Information, 'e', mbOK);

    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    EXPECT_EQ(small.width(), 250);
    EXPECT_LT(small.height(), 100);
    EXPECT_EQ(wide.width(), 500);
    EXPECT_EQ(tall, QSize(250 + 25, screenHeight - 40));
    EXPECT_TRUE(tallScrolls);
    EXPECT_EQ(form.Memo1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// The extra button runs its handler and leaves the dialog open; closing resets every option but
// the state of the ask-again box, which stays until the next dialog that shows the box.
TEST_F(MessageDialogTest, ExtraButtonStaysOpenAndOptionsResetOnClose) {
    int extraRuns = 0;
    bool openAfterExtra = false;
    bool boxShown = false;
    int bottomHeight = 0;
    options.OnExtraButton = [&] { ++extraRuns; };
    options.ExtraButtonCaption = "help";
    options.AskAgainShown = true;
    options.NoCaption = "keep";
    whenShown([&] {
        buttonCaptioned(form, "help")->click();
        buttonCaptioned(form, "help")->click();
        openAfterExtra = form.isVisible() && form.mode() == MessageDialog::Mode::Message;
        boxShown = form.CheckBox()->isVisible() && form.CheckBox()->isChecked();
        bottomHeight = form.BottomPanel()->height();
        form.CheckBox()->setChecked(false);
        buttonCaptioned(form, "keep")->click();
    });
    EXPECT_EQ(form.ShowMessageDialog("Go on?", MessageKind::Warning, 'e', mbYes | mbNo), DialogResult::No);
    EXPECT_EQ(extraRuns, 2);
    EXPECT_TRUE(openAfterExtra);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(bottomHeight, 50);
    EXPECT_FALSE(options.OnExtraButton);
    EXPECT_TRUE(options.ExtraButtonCaption.empty());
    EXPECT_TRUE(options.NoCaption.empty());
    EXPECT_FALSE(options.AskAgainShown);
    EXPECT_FALSE(options.AskAgainChecked);
    EXPECT_FALSE(form.CheckBox()->isVisible());

    // The next dialog without the box neither shows it nor changes the answer read before.
    QStringList next;
    whenShown([&] {
        next = captions(form);
        boxShown = form.CheckBox()->isVisible();
        form.buttons().front()->click();
    });
    form.ShowMessageDialog("Next", MessageKind::Warning, 'e', mbYes | mbNo);
    EXPECT_EQ(next, QStringList({"no", "yes"}));
    EXPECT_FALSE(boxShown);
    EXPECT_FALSE(options.AskAgainChecked);
}

// Escape answers Cancel in a message and in a choice list, and is ignored by a progress box.
TEST_F(MessageDialogTest, EscapeGivesCancelExceptInProgress) {
    whenShown([&] { pressEscape(form.buttons().back()); });
    EXPECT_EQ(form.ShowMessageDialog("Sure?", MessageKind::Confirmation, 'e', mbYes | mbNo),
              DialogResult::Cancel);

    whenShown([&] { pressEscape(form.CheckListBox()); });
    EXPECT_TRUE(form.ChooseItems({"a", "b"}, "Pick", 'e').empty());

    form.ShowProgress("working", 10, 'e');
    pressEscape(&form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.mode(), MessageDialog::Mode::Progress);
    form.HideProgress();
    EXPECT_FALSE(form.isVisible());
}

// The list shows field 2 of an item, or field 0 when field 2 is empty, and returns checked items
// whole in list order; a double click inverts the selected marks.
TEST_F(MessageDialogTest, ChooseItemsShowsTitlesAndReturnsWholeItems) {
    const std::vector<std::string> items = {"\"http://a/x.htm\";\"0\";\"Page; one\"",
                                            "\"http://b/y.htm\";\"0\";\"\"", "\"http://c/\";\"1\";\"Third\""};
    QStringList shown;
    QString title, load;
    whenShown([&] {
        for (int i = 0; i < form.CheckListBox()->count(); ++i) {
            shown << form.CheckListBox()->item(i)->text();
            EXPECT_EQ(form.CheckListBox()->item(i)->checkState(), Qt::Checked);
        }
        title = form.windowTitle();
        load = form.buttons().back()->text();
        form.CheckListBox()->item(0)->setCheckState(Qt::Unchecked);
        form.CheckListBox()->item(2)->setSelected(true);
        form.CheckListBox()->item(0)->setSelected(true);
        emit form.CheckListBox()->itemDoubleClicked(form.CheckListBox()->item(2));
        form.buttons().back()->click();
    });
    const auto chosen = form.ChooseItems(items, "Which pages?", 'e');
    EXPECT_EQ(shown, QStringList({"Page; one", "http://b/y.htm", "Third"}));
    EXPECT_EQ(title, "Please choose...");
    EXPECT_EQ(load, "load");
    EXPECT_EQ(chosen, (std::vector<std::string>{items[0], items[1]}));
    EXPECT_EQ(form.CheckListBox()->count(), 0);
    EXPECT_FALSE(form.CheckListBox()->isVisible());

    whenShown([&] { buttonCaptioned(form, "Abbrechen")->click(); });
    EXPECT_TRUE(form.ChooseItems(items, "Welche?", 'g').empty());

    bool appeared = false;
    whenShown([&] { appeared = form.isVisible(); });
    EXPECT_TRUE(form.ChooseItems({}, "none", 'e').empty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(appeared);
}

// The progress box shows its text on the second line, its bar, and an extra button that runs its
// handler; a message closes it and drops that button, while options set for the message hold.
TEST_F(MessageDialogTest, ProgressBoxAndMessageThatClosesIt) {
    int cancels = 0;
    options.OnExtraButton = [&] { ++cancels; };
    options.ExtraButtonCaption = "stop";
    options.ProgressTitle = "cleaning";
    form.ShowProgress("cleaning the cache", 5, 'e');
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(form.windowTitle(), "cleaning");
    EXPECT_EQ(shownLines(form), QStringList({"", "cleaning the cache"}));
    ASSERT_EQ(captions(form), QStringList({"stop"}));
    EXPECT_EQ(form.buttons().front()->x(), (250 - 70) / 2);
    form.SetProgress(40);
    EXPECT_EQ(form.ProgressBar1()->value(), 40);
    // A count under the text: the box grows by one line, once.
    const int height = form.height();
    form.SetProgressText("  1 / 3");
    form.SetProgressText("  2 / 3");
    EXPECT_EQ(shownLines(form), QStringList({"", "cleaning the cache", "  2 / 3"}));
    EXPECT_GT(form.height(), height);
    EXPECT_EQ(form.height(), height + QFontMetrics(form.Memo1()->font()).lineSpacing());
    form.buttons().front()->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(form.isVisible());

    options.YesCaption = "go";
    QStringList during;
    bool barShown = true;
    whenShown([&] {
        during = captions(form);
        barShown = form.ProgressBar1()->isVisible();
        buttonCaptioned(form, "go")->click();
    });
    EXPECT_EQ(form.ShowMessageDialog("Continue?", MessageKind::Confirmation, 'e', mbYes), DialogResult::Yes);
    EXPECT_EQ(during, QStringList({"go"}));
    EXPECT_FALSE(barShown);
    EXPECT_FALSE(form.isVisible());

    // The next box has no extra button; a long text widens it as far as a message may grow.
    form.ShowProgress(std::string(200, 'W'), 0, 'g');
    EXPECT_EQ(form.windowTitle(), "Fortschritt ...");
    EXPECT_TRUE(form.buttons().empty());
    EXPECT_EQ(form.width(), 500);
    form.HideProgress();
    EXPECT_TRUE(form.windowTitle().isEmpty());
}

}  // namespace
}  // namespace pagoro
