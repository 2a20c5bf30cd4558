#pragma once

#include <QWidget>

namespace qv {

// The product name written upwards along the main window's left edge.
class TNameBanner : public QWidget {
    Q_OBJECT
public:
    explicit TNameBanner(QWidget* aParent = nullptr);

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QFont nameFont() const;
};

} // namespace qv
