/*
 * Converts colours channel by channel between TColor and QColor, and sets or reads a widget's
 * background through the Window role of its palette.
 */
#pragma once

#include "platform/Colors.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace qv {

inline QColor toQColor(TColor aColor)
{
    return QColor(redOf(aColor), greenOf(aColor), blueOf(aColor));
}

inline TColor fromQColor(const QColor& aColor)
{
    // The alpha of aColor is dropped.
    return colorOf(aColor.red(), aColor.green(), aColor.blue());
}

// Fills the widget's background with aColor.
inline void setBackground(QWidget* aWidget, const QColor& aColor)
{
    QPalette palette = aWidget->palette();
    palette.setColor(QPalette::Window, aColor);
    aWidget->setPalette(palette);
    // Without this a child widget does not paint its Window colour.
    aWidget->setAutoFillBackground(true);
}

inline QColor backgroundOf(const QWidget* aWidget)
{
    return aWidget->palette().color(QPalette::Window);
}

} // namespace qv
