// Every text of the catalogue (the BilingualText pairs of the texts headers), in both languages
// and with long values for its %1 ... %9, shown in the message dialog offscreen: the whole text is
// readable (it fits the memo, or the memo scrolls), and the window stays inside the screen's
// available area and a 1280x800 screen.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <string>
#include <vector>

#include "CatalogueTexts.h"
#include "WidgetTestApplication.h"
#include "ui/MessageDialog.h"

namespace pagoro {
namespace {

// Long values for the placeholders, as a download path or an address would be.
std::string filled(std::string text) {
    const std::string value = "/home/someone/Downloads/pagoro/results/default.pgr/Site";
    for (char n = '1'; n <= '9'; ++n)
        for (std::size_t at = text.find(std::string("%") + n); at != std::string::npos;
             at = text.find(std::string("%") + n, at))
            text.replace(at, 2, value);
    return text;
}

TEST(CatalogueLayout, EveryTextIsShownWholeInsideTheScreen) {
    test::ensureWidgetApplication();
    const std::vector<test::CatalogueText> texts = test::catalogue();
    ASSERT_GT(texts.size(), 300u);  // the parse found the catalogue
    DialogOptions options;
    MessageDialog form{options};
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect laptop(0, 0, 1280, 800);
    for (const test::CatalogueText& text : texts) {
        for (const auto& [language, value] : {std::pair{'e', text.english}, std::pair{'g', text.german}}) {
            if (value.empty()) continue;
            bool fits = false, scrolls = false;
            QRect frame;
            QTimer::singleShot(0, [&] {
                QPlainTextEdit* memo = form.Memo1();
                scrolls = memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
                fits = memo->verticalScrollBar()->maximum() == 0;
                frame = form.frameGeometry();
                form.buttons().front()->click();
            });
            form.ShowMessageDialog(filled(value), MessageKind::Warning, language, mbYes | mbNo | mbCancel);
            EXPECT_TRUE(fits || scrolls) << text.name << " (" << language << ") is cut:\n" << filled(value);
            EXPECT_TRUE(available.contains(frame)) << text.name << " (" << language << ")";
            EXPECT_TRUE(laptop.contains(frame)) << text.name << " (" << language << ")";
        }
    }
}

}  // namespace
}  // namespace pagoro
