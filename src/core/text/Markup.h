#pragma once

#include <QList>
#include <QString>

namespace qv {

// The inline tags of shown texts: "<b>", "</b>", "<s=N>", "</s>", "<c=COLOUR>",
// "</c>". A tag runs from "<" to the next ">" or to the end of the text; any
// other tag is ignored when drawing.
struct TMarkupToken {
    bool Tag = false; // true: Text is what stood between "<" and ">"
    QString Text;
};

QList<TMarkupToken> tokenizeMarkup(const QString& aLine);

// The point size of a "s=N" tag body; 0 (the control's own size) when N is not
// a number.
int sizeTagValue(const QString& aTagBody);

// The largest N of every "<s=N" in aLine (compared without regard to case), or
// aFloor when none is larger.
int largestSizeTag(const QString& aLine, int aFloor);

// The text without tags: every character from a "<" up to and including the
// next ">" is dropped.
QString removeMarkup(const QString& aText);

// Trims characters up to and including the blank (control characters and
// spaces) at both ends.
QString trimBlanks(const QString& aText);

} // namespace qv
