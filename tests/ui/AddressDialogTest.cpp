// The address field of "import address...": what it proposes from the clipboard, what a typed
// text imports, and OK offered only for a text.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "WidgetTestApplication.h"
#include "ui/AddressDialog.h"

namespace pagoro {
namespace {

// Only the first line counts, without the blanks around it, and it must be an http, https or ftp
// address as a whole with something behind the "//". Anything else proposes nothing; the case of
// the address is kept.
TEST(AddressDialogTest, ProposesOnlyAnAddressFromTheClipboard) {
    // The clipboard belongs to the GUI application object, so that must exist before the first
    // access.
    test::ensureWidgetApplication();
    struct Case {
        QString clipboard, proposed;
    };
    const Case cases[] = {
        {"http://example.org/a.htm", "http://example.org/a.htm"},
        {"  HTTPS://Example.org/x?y=1 \n", "HTTPS://Example.org/x?y=1"},
        {"ftp://files.example.org/pub/\r\nsecond line", "ftp://files.example.org/pub/"},
        {"file:///etc/passwd", ""},
        {"see http://example.org/ here", ""},
        {"http://", ""},
        {"mailto:someone@example.org", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(c.clipboard);
        EXPECT_EQ(AddressDialog::clipboardAddress(), c.proposed) << c.clipboard.toStdString();
    }
}

TEST(AddressDialogTest, TypedTextIsReadAsAnAddressBarReadsIt) {
    struct Case {
        QString typed;
        std::string address;
    };
    const Case cases[] = {
        {"http://example.org/a.htm", "http://example.org/a.htm"},
        {"  https://example.org/  ", "https://example.org/"},
        {"ftp://example.org/pub/f.zip", "ftp://example.org/pub/f.zip"},
        {"www.example.org/page.htm", "http://www.example.org/page.htm"},
        {"localhost:8080/x.htm", "http://localhost:8080/x.htm"},
        {"127.0.0.1:9/a", "http://127.0.0.1:9/a"},
        {"/home/user/page.htm", "file:/home/user/page.htm"},
        {"file:///home/user/page.htm", "file:///home/user/page.htm"},
        {"   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressDialog::addressOf(c.typed), c.address) << c.typed.toStdString();
}

TEST(AddressDialogTest, OkOnlyForATextAndCaptionsInBothLanguages) {
    test::ensureWidgetApplication();
    AddressDialog field;
    EXPECT_FALSE(field.OKButton()->isEnabled());
    // Blanks alone do not count as a text, just as addressOf turns them into an empty address.
    field.AddressEdit()->setText("  ");
    EXPECT_FALSE(field.OKButton()->isEnabled());
    field.AddressEdit()->setText("example.org");
    EXPECT_TRUE(field.OKButton()->isEnabled());

    // Switches one and the same dialog back and forth, so each call must replace the captions of
    // the call before.
    field.LanguageCaptions('g');
    EXPECT_EQ(field.windowTitle(), "Adresse importieren");
    EXPECT_EQ(field.cancelButton()->text(), "Abbrechen");
    field.LanguageCaptions('e');
    EXPECT_EQ(field.windowTitle(), "Import address");
    EXPECT_EQ(field.Label1()->text(), "Address of the page (http, https or ftp):");
    // The caption is shown whole in either language.
    field.show();
    for (const char language : {'e', 'g'}) {
        field.LanguageCaptions(language);
        // Qt lays out again only when the posted layout event is handled; before that, width()
        // would still belong to the other language.
        QCoreApplication::processEvents();
        EXPECT_GE(field.Label1()->width(), field.Label1()->sizeHint().width()) << language;
        EXPECT_GE(field.TitleLabel()->width(), field.TitleLabel()->sizeHint().width()) << language;
    }
}

}  // namespace
}  // namespace pagoro
