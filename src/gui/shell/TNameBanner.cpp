/*
 * Sizes a small overlay to the product name and paints the name turned by 90 degrees.
 */
#include "shell/TNameBanner.h"

#include <QFontMetrics>
#include <QPainter>

namespace qv {

namespace {
const QString kName = QStringLiteral("Quorvista");
} // namespace

TNameBanner::TNameBanner(QWidget* aParent) : QWidget(aParent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    const QFontMetrics metrics(nameFont());
    // Width and height are swapped because the text stands upright: the text's length, plus 4
    // pixels, becomes the widget's height.
    resize(metrics.height(), metrics.horizontalAdvance(kName) + 4);
}

void TNameBanner::setInk(const QColor& aInk)
{
    FInk = aInk;
    update();
}

QFont TNameBanner::nameFont() const
{
    QFont result = font();
    result.setPointSize(12);
    result.setWeight(QFont::Thin);
    return result;
}

void TNameBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(nameFont());
    painter.setPen(FInk);
    // With the origin at the bottom left and 270 degrees of turn, text x runs upwards: (10, 0)
    // lands 10 pixels above the bottom edge.
    painter.translate(0, height());
    painter.rotate(270);
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, kName);
}

} // namespace qv
