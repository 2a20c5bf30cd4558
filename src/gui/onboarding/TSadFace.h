#pragma once

#include <QWidget>

namespace qv {

// The picture of a declined agreement: a yellow round face with white eyes,
// dark pupils, a blue tear and a downturned mouth, 256 by 256 pixels,
// drawn in the middle of the window while the program ends.
class TSadFace : public QWidget {
    Q_OBJECT
public:
    explicit TSadFace(QWidget* aWindow);
    // Keeps it in the middle of its window.
    void centre();

protected:
    void paintEvent(QPaintEvent* aEvent) override;
};

} // namespace qv
