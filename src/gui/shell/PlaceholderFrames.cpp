/*
 * Both frames show themselves when run and paint their object name in the middle. The wizard kind
 * also switches on the main window's logo image, if that window exists. The catalogue adds "
 * (locked)" to its name while FLocked is set, which it is from the start.
 */
#include "shell/PlaceholderFrames.h"

#include "shell/TfQuorvista.h"

#include <QPainter>

namespace qv {

namespace {

void paintName(QWidget* aWidget, const QString& aText)
{
    // Call this from a paint event only, as Qt does not let a painter draw on a widget elsewhere.
    QPainter painter(aWidget);
    painter.setPen(QColor(255, 255, 255, 160));
    QFont font = aWidget->font();
    font.setPointSize(12);
    painter.setFont(font);
    painter.drawText(aWidget->rect(), Qt::AlignCenter, aText);
}

} // namespace

TPlaceholderFrame::TPlaceholderFrame(TFrameKind aKind, QWidget* aParent) : TFrame(aKind, aParent)
{
}

void TPlaceholderFrame::runFrame()
{
    show();
    // The wizard's emblem intro ends with the main window's intro.
    if (kind() == TFrameKind::Wizard)
        if (TfQuorvista* main = TfQuorvista::instance())
            main->setImageLogo(true);
}

void TPlaceholderFrame::paintEvent(QPaintEvent*)
{
    paintName(this, objectName());
}

TPlaceholderCatalog::TPlaceholderCatalog(QWidget* aParent) : TCatalogFrame(aParent)
{
}

void TPlaceholderCatalog::runFrame()
{
    show();
}

void TPlaceholderCatalog::lockNow()
{
    FLocked = true;
    update();
}

void TPlaceholderCatalog::paintEvent(QPaintEvent*)
{
    paintName(this, objectName() + (FLocked ? QStringLiteral(" (locked)") : QString()));
}

} // namespace qv
