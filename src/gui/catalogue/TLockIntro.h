#pragma once

#include <QPointer>
#include <QWidget>

namespace qv {

// The lock view's first showing of a run points at the lock button: a blue
// square grows out of the button over the view and, the first time the
// pointer comes onto it (or the catalogue opens), shrinks back into the
// button and goes.
class TLockIntro : public QWidget {
    Q_OBJECT
public:
    // aButton: the lock button, a sibling that stays in front.
    TLockIntro(QWidget* aButton, QWidget* aParent);

    // Grows out of the button (600 ms).
    void play();
    // Shrinks back into the button (600 ms) and deletes itself.
    void shrink();

    // The square at full size: the button's middle, three buttons high,
    // kept inside the parent.
    QRect grownRect() const;

protected:
    void enterEvent(QEnterEvent* aEvent) override;
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QPointer<QWidget> FButton;
    bool FShrinking = false;
};

} // namespace qv
