#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace qv {

// An icon drawn from a small SVG text. A disabled icon lets clicks through to
// its parent.
class TNewSVG : public QWidget {
    Q_OBJECT
public:
    explicit TNewSVG(QWidget* aParent = nullptr);

    QString SVGText() const { return FText; }
    void setSVGText(const QString& aText);
    void setCentered(bool aCentered);
    // 0 (not drawn) … 255 (opaque): pictures fade in and out.
    int opacity() const { return FOpacity; }
    void setOpacity(int aOpacity);

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    QString FText;
    QSvgRenderer FRenderer;
    bool FCentered = true;
    int FOpacity = 255;
};

} // namespace qv
