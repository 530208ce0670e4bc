// The arithmetic of the main window's size and place.

#include <gtest/gtest.h>

#include "ui/MainWindowGeometry.h"

namespace pagoro {
namespace {

// The height of the window: 32 pixels per panel under the 40 of the bar, at most the screen
// height - 50 (the rest scrolls), and a growing window moves up to stay on the screen.
TEST(MainWindowGeometryTest, HeightFollowsThePanels) {
    struct Row {
        int panels;
        bool bar;
        int height, client;
    };
    const Row rows[] = {{0, true, 40, 40},
                        {1, true, 72, 72},
                        {3, false, 96, 96},
                        {16, true, 552, 550},
                        {50, true, 1640, 550}};
    for (const Row& row : rows) {
        EXPECT_EQ(formHeight(row.panels, row.bar), row.height) << row.panels;
        EXPECT_EQ(clientHeightFor(row.height, 600), row.client) << row.panels;
    }
    EXPECT_EQ(topAfterGrowth(100, 200, 600), 100);
    EXPECT_EQ(topAfterGrowth(373, 200, 600), 373);
    EXPECT_EQ(topAfterGrowth(374, 200, 600), 373);
}

TEST(MainWindowGeometryTest, PlacesStayOnTheScreen) {
    struct Row {
        std::optional<int> width, top, left;
        WindowSpot expected;
    };
    // Screen 800 x 600, window 70 high, now 305 wide at top 98.
    const Row rows[] = {
        {std::nullopt, std::nullopt, std::nullopt, {0, 98, 313}},
        {200, 50, 10, {10, 50, 313}},
        {400, 10, 700, {400, 10, 400}},
        {1000, 10, 5, {0, 10, 800}},
        {400, 590, -20, {0, 500, 400}},
        {400, -7, 30, {30, 0, 400}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(savedPosition(row.width, row.top, row.left, 305, 98, 70, 800, 600), row.expected)
            << row.width.value_or(-1) << " " << row.top.value_or(-1) << " " << row.left.value_or(-1);

    EXPECT_EQ(configurationBelow(10, 100, 60, 300, 600), (StackedWindows{10, 160, 100}));
    EXPECT_EQ(configurationBelow(-4, 300, 60, 300, 600), (StackedWindows{0, 270, 210}));
    EXPECT_EQ(fileManagerAbove(100, 300, 305, 400, 200, 800, 600), (WindowCorner{53, 100}));
    EXPECT_EQ(fileManagerAbove(0, 100, 305, 400, 200, 800, 600), (WindowCorner{0, 0}));
    EXPECT_EQ(fileManagerAbove(600, 500, 305, 400, 200, 800, 600), (WindowCorner{400, 300}));
}

}  // namespace
}  // namespace pagoro
