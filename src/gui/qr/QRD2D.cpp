/*
 * Encodes a text as a QR Code symbol and paints it with an emblem in the middle. Load sizes the
 * widget and hands the state to setQRData, which copies it, sets the scale and asks for a repaint.
 * Painting then asks paintsModule about each cell. The state is indexed by column first, then by
 * row.
 */
#include "qr/QRD2D.h"

#include "text/Windows1252.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace qv {

namespace {

constexpr int kPixelsPerModule = 4;

// The emblem's glyph: a bar of three with a stem of two below its middle.
bool inGlyph(int aDx, int aDy)
{
    return (std::abs(aDx) <= 1 && aDy == -1) || (aDx == 0 && (aDy == 0 || aDy == 1));
}

// The field around the glyph that is never painted.
bool inClearedField(int aDx, int aDy)
{
    return (std::abs(aDx) <= 2 && aDy >= -2 && aDy <= 0) || (std::abs(aDx) <= 1 && std::abs(aDy) <= 2);
}

} // namespace

TQRD2D::TQRD2D(QWidget* aParent)
    : QWidget(aParent), FBrush(Qt::white)
{
}

QRLoadResult TQRD2D::Load(const QString& aText)
{
    const QRLoadResult result = FImage.Load(toWindows1252(aText));
    if (result != QRLoadResult::Done)
        return result;
    const TQRState& state = FImage.QRState();
    // A symbol of 25 by 25 modules makes the widget 100 by 100 pixels.
    if (!state.empty())
        resize(kPixelsPerModule * int(state.size()), kPixelsPerModule * int(state.front().size()));
    setQRData(state);
    return result;
}

void TQRD2D::setQRData(const TQRState& aState)
{
    FState = aState;
    if (!FState.empty())
        updateScale();
    update();
}

void TQRD2D::resizeEvent(QResizeEvent* aEvent)
{
    QWidget::resizeEvent(aEvent);
    updateScale();
    update();
}

void TQRD2D::updateScale()
{
    if (FState.empty() || FState.front().empty())
        return;
    const float columns = float(FState.size());
    const float rows = float(FState.front().size());
    // The smaller ratio keeps modules square and the symbol whole: 25 modules in 200 by 100 pixels
    // give min(4, 8) = 4.
    FScale = std::min(float(height()) / rows, float(width()) / columns);
}

bool TQRD2D::paintsModule(int aX, int aY) const
{
    // Offsets from the middle module: with 25 columns, 25 / 2 = 12, so column 12 has offset 0.
    const int dx = aX - int(FState.size()) / 2;
    const int dy = aY - int(FState.front().size()) / 2;
    // The glyph lies inside the cleared field, so it has to be tested first.
    if (inGlyph(dx, dy))
        return true;
    if (inClearedField(dx, dy))
        return false;
    return FState[aX][aY];
}

void TQRD2D::paintEvent(QPaintEvent*)
{
    if (FState.empty() || FState.front().empty())
        return;
    // Nothing is cleared: unpainted modules show the parent's background.
    QPainter painter(this);
    const int columns = int(FState.size());
    const int rows = int(FState.front().size());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (y < int(FState[x].size()) && paintsModule(x, y))
                painter.fillRect(QRectF(x * FScale, y * FScale, FScale, FScale), FBrush);
}

} // namespace qv
