/*
 * Lays out and paints multi-line text with inline tags. setText trims and splits the text; layout
 * walks the lines, breaks them at blanks when wrapping is on, and hands each row to drawPart,
 * which changes the drawing state at tags and draws the runs between them. getHeight runs the same
 * layout without a painter, so measuring and painting break rows by the same rules. No layout is
 * kept: each paint works it out again from the stored lines.
 */
#include "shell/TNewLabel.h"

#include "shell/ColorConvert.h"
#include "text/Markup.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace qv {

// The drawing state while a text is walked.
struct TNewLabel::TState {
    bool Bold = false;
    int Size = 0;                // points; 0 is the label's own size
    QList<QColor>* Colors = nullptr; // the colour stack while painting
};

namespace {

// Applies one tag to the state. Colour tags only matter while painting.
void applyTag(const QString& aTag, bool& aBold, int& aSize, QList<QColor>* aColors)
{
    // Bold and size are plain values, not stacks: one closing tag ends them however many opened,
    // and a closed size returns to the label's own, not to an outer one.
    if (aTag == QLatin1String("b")) {
        aBold = true;
    } else if (aTag == QLatin1String("/b")) {
        aBold = false;
    } else if (aTag.startsWith(QLatin1String("s="))) {
        aSize = sizeTagValue(aTag);
    } else if (aTag == QLatin1String("/s")) {
        aSize = 0;
    } else if (aColors && aTag.startsWith(QLatin1String("c="))) {
        TColor color = 0;
        // A colour that does not parse is skipped like an unknown tag.
        if (parseColorLiteral(aTag.mid(2), &color))
            aColors->append(toQColor(color));
    } else if (aColors && aTag == QLatin1String("/c")) {
        // The bottom entry is the label's base colour; it stays, so surplus closing tags still
        // leave a colour to draw with.
        if (aColors->size() > 1)
            aColors->removeLast();
    }
}

QStringList splitLines(const QString& aText)
{
    return aText.split(QLatin1Char('\n'));
}

} // namespace

