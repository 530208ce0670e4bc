/*
 * Checks the help from both ends: the installed pages must have an anchor for every context, and
 * showHelp() must build an address that leads to that anchor. The shell records the address
 * instead of opening it.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "ConfigWindowFixture.h"
#include "support/TempDirectory.h"
#include "ui/HelpPages.h"

namespace pagoro {
namespace {

// Every help context a window opens has its anchor in the English and in the German page.
TEST(HelpPagesTest, EveryContextHasAnAnchorInBothLanguages) {
    // Has to end with a slash, as the language is appended directly.
    const std::string directory = HelpPages::helpDirectory();
    for (const char* language : {"en", "de"}) {
        const std::string page = test::readFile(directory + language + "/index.html");
        ASSERT_FALSE(page.empty()) << directory << language;
        for (int context : helpContexts())
            EXPECT_NE(page.find("id=\"ctx-" + std::to_string(context) + "\""), std::string::npos)
                << language << " lacks context " << context;
    }
}

// 'g' leads to "de" and 'e' to "en"; context 24 becomes the fragment "ctx-24". The blank in the
// directory shows that the address can be parsed back to the same path.
TEST(HelpPagesTest, OpensThePageOfTheLanguageAtTheAnchor) {
    test::PageRecordingShell shell;
    const HelpPages help(shell, "/opt/pagoro files/help");
    help.showHelp(24, 'g');
    help.showHelp(3, 'e');
    ASSERT_EQ(shell.pages.size(), 2u);
    const QUrl german(QString::fromStdString(shell.pages[0]));
    EXPECT_EQ(german.toLocalFile(), "/opt/pagoro files/help/de/index.html");
    EXPECT_EQ(german.fragment(), "ctx-24");
    const QUrl english(QString::fromStdString(shell.pages[1]));
    EXPECT_EQ(english.toLocalFile(), "/opt/pagoro files/help/en/index.html");
    EXPECT_EQ(english.fragment(), "ctx-3");
}

}  // namespace
}  // namespace pagoro
