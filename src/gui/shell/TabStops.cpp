#include "shell/TabStops.h"

#include <QRect>
#include <QWidget>

namespace qv {

namespace {

// A control smaller than this on the screen cannot be told apart.
constexpr int kLeastSide = 4;

QWidget* deepestProxy(QWidget* aWidget)
{
    QWidget* proxy = aWidget->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    return proxy;
}

// A stop Tab may land on, coming from aFrom. Of a control whose focus goes
// to a child of its own, the control is the stop going forward and the
// child going back, so that Tab enters and leaves it either way.
bool isStop(QWidget* aCandidate, QWidget* aFrom, QWidget* aWindow, bool aForward)
{
    QWidget* proxy = deepestProxy(aCandidate);
    const QWidget* taker = proxy ? proxy : aCandidate;
    if ((taker->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return false;
    if (proxy && (aForward ? proxy->isAncestorOf(aCandidate) : aCandidate->isAncestorOf(proxy)))
        return false;
    return proxy != aFrom && aCandidate->window() == aWindow && aCandidate->isEnabled()
           && inSight(aCandidate);
}

} // namespace

bool inSight(const QWidget* aWidget)
{
    if (!aWidget || !aWidget->isVisible())
        return false;
    const QWidget* window = aWidget->window();
    QRect seen(aWidget->mapTo(window, QPoint()), aWidget->size());
    for (const QWidget* parent = aWidget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        seen &= QRect(parent->mapTo(window, QPoint()), parent->size());
    seen &= window->rect();
    return seen.width() >= kLeastSide && seen.height() >= kLeastSide;
}

QWidget* nextTabStop(QWidget* aFrom, bool aForward)
{
    if (!aFrom)
        return nullptr;
    QWidget* window = aFrom->window();
    // Once round the chain from aFrom: forward the first stop met, back the
    // last one before aFrom again.
    QWidget* found = nullptr;
    for (QWidget* each = aFrom->nextInFocusChain(); each && each != aFrom; each = each->nextInFocusChain()) {
        if (!isStop(each, aFrom, window, aForward))
            continue;
        found = each;
        if (aForward)
            break;
    }
    return found;
}

} // namespace qv
