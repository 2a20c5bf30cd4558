#pragma once

#include "platform/Colors.h"

#include <QStringList>
#include <QWidget>

class QPainter;

namespace qv {

// A windowless multi-line text with inline tags: "<b>", "<s=N>" (points),
// "<c=$00BBGGRR>" with their closing tags. Colours live on a stack for the
// whole text; bold and size start afresh on every line.
class TNewLabel : public QWidget {
    Q_OBJECT
public:
    explicit TNewLabel(QWidget* aParent = nullptr);

    QString text() const { return FLine; }
    void setText(const QString& aText);
    void setWordWrap(bool aWrap);
    void setAlignH(bool aAlign);
    void setAlignV(bool aAlign);

    // The base text colour (the bottom of the colour stack).
    QColor textColor() const { return FColor; }
    void setTextColor(const QColor& aColor);

    // Height in pixels that aText needs at aWidth with this label's font and
    // wrapping.
    int getHeight(const QString& aText, int aWidth) const;

    // The internal leading of aFont when aLeading, else its character height.
    static int getTotal(const QFont& aFont, bool aLeading);

    // Paints the text onto another surface with its top left corner at
    // aOrigin, laid out in this label's size: an owner-drawn list draws all
    // its items with one hidden label.
    void drawTo(QPainter* aPainter, const QPoint& aOrigin) const;

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    struct TState;
    QFont fontFor(const TState& aState) const;
    int lineHeight(const QString& aLine) const;
    int emptyLineHeight() const;
    int measure(const QString& aText, TState aState) const;
    void drawPart(QPainter* aPainter, const QString& aPart, int aY, TState& aState) const;
    int layout(const QStringList& aLines, int aWidth, QPainter* aPainter) const;

    QString FLine;
    QStringList FText;
    bool FWrap = false;
    bool FAlignH = false;
    bool FAlignV = false;
    QColor FColor = Qt::black;
};

} // namespace qv
