/*
 * Computes window sizes and positions with integer arithmetic only: each function takes its
 * numbers as arguments and keeps no state, so calls can come in any order. The vertical limits
 * repeat as plain numbers, and where several limits compete, the one applied last wins.
 */
#include "ui/MainWindowGeometry.h"

#include <algorithm>

namespace pagoro {

int formHeight(int panelCount, bool buttonBarVisible) {
    return panelCount * PanelRowHeight + (buttonBarVisible ? ButtonBarHeight : 0);
}

int clientHeightFor(int height, int screenHeight) {
    return std::min(height, screenHeight - 50);
}

// With top 1000, height 100 and screen height 1080 the sum is 1127, so the window moves up to 953;
// at top 900 it stays.
int topAfterGrowth(int top, int height, int screenHeight) {
    return top + height + 27 > screenHeight ? screenHeight - height - 27 : top;
}

WindowSpot savedPosition(std::optional<int> width, std::optional<int> top, std::optional<int> left,
                         int currentWidth, int currentTop, int windowHeight, int screenWidth,
                         int screenHeight) {
    WindowSpot spot;
    spot.width = std::min(std::max(width.value_or(currentWidth), MinimumSavedWidth), screenWidth);
    spot.top = top.value_or(currentTop);
    spot.left = left.value_or(0);
    // The right edge is pulled in first: left 1800 with width 313 on a screen of 1920 gives 1607.
    if (spot.left + spot.width > screenWidth) spot.left = screenWidth - spot.width;
    spot.left = std::max(spot.left, 0);
    if (spot.top > screenHeight - windowHeight - 30) spot.top = screenHeight - windowHeight - 30;
    // Zero is applied after the bottom limit, so a window taller than the screen keeps its top
    // edge visible.
    spot.top = std::max(spot.top, 0);
    return spot;
}

StackedWindows configurationBelow(int mainLeft, int mainTop, int mainHeight, int configHeight,
                                  int screenHeight) {
    StackedWindows placed{std::max(mainLeft, 0), mainTop + mainHeight, mainTop};
    if (placed.configTop + configHeight > screenHeight - 30) {
        // With mainTop 700, mainHeight 200, configHeight 300 and screen height 1080, configTop
        // goes from 900 to 750 and mainTop to 550, so the two still touch.
        placed.configTop = screenHeight - 30 - configHeight;
        placed.mainTop = placed.configTop - mainHeight;
    }
    return placed;
}

WindowCorner fileManagerAbove(int mainLeft, int mainTop, int mainWidth, int width, int height,
                              int screenWidth, int screenHeight) {
    WindowCorner corner{mainLeft + (mainWidth - width) / 2, mainTop - height};
    corner.left = std::max(corner.left, 0);
    corner.top = std::max(corner.top, 0);
    if (corner.left + width > screenWidth) corner.left = screenWidth - width;
    if (corner.top + height > screenHeight - 30) corner.top = screenHeight - 30 - height;
    return corner;
}

}  // namespace pagoro
