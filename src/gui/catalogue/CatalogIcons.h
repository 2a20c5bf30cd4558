#pragma once

#include "platform/Colors.h"

#include <QString>

namespace qv::catalogicons {

// The pictures of the catalogue's buttons and field icons: small SVG texts
// of 48 × 48 (the sort button 24 × 32) drawn in one colour. A field icon
// carries its item number as its leading comment ("<!--101-->").

// The field icon of an item 101 … 112 in aColor at aOpacity (0 … 255).
QString fieldIcon(int aItem, TColor aColor, int aOpacity = 255);
// The item number a field icon's picture carries; 0 when it carries none.
int iconItem(const QString& aSvg);

// The drag chevrons added to a field icon just before its closing tag.
QString withChevrons(const QString& aSvg, bool aUp, bool aDown);

enum class TSortArrow { Up, Down, Flat };
QString sortIcon(TSortArrow aArrow, TColor aColor);
QString lockIcon(TColor aColor);
QString updateIcon(TColor aColor, int aOpacity = 255);
// The red dot of unpublished changes, radius 5 (4 while pressed).
QString syncDot(int aRadius);
QString settingsIcon(TColor aColor);
// The eye of the show/hide switch of the lock code; struck through while masked.
QString eyeIcon(TColor aColor, bool aMasked);

} // namespace qv::catalogicons
