#pragma once

// Whether the emblem's dots lie faint under a setup panel: a frame's panel
// over the emblem must leave its own text readable.
#include "../gui/EventWait.h"
#include "shell/TEmblem.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace qv::test {

// Waits up to aWait ms for the emblem's nine dots to rest faint (alpha 25)
// where they lie over aArea (window coordinates) and whole elsewhere. It
// waits for that state, not for a moment of rest: a re-laid emblem starts
// its dots one after another, so all may be still before the last starts.
// The empty text when they do; else what each dot shows.
inline QString emblemFaintnessMismatch(QWidget& aWindow, const QRect& aArea, int aWait = 10000)
{
    const auto expected = [&aArea](const TEmblemDot* aDot) {
        return aDot->geometry().intersects(aArea) ? 25 : 255;
    };
    const bool settled = waitUntil(
        [&] {
            const QList<TEmblemDot*> dots = aWindow.findChildren<TEmblemDot*>();
            return dots.size() == 9 && std::all_of(dots.begin(), dots.end(), [&](const TEmblemDot* aDot) {
                       return !aDot->moving() && aDot->alpha() == expected(aDot);
                   });
        },
        aWait);
    if (settled)
        return {};
    QString shown;
    for (const TEmblemDot* dot : aWindow.findChildren<TEmblemDot*>())
        shown += QStringLiteral("%1: alpha %2 (expected %3)%4; ")
                     .arg(dot->objectName())
                     .arg(dot->alpha())
                     .arg(expected(dot))
                     .arg(dot->moving() ? QStringLiteral(", moving") : QString());
    return shown.isEmpty() ? QStringLiteral("no dots") : shown;
}

} // namespace qv::test