TNewLabel::TNewLabel(QWidget* aParent) : QWidget(aParent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void TNewLabel::setText(const QString& aText)
{
    if (aText == FLine)
        return;
    FLine = trimBlanks(aText);
    FText = splitLines(FLine);
    update();
}

void TNewLabel::setWordWrap(bool aWrap)
{
    if (aWrap != FWrap) {
        FWrap = aWrap;
        update();
    }
}

void TNewLabel::setAlignH(bool aAlign)
{
    if (aAlign != FAlignH) {
        FAlignH = aAlign;
        update();
    }
}

void TNewLabel::setAlignV(bool aAlign)
{
    if (aAlign != FAlignV) {
        FAlignV = aAlign;
        update();
    }
}

void TNewLabel::setTextColor(const QColor& aColor)
{
    if (aColor != FColor) {
        FColor = aColor;
        update();
    }
}

int TNewLabel::getTotal(const QFont& aFont, bool aLeading)
{
    const QFontMetrics metrics(aFont);
    if (!aLeading)
        return metrics.height();
    // Ascent 15, descent 4 and a pixel size of 16 give 3; a font whose pixel size exceeds ascent
    // and descent together gives 0.
    return std::max(0, metrics.ascent() + metrics.descent() - QFontInfo(aFont).pixelSize());
}

QFont TNewLabel::fontFor(const TState& aState) const
{
    QFont result = font();
    result.setBold(aState.Bold);
    if (aState.Size > 0)
        result.setPointSize(aState.Size);
    return result;
}

int TNewLabel::emptyLineHeight() const
{
    return QFontMetrics(font()).height();
}

int TNewLabel::lineHeight(const QString& aLine) const
{
    const QFontInfo info(font());
    const int ownSize = int(std::lround(info.pointSizeF()));
    const int size = largestSizeTag(aLine, ownSize);
    // Smaller size tags never lower a line: with an own size of 11, a tag of 8 keeps the normal
    // height, while one of 18 raises the whole line.
    if (size <= ownSize)
        return QFontMetrics(font()).height();
    QFont larger = font();
    larger.setPointSize(size);
    return QFontMetrics(larger).height();
}

// aState is a copy, so measuring ahead walks the tags without changing the caller's state. Tags
// add no width, and colours are left out because they do not affect it.
int TNewLabel::measure(const QString& aText, TState aState) const
{
    int width = 0;
    for (const TMarkupToken& token : tokenizeMarkup(aText)) {
        if (token.Tag)
            applyTag(token.Text, aState.Bold, aState.Size, nullptr);
        else
            width += QFontMetrics(fontFor(aState)).horizontalAdvance(token.Text);
    }
    return width;
}

void TNewLabel::drawPart(QPainter* aPainter, const QString& aPart, int aY, TState& aState) const
{
    // Measured before the loop changes aState, so bold or size carried over from the previous row
    // counts. A row of 120 in a label of 200 starts at 40.
    int x = FAlignH ? (width() - measure(aPart, aState)) / 2 : 0;
    for (const TMarkupToken& token : tokenizeMarkup(aPart)) {
        if (token.Tag) {
            // Tags are applied even without a painter: bold and size last into the next wrapped
            // row of the line and decide where it breaks.
            applyTag(token.Text, aState.Bold, aState.Size, aPainter ? aState.Colors : nullptr);
            continue;
        }
        const QFont runFont = fontFor(aState);
        const QFontMetrics metrics(runFont);
        if (aPainter) {
            aPainter->setFont(runFont);
            aPainter->setPen(aState.Colors && !aState.Colors->isEmpty() ? aState.Colors->last() : FColor);
            // Runs of different sizes share their top edge.
            aPainter->drawText(QPoint(x, aY + metrics.ascent()), token.Text);
        }
        x += metrics.horizontalAdvance(token.Text);
    }
}

int TNewLabel::layout(const QStringList& aLines, int aWidth, QPainter* aPainter) const
{
    // Filled anew on each call, so a colour left open at the end of the text does not reach the
    // next paint.
    QList<QColor> colors{FColor};
    int y = 0;
    if (aPainter && FAlignV) {
        int total = 0;
        for (const QString& line : aLines)
            total += trimBlanks(line).isEmpty() ? emptyLineHeight() : lineHeight(line);
        y = (height() - total) / 2;
    }
    const int start = y;
    for (const QString& rawLine : aLines) {
        TState state;
        state.Colors = &colors;
        const QString line = trimBlanks(rawLine);
        if (line.isEmpty()) {
            y += emptyLineHeight();
            continue;
        }
        // Taken from the whole line before wrapping, so its wrapped rows are equally high, even
        // those without the large text.
        const int h = lineHeight(line);
        if (!FWrap) {
            drawPart(aPainter, line, y, state);
            y += h;
            continue;
        }
        const QStringList words = line.split(QLatin1Char(' '));
        QString part;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString& word = words.at(i);
            if (!part.isEmpty() && measure(part + QLatin1Char(' ') + word, state) > aWidth) {
                drawPart(aPainter, trimBlanks(part), y, state);
                y += h;
                part.clear();
            }
            part += word + QLatin1Char(' ');
            const bool last = i + 1 == words.size();
            // Looks one word ahead: at a width of 100, a part of 60 keeps a next word of 25, but a
            // next word of 50 closes the row. A single word wider than aWidth is not broken; it
            // gets a row of its own.
            if (last || measure(part + words.at(i + 1), state) > aWidth) {
                drawPart(aPainter, trimBlanks(part), y, state);
                y += h;
                part.clear();
            }
        }
    }
    // The offset of vertical centring is taken out, so the result is the height alone.
    return y - start;
}

int TNewLabel::getHeight(const QString& aText, int aWidth) const
{
    QString text = aText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return layout(splitLines(text), aWidth, nullptr);
}

void TNewLabel::drawTo(QPainter* aPainter, const QPoint& aOrigin) const
{
    // Rows change the font and pen, and the origin is moved; restoring gives the caller its
    // painter back as it was.
    aPainter->save();
    aPainter->translate(aOrigin);
    aPainter->setRenderHint(QPainter::TextAntialiasing);
    layout(FText, width(), aPainter);
    aPainter->restore();
}

void TNewLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    layout(FText, width(), &painter);
}

} // namespace qv
