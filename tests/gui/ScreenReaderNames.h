#pragma once

// What a screen reader and the keyboard meet on a screen: the name a reader
// says for a control, and the controls Tab can reach that have none.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QWidget>

namespace qv::test {

// The name a screen reader says.
inline QString accessibleName(QWidget* aWidget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(aWidget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// The controls under aRoot that are shown, enabled and reached by Tab but
// have no name to say; each given by its object name (or class).
inline QStringList unnamedControls(QWidget* aRoot)
{
    QStringList unnamed;
    for (QWidget* each : aRoot->findChildren<QWidget*>()) {
        if (!each->isVisible() || !each->isEnabled() || !(each->focusPolicy() & Qt::TabFocus))
            continue;
        if (accessibleName(each).isEmpty())
            unnamed.append(each->objectName().isEmpty() ? QString::fromLatin1(each->metaObject()->className())
                                                        : each->objectName());
    }
    return unnamed;
}

} // namespace qv::test
