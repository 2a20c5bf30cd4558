#pragma once

class QWidget;

namespace qv {

// Whether a person can see aWidget: it is shown, and some of it lies inside
// every parent up to its window (a panel slid shut to no width clips its
// controls away while they still count as shown).
bool inSight(const QWidget* aWidget);

// Where Tab (aForward) or Shift+Tab moves the focus from aFrom: the next
// control of aFrom's window, in its focus chain, that takes the focus by
// Tab, is enabled and is in sight; nullptr when there is none. Focus
// proxies count as the toolkit counts them.
QWidget* nextTabStop(QWidget* aFrom, bool aForward);

} // namespace qv
