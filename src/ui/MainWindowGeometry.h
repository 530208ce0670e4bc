#pragma once
// The arithmetic of the main window's size and place: its height follows the connection panels,
// a saved position is kept on the screen, and the configuration window and the file manager are
// placed next to it. Plain numbers in screen pixels, so every rule can be checked on its own.

#include <optional>

namespace pagoro {

inline constexpr int ButtonBarHeight = 40;
inline constexpr int PanelRowHeight = 32;
inline constexpr int MinimumSavedWidth = 313;

// The height of the window's content: one row of 32 pixels per connection panel, plus the button
// bar of 40 when it shows. It is also the window's vertical scroll range.
int formHeight(int panelCount, bool buttonBarVisible);

// The client height for that content: at most the screen height - 50; the rest scrolls.
int clientHeightFor(int height, int screenHeight);

// A window that grew by a panel moves up so that top + height + 27 stays on the screen.
int topAfterGrowth(int top, int height, int screenHeight);

struct WindowSpot {
    int left = 0;
    int top = 0;
    int width = 0;
    bool operator==(const WindowSpot&) const = default;
};

// "save window position": the stored width, top and left (defaults: the current width and top,
// left 0), the width between 313 and the screen width, the whole window on the screen and its
// bottom at least 30 pixels above the screen's.
WindowSpot savedPosition(std::optional<int> width, std::optional<int> top, std::optional<int> left,
                         int currentWidth, int currentTop, int windowHeight, int screenWidth,
                         int screenHeight);

struct StackedWindows {
    int configLeft = 0;
    int configTop = 0;
    int mainTop = 0;
    bool operator==(const StackedWindows&) const = default;
};

// "/config": the configuration window directly below the main window; when its bottom would
// pass screen height - 30, both move up together.
StackedWindows configurationBelow(int mainLeft, int mainTop, int mainHeight, int configHeight,
                                  int screenHeight);

struct WindowCorner {
    int left = 0;
    int top = 0;
    bool operator==(const WindowCorner&) const = default;
};

// The file manager's first place: above the main window, centred on it, kept inside the screen
// (its bottom at most screen height - 30).
WindowCorner fileManagerAbove(int mainLeft, int mainTop, int mainWidth, int width, int height,
                              int screenWidth, int screenHeight);

}  // namespace pagoro
