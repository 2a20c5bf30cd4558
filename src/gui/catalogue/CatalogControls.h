#pragma once

#include "platform/Colors.h"

#include <QAbstractButton>
#include <QSvgRenderer>

namespace qv {

// A flat button of the catalogue's header and field column: an SVG picture
// or a caption, a lighter shade while hovered and a darker one while held.
// Space and Enter press it like a click.
class THeaderButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit THeaderButton(QWidget* aParent = nullptr);

    void setPicture(const QString& aSvg);
    const QString& picture() const { return FSvg; }
    // A second picture over the first (the red dot of the update button);
    // empty for none.
    void setOverlay(const QString& aSvg);
    const QString& overlay() const { return FOverlaySvg; }
    void setBackColor(TColor aColor, bool aTransparent);
    // The ring the focused button wears (white unless its ground is light).
    void setFocusColor(TColor aColor)
    {
        FFocus = aColor;
        update();
    }
    TColor focusColor() const { return FFocus; }
    // The picture's opacity (0 … 255).
    void setPictureOpacity(int aOpacity);
    // Both pictures sit in the middle; a shift moves one up (negative) or
    // down, so that it can slide in and out of sight. A picture that is not
    // shown is not drawn at all.
    void setPictureShift(int aShift);
    int pictureShift() const { return FPictureShift; }
    void setPictureShown(bool aShown);
    bool pictureShown() const { return FPictureShown; }
    void setOverlayShift(int aShift);
    int overlayShift() const { return FOverlayShift; }

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    QString FSvg;
    QSvgRenderer FPicture;
    QSvgRenderer FOverlay;
    QString FOverlaySvg;
    TColor FBack = 0;
    TColor FFocus = palette::kWhite;
    bool FTransparent = true;
    int FOpacity = 255;
    int FPictureShift = 0;
    int FOverlayShift = 0;
    bool FPictureShown = true;
};

// The switch of a filter panel: an off track, an on track and a hot shade.
class TFilterSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TFilterSwitch(QWidget* aParent = nullptr);
    QSize sizeHint() const override { return {40, 20}; }

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
};

} // namespace qv
