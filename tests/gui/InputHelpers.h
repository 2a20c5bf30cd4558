#pragma once

// Input as a person gives it, for the window tests: keys typed one by one,
// single keys, clicks with the left button.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

namespace qv::test {

// Types aText into aWidget key by key: a press and a release for each
// character, so that the widget's key handling and its filters see them.
inline void typeInto(QWidget* aWidget, const QString& aText)
{
    for (const QChar each : aText) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(each));
        QCoreApplication::sendEvent(aWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(each));
        QCoreApplication::sendEvent(aWidget, &release);
    }
}

// Puts aText into the field one character at a time, as its own input
// would, without key events (the field's change signal fires for each).
inline void insertInto(QLineEdit* aEdit, const QString& aText)
{
    for (const QChar each : aText)
        aEdit->insert(QString(each));
}

// One key pressed on aWidget.
inline void pressKey(QWidget* aWidget, Qt::Key aKey)
{
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier);
    QCoreApplication::sendEvent(aWidget, &press);
}

// A click as a user makes it, in the middle of aWidget: press (a switch
// learns it was the user) and release.
inline void click(QWidget* aWidget)
{
    const QPointF local(aWidget->rect().center());
    const QPointF global(aWidget->mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(aWidget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(aWidget, &release);
}

} // namespace qv::test
