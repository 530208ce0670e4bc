/*
 * Runs the file type dialog through its own buttons against a type list and a user store in a
 * scratch directory. The form works directly on the shared list, so the tests compare what it
 * shows with the list's count and entries after each step. Messages go to scripted dialogs, which
 * record the text for checking.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "WidgetTestApplication.h"
#include "config/FileTypes.h"
#include "config/UserStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "ui/FileTypeDialog.h"

namespace pagoro {
namespace {

// Members are built in the order they are declared: the application before any widget, the
// directory before the store that lives in it, and the list, store and dialogs before the form
// that receives them.
class FileTypeDialogTest : public ::testing::Test {
protected:
    // Runs after the form is built, so the form gets a list that is filled only now; it then holds
    // the three built-in types.
    void SetUp() override { types.load('e', store); }
    const bool application = (test::ensureWidgetApplication(), true);  // before any widget
    test::TempDirectory dir;
    UserStore store{dir.path()};
    FileTypes types;
    test::ScriptedDialogs dialogs;
    FileTypeDialog form{types, store, dialogs};
};

// "add" opens the empty dialog; OK refuses an empty name and stays open, then stores the type at once.
TEST_F(FileTypeDialogTest, AddedTypeIsCheckedAndStored) {
    form.addTypeClick();
    ASSERT_TRUE(form.isVisible());
    EXPECT_TRUE(form.NameEdit()->text().isEmpty());
    // The new entry joins the list before OK, 3 + 1 = 4, which is why cancelling has to remove it
    // again.
    EXPECT_EQ(types.count(), 4u);

    form.TypeEdit()->setText("*tn*gif");
    form.OKButton()->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Please give a name!");
    EXPECT_TRUE(form.isVisible());

    form.NameEdit()->setText("thumbs");
    form.OKButton()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(types.entry(3), "thumbs|*tn*gif");
    // A second store on the same directory shows that OK wrote the type out. Index 3 of the list
    // is key "0" here, as the built-in types are not counted.
    EXPECT_EQ(UserStore(dir.path()).read("filetypes", "0"), "thumbs|*tn*gif");
}

// Cancel, and Escape alike, take back an entry just added; a built-in type shows but cannot change.
TEST_F(FileTypeDialogTest, CancelEscapeAndBuiltInTypes) {
    form.addTypeClick();
    form.cancelButton()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(types.count(), 3u);

    form.addTypeClick();
    form.reject();  // what Escape and the window's close do
    EXPECT_EQ(types.count(), 3u);

    types.select(1);
    ASSERT_TRUE(form.typePropertiesClick());
    EXPECT_EQ(form.NameEdit()->text(), "movies");
    EXPECT_EQ(form.TypeEdit()->text(), "*.mov;*.mpeg;*.mpg;*.avi");
    form.OKButton()->click();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "The first three items cannot be changed!");
    // Nothing was added this time, so the same cancel must leave the list at three.
    form.cancelButton()->click();
    EXPECT_EQ(types.count(), 3u);
}

TEST_F(FileTypeDialogTest, LanguageSwitch) {
    form.LanguageCaptions('g');
    EXPECT_EQ(form.windowTitle(), "Eigenschaften");
    EXPECT_EQ(form.cancelButton()->text(), "Abbrechen");
    EXPECT_EQ(form.Label2()->text(), "Typ(en) : (z.B.: *.jpg;*tn*gif; )");
    form.LanguageCaptions('e');
    EXPECT_EQ(form.windowTitle(), "properties");
    EXPECT_EQ(form.cancelButton()->text(), "cancel");
    EXPECT_EQ(form.Label2()->text(), "Type(s) : (example: *.jpg;*tn*gif; )");
}

}  // namespace
}  // namespace pagoro
