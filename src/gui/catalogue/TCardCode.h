#pragma once

#include "qr/QRImage.h"

#include <QByteArray>
#include <QWidget>

class QPushButton;

namespace qv {

// The QR code of a record card's vCard, dark modules on white with the
// quiet zone of four modules a reader needs, and under it the button that
// copies the same vCard. The symbol is at least two pixels a module and
// about as large as the card's text allows, so a phone camera held to the
// screen reads it.
class TCardCode : public QWidget {
    Q_OBJECT
public:
    TCardCode(const QByteArray& aVCard, QWidget* aParent);

    // False when the vCard was too long for a symbol (only the button shows).
    bool hasSymbol() const { return !FImage.QRState().empty(); }
    int moduleSide() const { return FModule; }
    QPushButton* copyButton() const { return FCopy; }
    // The symbol alone, as it is painted (for the tests' reader).
    QImage symbolImage() const;

Q_SIGNALS:
    void copyRequested();

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    int symbolSide() const;

    TQRImage FImage;
    QPushButton* FCopy;
    int FModule = 2;
};

} // namespace qv
