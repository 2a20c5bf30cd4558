#pragma once

#include <QMargins>
#include <QWidget>

namespace qv {

class TNewLabel;
class TfQuorvista;

// The message banner: slides up from the bottom edge of the main window with
// a coloured title and a text; goes on a click, a key or after a few seconds,
// and may close or restart the program when it goes.
class TfMessage : public QWidget {
    Q_OBJECT
public:
    explicit TfMessage(TfQuorvista* aMain);

    void runFrame();
    // Shows (aVisible) or hides the banner. aText is the text as shown
    // (already localized); aLimited hides it by itself after a while.
    void setVisibility(int aType, int aRestart, const QString& aText, bool aVisible, bool aLimited);

    int type() const { return FType; }
    int restartCode() const { return FRestart; }
    bool limited() const { return FLimited; }
    bool hiding() const { return FHiding; }
    QString shownText() const { return FShown; }     // as shown, already localized
    QString givenText() const { return FGiven; }     // as given, possibly a localized string
    void setGivenText(const QString& aText) { FGiven = aText; }
    QString labelText() const;
    TNewLabel* label() const { return mViewMessage; }

    // Places the banner again for the current window size, without sliding.
    void relayout();
    // What a click or Ctrl+C puts on the clipboard (empty for the record card).
    QString clipboardText() const;
    // The click on the banner: copy, then dismiss.
    void mViewClick();
    // Hides the banner as the auto-hide does.
    void dismiss();

    // The banner's title of aType as a localized string (plain for type 8),
    // empty for types without a title.
    static QString titleOf(int aType);
    // The label text: the title markup, two line breaks and the text.
    static QString composeLabel(int aType, const QString& aText);
    static QMargins paddingOf(int aType, int aTopPadding);
    // The import's suggested sheet name: a banner that contains it copies it alone.
    static void setSuggestedSheetName(const QString& aName);

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void keyReleaseEvent(QKeyEvent* aEvent) override;

private:
    int bannerHeight() const;
    void afterHidden();

    TfQuorvista* FMain;
    TNewLabel* mViewMessage;
    int FType = 0;
    int FRestart = 0;
    bool FLimited = false;
    bool FHiding = false; // sliding out
    QString FShown;
    QString FGiven;
    QColor FBack = Qt::white;
};

} // namespace qv
