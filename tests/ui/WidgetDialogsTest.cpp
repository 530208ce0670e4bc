/*
 * Checks that a question asked from within an open message dialog gets its own window, and that
 * file filters are turned into Qt's form. Modal calls block, so the clicks that answer them are
 * queued first as zero-delay timers and run in the dialogs' own event loops.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "WidgetTestApplication.h"
#include "ui/MessageDialog.h"
#include "ui/WidgetDialogs.h"

namespace pagoro {
namespace {

// Returns null when no button has this caption. The callers click the result unchecked, so the
// captions must fit the language passed to the dialog.
QPushButton* buttonCaptioned(const MessageDialog& form, const QString& caption) {
    for (QPushButton* button : form.buttons())
        if (button->text() == caption) return button;
    return nullptr;
}

// The handler of an extra button may ask a question of its own: it gets a window of its own, and
// the dialog that asked first stays open with its buttons.
TEST(WidgetDialogsTest, ExtraButtonHandlerMayAskAQuestion) {
    test::ensureWidgetApplication();
    WidgetDialogs dialogs;
    DialogResult inner = DialogResult::None;
    MessageDialog* nested = nullptr;
    dialogs.options.OnExtraButton = [&] {
        // Queued before the inner question blocks, so it fires while that question is the active
        // modal window.
        QTimer::singleShot(0, [&] {
            nested = dynamic_cast<MessageDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(nested, nullptr);
            buttonCaptioned(*nested, "yes")->click();
        });
        inner = dialogs.ShowMessageDialog("Really stop?", MessageKind::Confirmation, 'e', mbYes | mbNo);
    };
    dialogs.options.ExtraButtonCaption = "stop";
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        // click returns only after the handler and its whole inner question are done, so stillOpen
        // describes the outer dialog afterwards, with "ok" and "stop" as its two buttons.
        buttonCaptioned(dialogs.form(), "stop")->click();
        stillOpen = dialogs.form().isVisible() && dialogs.form().buttons().size() == 2;
        buttonCaptioned(dialogs.form(), "ok")->click();
    });
    EXPECT_EQ(dialogs.ShowMessageDialog("Working", MessageKind::Information, 'e', mbOK), DialogResult::OK);
    EXPECT_EQ(inner, DialogResult::Yes);
    EXPECT_NE(nested, &dialogs.form());
    EXPECT_TRUE(stillOpen);
}

TEST(WidgetDialogsTest, FileFiltersInQtForm) {
    EXPECT_EQ(qtFileFilter("Pagoro|*.pgr|All files|*.*"), "Pagoro (*.pgr);;All files (*.*)");
    // Patterns of one type are separated by a space in Qt, not by a semicolon.
    EXPECT_EQ(qtFileFilter("Pages|*.htm;*.html"), "Pages (*.htm *.html)");
    EXPECT_EQ(qtFileFilter(""), "");
}

}  // namespace
}  // namespace pagoro
