/*
 * Checks the dialog that draws a frameset page as a small map of panels and returns the address of
 * the panel clicked. Tests of the layout call showFrames() and inspect the panels directly. Tests
 * of the answer call getFrame(), which returns only when a button ends the dialog, so their clicks
 * are queued on a timer beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "WidgetTestApplication.h"
#include "ui/FrameChooserDialog.h"

namespace pagoro {
namespace {

// Gives four panels in the order of the page: 0 is "menu", 1 the nested frameset, 2 "head" and 3
// "body". The last has an absolute address on another host, so it must come back unchanged and not
// joined to the page's own.
const std::string NestedPage =
    "<html><head><title>t</title></head>\n"
    "<frameset cols=\"30%,*\">\n"
    "  <frame name=\"menu\" src=\"menu.htm\">\n"
    "  <frameset rows=\"120,*\">\n"
    "    <frame name=\"head\" src=\"head.htm\">\n"
    "    <frame name=\"body\" src=\"http://other.example/body.htm\">\n"
    "  </frameset>\n"
    "</frameset></html>";

// Sends only the press, without a release, as a panel is picked when the button goes down.
void click(QWidget* panel) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), panel->mapToGlobal(QPointF(3, 3)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
}

// Reads the colour from the palette, so the panel need not have been painted.
bool isAqua(const QWidget* panel) {
    return panel->palette().color(QPalette::Window) == QColor(0, 255, 255);
}

class FrameChooserDialogTest : public ::testing::Test {
protected:
    const bool application = (test::ensureWidgetApplication(), true);  // before any widget
    FrameChooserDialog form;
};

// The miniature follows the page: 30 % on the left, the rest a borderless box holding the nested
// rows (120 pixels of 480, the rest); it keeps its proportions when the dialog is resized.
TEST_F(FrameChooserDialogTest, MiniatureFromNestedFrameset) {
    form.showFrames(NestedPage, "http://site.example/index.htm");
    // Three frames, but four panels: the nested frameset has one of its own.
    ASSERT_EQ(form.panels().size(), 4u);
    const auto& panels = form.panels();
    EXPECT_EQ(panels[0]->toolTip(), "menu.htm");
    EXPECT_EQ(panels[0]->findChild<QLabel*>()->text(), "menu");
    // the nested frameset: no caption and no border of its own
    EXPECT_EQ(panels[1]->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
    EXPECT_EQ(qobject_cast<QFrame*>(panels[1]), nullptr);
    EXPECT_EQ(panels[2]->parentWidget(), panels[1]);
    EXPECT_EQ(panels[3]->parentWidget(), panels[1]);
    EXPECT_EQ(form.addressLine()->text().toStdString().find("http://site.example/"), 0u);

    // Two sizes show that the panels are laid out again on each resize. The right column takes
    // what the rounded left one leaves, so no gap appears: a width of 401 gives 401 * 30 / 100 =
    // 120 and 281.
    for (const QSize size : {QSize(440, 360), QSize(800, 580)}) {
        form.resize(size);
        QApplication::processEvents();
        const QRect area = form.rootPanel()->contentsRect();
        SCOPED_TRACE(area.width());
        EXPECT_EQ(panels[0]->geometry(),
                  QRect(area.left(), area.top(), area.width() * 30 / 100, area.height()));
        EXPECT_EQ(panels[1]->geometry(), QRect(area.left() + area.width() * 30 / 100, area.top(),
                                               area.width() - area.width() * 30 / 100, area.height()));
        // Positions are relative to the nested box, hence 0, 0. The 120 pixels are scaled by
        // height / 480, so an area 240 high gives 60.
        EXPECT_EQ(panels[2]->geometry(), QRect(0, 0, panels[1]->width(), 120 * area.height() / 480));
        // QRect::bottom() is top + height - 1, so the last row ends exactly at the lower edge of
        // the box.
        EXPECT_EQ(panels[3]->geometry().bottom(), panels[1]->height() - 1);
    }
}

// Clicking a frame turns it aqua (and the one before back), enables "selected frame" and makes its
// address the answer; "load all" answers nothing, "cancel" keeps the frame clicked.
TEST_F(FrameChooserDialogTest, PickingAFrame) {
    struct Case {
        const char* press;
        std::string expected;
    };
    const Case cases[] = {{"selected", "http://other.example/body.htm"},
                          {"load all", ""},
                          {"cancel", "http://other.example/body.htm"}};
    // One form serves all three cases, so the button being disabled at the start also shows that
    // the earlier pick was forgotten.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // Each flag starts with the value that fails, so a callback that never ran cannot pass.
        bool enabledBefore = true, enabledAfter = false, colours = false;
        // Queued before getFrame(), it runs once the dialog's own event loop has started. The
        // captured locals are still alive then, because getFrame() has not returned.
        QTimer::singleShot(0, [&] {
            const auto& panels = form.panels();
            enabledBefore = form.selectedFrameButton()->isEnabled();
            click(panels[0]);
            click(panels[3]);
            enabledAfter = form.selectedFrameButton()->isEnabled();
            colours = isAqua(panels[3]) && !isAqua(panels[0]);
            if (std::string(c.press) == "selected")
                form.selectedFrameButton()->click();
            else if (std::string(c.press) == "load all")
                form.loadAllButton()->click();
            else
                form.cancelButton()->click();
        });
        EXPECT_EQ(form.getFrame(NestedPage, "http://site.example/"), c.expected);
        EXPECT_FALSE(enabledBefore);
        EXPECT_TRUE(enabledAfter);
        EXPECT_TRUE(colours);
        // The panels are gone once getFrame() returns, so they can be examined only inside the
        // callback.
        EXPECT_TRUE(form.panels().empty());
    }
}

// A frameset that starts after the 500th piece leaves the area empty: nothing to pick.
TEST_F(FrameChooserDialogTest, FramesetTooFarDownGivesEmptyArea) {
    // The 500 tags use up the pieces that are looked at, so the frameset behind them is not found.
    std::string page;
    for (int i = 0; i < 500; ++i) page += "<p>";
    page += "<frameset cols=\"*\"><frame name=a src=a.htm></frameset>";
    // Both start with the opposite of what is expected, so the callback must have set them.
    std::size_t panels = 1;
    bool enabled = true;
    QTimer::singleShot(0, [&] {
        panels = form.panels().size();
        enabled = form.selectedFrameButton()->isEnabled();
        form.cancelButton()->click();
    });
    EXPECT_EQ(form.getFrame(page, "http://h/"), "");
    EXPECT_EQ(panels, 0u);
    EXPECT_FALSE(enabled);
}

TEST_F(FrameChooserDialogTest, LanguageSwitch) {
    form.LanguageCaptions('g');
    EXPECT_EQ(form.windowTitle(), "Auswahl des zu ladenden Rahmens:");
    EXPECT_EQ(form.selectedFrameButton()->text(), "gewählter Rahmen");
    EXPECT_EQ(form.loadAllButton()->text(), "alles laden");
    form.LanguageCaptions('e');
    EXPECT_EQ(form.windowTitle(), "Frame to load:");
    EXPECT_EQ(form.selectedFrameButton()->text(), "selected frame");
    EXPECT_EQ(form.cancelButton()->text(), "cancel");
}

}  // namespace
}  // namespace pagoro
