#pragma once

#include "qr/QRImage.h"

#include <QBrush>
#include <QWidget>

namespace qv {

// Shows one QR Code symbol on its parent's background: dark modules are
// painted white, light ones left to what lies beneath, and a small emblem
// covers the centre of the symbol (level H restores what it hides).
class TQRD2D : public QWidget {
    Q_OBJECT
public:
    explicit TQRD2D(QWidget* aParent = nullptr);

    // Encodes aText as Windows-1252 bytes and shows it at 4 pixels a module.
    // On failure nothing changes.
    QRLoadResult Load(const QString& aText);

    const TQRState& QRData() const { return FState; }
    void setQRData(const TQRState& aState);

    // The side of one module in pixels.
    float scale() const { return FScale; }

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    void paintEvent(QPaintEvent* aEvent) override;

private:
    void updateScale();
    bool paintsModule(int aX, int aY) const;

    QBrush FBrush;
    TQRState FState;
    TQRImage FImage;
    float FScale = 1.0f;
};

} // namespace qv
