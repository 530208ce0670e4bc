#pragma once
// The width a window needs for its whole title in the title bar: the title in the bold font
// window managers draw it with, and room for the bar's icon and three buttons.

#include <QApplication>
#include <QFontMetrics>
#include <QString>

namespace pagoro {

inline constexpr int TitleBarDecoration = 4 * 24;

inline int titleWidth(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarDecoration + 8;
}

}  // namespace pagoro
