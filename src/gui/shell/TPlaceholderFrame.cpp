/*
 * Paints the caption in the middle of the frame, in translucent white at 12 points; a subclass
 * changes the text by overriding caption().
 */
#include "shell/TPlaceholderFrame.h"

#include <QPainter>

namespace qv {

TPlaceholderFrame::TPlaceholderFrame(IFrameHost& aHost, QWidget* aParent) : TFrame(aHost, aParent) {}

void TPlaceholderFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(255, 255, 255, 160));
    QFont font = this->font();
    font.setPointSize(12);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, caption());
}

} // namespace qv
