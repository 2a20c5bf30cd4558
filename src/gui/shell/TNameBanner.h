#pragma once

#include <QColor>
#include <QWidget>

namespace qv {

// The product name written upwards along the main window's left edge.
class TNameBanner : public QWidget {
    Q_OBJECT
public:
    explicit TNameBanner(QWidget* aParent = nullptr);

    // The colour the name is written in: white on the blue window, dark on
    // a light frame.
    void setInk(const QColor& aInk);

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QFont nameFont() const;
    QColor FInk = Qt::white;
};

} // namespace qv
