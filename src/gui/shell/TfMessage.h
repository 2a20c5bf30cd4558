#pragma once

#include "shell/ShellTypes.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace qv {

class TNewLabel;
class TfShutter;

// What the banner needs of the window it slides over.
class IBannerHost {
public:
    virtual ~IBannerHost() = default;
    virtual int topPadding() const = 0;
    virtual bool darkTheme() const = 0;
    virtual void setBusy(bool aBusy) = 0;
    virtual TfShutter& overlay() const = 0;
    // A side panel is shown: the banner leaves it the focus and goes alone.
    virtual bool sidePanelShown() const = 0;
    // Banners over the settings frame go sooner and are made anew each time.
    virtual bool briefBanners() const = 0;
    // The first run copies nothing from the banner.
    virtual bool onboarding() const = 0;
    virtual void showBanner(const TBannerOptions& aOptions) = 0;
    virtual void freeBanner() = 0;
    virtual void closeProgram() = 0;
    virtual void reloadSelf(bool aClean, bool aReload) = 0;
};

// The message banner: slides up from the bottom edge of the main window with
// a coloured title and a text; goes on a click, a key or after a few seconds,
// and may close or restart the program when it goes.
class TfMessage : public QWidget {
    Q_OBJECT
public:
    TfMessage(QWidget* aWindow, IBannerHost& aHost);

    void runFrame();
    // Slides the banner in with these options (the text is localized here).
    void showOptions(const TBannerOptions& aOptions);
    // Slides it out (the overlay is closing, or the banner goes alone).
    void slideOut();

    int type() const { return FType; }
    TBannerKind kind() const { return TBannerKind(FType); }
    int restartCode() const { return FRestart; }
    bool limited() const { return FLimited; }
    bool hiding() const { return FHiding; }
    QString shownText() const { return FShown; }        // as shown, already localized
    QString givenText() const { return FOptions.Text; } // as given, possibly a localized string
    QString labelText() const;
    TNewLabel* label() const { return mViewMessage; }
    // The widget beside the text, when the options made one.
    QWidget* aside() const { return FAside; }

    // Places the banner again for the current window size, without sliding.
    void relayout();
    // What a click or Ctrl+C puts on the clipboard (empty for the record card).
    QString clipboardText() const;
    // The click on the banner: copy, then dismiss.
    void mViewClick();
    // Hides the banner as the auto-hide does.
    void dismiss();
    // The language changed: shown again in it (or made anew by its frame).
    void languageChanged();
    // The theme changed while the banner shows: its colours follow.
    void updateTheme();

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
    void keyPressEvent(QKeyEvent* aEvent) override;
    void keyReleaseEvent(QKeyEvent* aEvent) override;
    bool event(QEvent* aEvent) override;
    bool focusNextPrevChild(bool aNext) override;

private:
    void slideIn(int aType, int aRestart, const QString& aText, bool aLimited);
    int bannerHeight() const;
    // The banner and the controls on it that Tab goes round.
    QList<QWidget*> tabStops() const;
    void afterHidden();

    IBannerHost& FHost;
    TNewLabel* mViewMessage;
    TBannerOptions FOptions;
    int FType = 0;
    int FRestart = 0;
    bool FLimited = false;
    bool FHiding = false; // sliding out
    // A key went down over the banner: its release dismisses it. The release
    // of a key pressed elsewhere (the Return that made the banner) does not.
    bool FKeyDown = false;
    int FShowings = 0; // one more with every banner slid in
    QString FShown;
    QPointer<QWidget> FAside;
    QColor FBack = Qt::white;
};

} // namespace qv
