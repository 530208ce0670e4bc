/*
 * Exercises the list of file types: three built-in entries followed by the user's own, which live
 * in the store's "filetypes" section under keys counted from 0. An entry is a name and its
 * patterns joined by a bar, and a separate selection text says which entries are checked. The
 * tests load the list, then act as the dialog would by selecting, adding, editing, deleting and
 * checking entries, and compare the list, the messages shown and the store. Confirming an edit
 * writes to the store at once, while a deletion waits for save.
 */
#include "config/FileTypes.h"

#include <gtest/gtest.h>

#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::ScriptedDialogs;
using test::TempDirectory;

// Without a closing semicolon, as in the entry itself; SelectedPatterns adds one.
const std::string Pictures = "*.jpg;*.jpeg;*.gif;*.jpe";
const std::string Sounds = "*.wav;*.snd;*.aif";

class FileTypesTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the directory has to come before the
    // store that takes its path.
    TempDirectory dir;
    UserStore store{dir.path()};
    FileTypes types;
    ScriptedDialogs dialogs;
};

TEST_F(FileTypesTest, FreshStoreGivesTheThreeBuiltInTypesInTheLanguage) {
    types.load('e', store);
    ASSERT_EQ(types.count(), 3u);
    EXPECT_EQ(types.entry(0), "pictures|" + Pictures);
    EXPECT_EQ(types.name(1), "movies");
    EXPECT_EQ(types.patterns(2), Sounds);
    // Loading again replaces the list, and with it the names; the patterns do not depend on the
    // language.
    types.load('g', store);
    EXPECT_EQ(types.name(0), "Bilder");
    EXPECT_EQ(types.name(1), "Animationen");
    EXPECT_EQ(types.name(2), "Sounds");
    types.applySelection("0;");
    EXPECT_EQ(types.SelectedPatterns(), Pictures + ";");
}

// Keys are read upwards from "0" until one is missing. Here "2" is absent, so "3" is not reached
// and the count is 3 + 2 = 5. An entry without a bar still takes its place in the list, but with
// empty patterns.
TEST_F(FileTypesTest, UserTypesComeFromTheStoreUpToTheFirstGap) {
    store.write("filetypes", "0", "thumbs|*tn*gif");
    store.write("filetypes", "1", "no bar here");
    store.write("filetypes", "3", "after the gap|*.x");
    types.load('e', store);
    ASSERT_EQ(types.count(), 5u);
    EXPECT_EQ(types.name(3), "thumbs");
    EXPECT_EQ(types.patterns(4), "");  // matches nothing
}

