// The installer's own dialog, drawn offscreen with every text of the installer in both languages:
// each shows whole (or scrolls when it is taller than the screen), its title fits its title bar,
// and the window stays inside a 1280x800 screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "CatalogueTexts.h"
#include "setup/program/SetupDialogs.h"
#include "ui/TitleWidth.h"

namespace pagoro {
namespace {

// The values a message names, long as a user's may be.
std::string filled(std::string text) {
    for (const char* mark : {"%1", "%2", "%3"}) {
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            text.replace(at, 2, "/home/someone/.local/opt/Pagoro-installation");
    }
    return text;
}

TEST(SetupDialogs, EveryInstallerTextIsShownWholeWithItsTitleInsideTheScreen) {
    int argc = 1;
    char name[] = "setup_window_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    std::vector<test::CatalogueText> texts;
    for (const test::CatalogueText& text : test::catalogue())
        if (text.name.starts_with("SetupTexts.h:")) texts.push_back(text);
    ASSERT_GT(texts.size(), 20u);  // the parse found the installer's texts

    SetupDialogs dialogs;
    const QRect laptop(0, 0, 1280, 800);
    for (const test::CatalogueText& text : texts) {
        for (const auto& [language, value] : {std::pair{'e', text.english}, std::pair{'g', text.german}}) {
            if (value.empty()) continue;
            bool whole = false, shown = false;
            QRect frame;
            QString title;
            QTimer::singleShot(0, [&] {
                const auto* memo = dialogs.findChild<QPlainTextEdit*>();
                shown = memo != nullptr && dialogs.isVisible();
                if (memo)
                    whole = memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                            memo->verticalScrollBar()->maximum() == 0;
                frame = dialogs.frameGeometry();
                title = dialogs.windowTitle();
                const auto buttons = dialogs.findChildren<QPushButton*>();
                if (!buttons.isEmpty()) buttons.front()->click();
                else dialogs.done(static_cast<int>(DialogResult::Cancel));
            });
            dialogs.ShowMessageDialog(filled(value), MessageKind::Warning, language, mbYes | mbNo | mbCancel);
            SCOPED_TRACE(text.name + " (" + language + ")");
            ASSERT_TRUE(shown);
            EXPECT_TRUE(whole) << "cut:\n" << filled(value);
            EXPECT_TRUE(laptop.contains(QRect(QPoint(0, 0), frame.size()))) << frame.width() << "x" << frame.height();
            EXPECT_LE(titleWidth(title), frame.width()) << "the title \"" << title.toStdString() << "\" is cut";
        }
    }
}

}  // namespace
}  // namespace pagoro
