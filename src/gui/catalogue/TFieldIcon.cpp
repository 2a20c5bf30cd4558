#include "catalogue/TFieldIcon.h"

#include "catalogue/CatalogIcons.h"
#include "catalogue/CatalogRules.h"
#include "catalogue/CatalogTexts.h"
#include "catalogue/FieldPositions.h"
#include "catalogue/RecordMarkup.h"
#include "shell/ColorConvert.h"
#include "shell/ReaderRoles.h"
#include "text/LocalizedText.h"

#include <QPainter>

namespace qv {

namespace {

constexpr int kIcon = catalogrules::kIconSide;
// A hidden field's icon: the shown colour mixed into the list's, no weaker
// than 3:1 on the column.
constexpr int kHiddenWeight = 210;
constexpr int kHoverHiddenWeight = 235;
constexpr int kColumnWeight = 20;
constexpr int kFocusRing = 2;

QString fieldHint(int aItem)
{
    const int index = aItem - TFieldPositions::kFirstItem;
    return index >= 0 && index < TFieldPositions::kFieldCount ? localizeText(catalogtexts::kFieldHints[index])
                                                              : QString();
}

} // namespace

TColumnColors columnColors(TColor aList)
{
    // On the white list the accent itself is too light for an icon or a
    // line (under 3:1): shown fields draw in the dark blue, hidden ones in
    // a light shade of the deeper selection blue, and the ring is dark blue.
    // On the dark list the accent reads well and the ring is white.
    const bool dark = contrastColor(aList) == palette::kWhite;
    const TColor hue = dark ? palette::kAccent : kSelectionBlue;
    TColumnColors colors;
    colors.Ground = blend(palette::kAccent, aList, kColumnWeight);
    colors.Shown = dark ? palette::kAccent : palette::kDarkBlue;
    colors.Hidden = blend(hue, aList, kHiddenWeight);
    colors.HoverHidden = blend(hue, aList, kHoverHiddenWeight);
    colors.Ring = dark ? palette::kWhite : palette::kDarkBlue;
    return colors;
}

TFieldIcon::TFieldIcon(int aItem, QWidget* aParent) : TNewSVG(aParent), FItem(aItem)
{
    resize(kIcon, kIcon);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(fieldHint(aItem));
    // It shows or hides its field: a switch to a screen reader.
    setSwitchForReaders(this, FShown);
}

void TFieldIcon::paintEvent(QPaintEvent* aEvent)
{
    TNewSVG::paintEvent(aEvent);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(FRing), kFocusRing));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kFocusRing / 2.0 + 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 6, 6);
}

void TFieldIcon::focusInEvent(QFocusEvent* aEvent)
{
    TNewSVG::focusInEvent(aEvent);
    update();
}

void TFieldIcon::focusOutEvent(QFocusEvent* aEvent)
{
    TNewSVG::focusOutEvent(aEvent);
    update();
}

void TFieldIcon::setShown(bool aShown)
{
    FShown = aShown;
    setSwitchForReaders(this, aShown);
}

void TFieldIcon::setLook(TColor aColor, int aOpacity, bool aUp, bool aDown)
{
    FColor = aColor;
    FOpacity = aOpacity;
    QString svg = catalogicons::fieldIcon(FItem, aColor, aOpacity);
    if (aUp || aDown)
        svg = catalogicons::withChevrons(svg, aUp, aDown);
    setSVGText(svg);
}

} // namespace qv