// With four entries loaded, valid positions are 0 to 3, so 7 and -1 are skipped. Text that does
// not start with a number counts as 0: in "1;x;2;" the x checks entry 0. An empty part ends the
// reading, which is why "2;;3;" loses the 3. Hexadecimal is not understood here, so "0x3" gives 0,
// and quotes are ignored. The text written back is in list order and closed by a semicolon.
TEST_F(FileTypesTest, SelectionReadingRules) {
    store.write("filetypes", "0", "thumbs|*tn*gif");
    const struct {
        const char* stored;
        const char* checked;  // selection written back
    } cases[] = {
        {"0;3;", "0;3;"}, {"1;x;2;", "0;1;2;"}, {"7;-1;2;", "2;"}, {"", ""}, {"2;;3;", "2;"},
        {"3", "3;"},      {"+1;", "1;"},         {"0x3;", "0;"},    {"\"1\";2", "1;2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        types.load('e', store);
        types.applySelection(c.stored);
        EXPECT_EQ(types.selectionText(), c.checked);
    }
}

TEST_F(FileTypesTest, SelectedPatternsEndEveryListWithASemicolon) {
    store.write("filetypes", "0", "thumbs|*tn*gif");
    // This pattern list already ends in a semicolon, and the joined result must not contain two in
    // a row.
    store.write("filetypes", "1", "docs|*.pdf;");
    types.load('e', store);
    types.applySelection("0;2;3;4;");
    EXPECT_EQ(types.SelectedPatterns(), Pictures + ";" + Sounds + ";*tn*gif;*.pdf;");
}

TEST_F(FileTypesTest, AddingThumbsStoresItAtOnceAsValueZero) {
    types.load('e', store);
    ASSERT_TRUE(types.addTypeClick(dialogs, 'e'));
    // The new entry goes behind the built-in ones and becomes the selected one, which is what the
    // properties dialog then edits. It has no texts until they are confirmed.
    EXPECT_EQ(types.selected(), 3);
    EXPECT_EQ(types.typePropertiesClick(), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(types.OKButtonClick("thumbs", "*tn*gif", dialogs, 'e', store), FileTypes::EditResult::Closed);
    // Position 3 in the list is key 0 in the store, because built-in types are not stored. A
    // second UserStore on the same directory shows that the value really reached the disk.
    EXPECT_EQ(UserStore(dir.path()).read("filetypes", "0"), "thumbs|*tn*gif");
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(FileTypesTest, PropertiesDialogRefusesBuiltInAndEmptyTexts) {
    types.load('e', store);
    types.select(1);
    EXPECT_EQ(types.typePropertiesClick(), std::make_pair(std::string("movies"), std::string("*.mov;*.mpeg;*.mpg;*.avi")));
    // A built-in entry can be viewed but not changed. The result tells the dialog what to do next:
    // stay open, or move to the field that is empty.
    EXPECT_EQ(types.OKButtonClick("films", "*.mkv", dialogs, 'e', store), FileTypes::EditResult::StayOpen);
    types.addTypeClick(dialogs, 'g');
    EXPECT_EQ(types.OKButtonClick("", "*.x", dialogs, 'g', store), FileTypes::EditResult::FocusName);
    EXPECT_EQ(types.OKButtonClick("x", "", dialogs, 'g', store), FileTypes::EditResult::FocusPatterns);
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.asked[0].text, "The first three items cannot be changed!");
    EXPECT_EQ(dialogs.asked[1].text, "Bitte geben Sie einen Namen an!");
    EXPECT_EQ(dialogs.asked[2].text, "Bitte geben Sie einen Dateityp an!");
    EXPECT_EQ(dialogs.asked[2].kind, MessageKind::Information);
    EXPECT_EQ(types.name(1), "movies");
    EXPECT_FALSE(UserStore(dir.path()).contains("filetypes", "0"));
}

TEST_F(FileTypesTest, AddThenCancelLeavesListAndStoreAsTheyWere) {
    store.write("filetypes", "0", "thumbs|*tn*gif");
    types.load('e', store);
    const std::string before = dir.read("registry.ini");
    ASSERT_TRUE(types.addTypeClick(dialogs, 'e'));
    // Cancel removes the selected entry if it has no name yet, which undoes the add and brings the
    // count from 5 back to 4.
    types.cancelButtonClick();
    EXPECT_EQ(types.count(), 4u);
    EXPECT_EQ(dir.read("registry.ini"), before);
    // Cancel on an entry that has a name keeps it.
    types.select(3);
    types.cancelButtonClick();
    EXPECT_EQ(types.count(), 4u);
}

TEST_F(FileTypesTest, TheSeventeenthEntryIsRefused) {
    types.load('e', store);
    // The limit of 16 includes the three built-in types, which leaves room for 13 more.
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(types.addTypeClick(dialogs, 'e'));
        types.OKButtonClick("t" + std::to_string(i), "*.t", dialogs, 'e', store);
    }
    EXPECT_EQ(types.count(), 16u);
    EXPECT_FALSE(types.addTypeClick(dialogs, 'e'));
    EXPECT_EQ(types.count(), 16u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "The maximum number of entries (16) has been reached!");
    // All sixteen come back from the store.
    FileTypes reread;
    reread.load('e', UserStore(dir.path()));
    EXPECT_EQ(reread.count(), 16u);
}

TEST_F(FileTypesTest, DeleteAsksAndRefusesBuiltInTypes) {
    store.write("filetypes", "0", "a|*.a");
    store.write("filetypes", "1", "b|*.b");
    types.load('e', store);
    types.select(0);
    types.deleteTypeClick(dialogs, 'e');
    types.select(3);
    // Set after the refusal for entry 0 has been shown, so Cancel answers the first real question
    // and Yes the second.
    dialogs.answers = {DialogResult::Cancel, DialogResult::Yes};
    types.deleteTypeClick(dialogs, 'e');
    EXPECT_EQ(types.count(), 5u);
    types.select(3);
    types.deleteTypeClick(dialogs, 'e');
    ASSERT_EQ(types.count(), 4u);
    EXPECT_EQ(types.name(3), "b");
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.asked[0].text, "The first three items cannot be deleted!");
    EXPECT_EQ(dialogs.asked[1].text,
              "Really delete this entry?\n\rThis may also cause changes to other Pagoro-configurations!");
    EXPECT_EQ(dialogs.asked[1].buttons, unsigned(mbYes | mbCancel));
    // The store changes only when saved.
    EXPECT_EQ(UserStore(dir.path()).read("filetypes", "0"), "a|*.a");
    // Saving numbers the remaining entries afresh: "b" moves from key 1 to key 0 and the old key 1
    // is removed. Were it left, the next load would list "b" twice.
    ASSERT_TRUE(types.save(store));
    const UserStore reread(dir.path());
    EXPECT_EQ(reread.read("filetypes", "0"), "b|*.b");
    EXPECT_FALSE(reread.contains("filetypes", "1"));
}

TEST_F(FileTypesTest, UncheckingTheLastTypeWarnsButStands) {
    types.load('e', store);
    types.applySelection("0;");
    int changes = 0;
    types.onChanged = [&] { ++changes; };
    // Checked entries go from 0 to 0 and 2, then to 2, then to none. The warning comes at the last
    // step alone, yet that change stands and is reported like the other two.
    types.CheckListBox1ClickCheck(2, true, dialogs, 'e');
    EXPECT_TRUE(dialogs.asked.empty());
    types.CheckListBox1ClickCheck(0, false, dialogs, 'e');
    types.CheckListBox1ClickCheck(2, false, dialogs, 'e');
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "To extract some files -\n\rat least one entry has to be checked!");
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(types.selectionText(), "");
    EXPECT_EQ(types.SelectedPatterns(), "");
    EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace pagoro
