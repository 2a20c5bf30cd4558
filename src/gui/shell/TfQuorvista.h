#pragma once

#include "shell/TFrame.h"
#include "text/LocaleState.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>

namespace qv {

class TCaptionButton;
class TCaptionView;
class TInstanceGuard;
class TNameBanner;
class TfMessage;
class TfShutter;

// The main window: hosts one working frame at a time in its caption view,
// decides the start frame, and keeps the size, keyboard, idle, power and
// closing rules of the program.
class TfQuorvista : public QWidget {
    Q_OBJECT
public:
    // aArguments: the command line without the program name (and without
    // developer options); aShiftHeld: Shift was down at start.
    TfQuorvista(const QStringList& aArguments, bool aShiftHeld);
    ~TfQuorvista() override;

    static TfQuorvista* instance();
    // The running instance's guard, released before a restart.
    void setInstanceGuard(TInstanceGuard* aGuard) { FGuard = aGuard; }

    // Frames.
    TFrame* frame(TFrameKind aKind) const { return FFrames[size_t(aKind)]; }
    // Creates a frame of aKind (hidden) in the caption view, or on the window
    // itself for the frames that lie over the view, and keeps it in its slot.
    TFrame* createFrame(TFrameKind aKind);
    // Detaches the frame, clears its slot and frees it.
    void freeFrame(TFrameKind aKind);
    TCatalogFrame* catalog() const;
    bool wizardPresent() const { return frame(TFrameKind::Wizard) != nullptr; }
    bool maintenance() const { return FAdmin; }
    QString sessionTag() const { return FSessionTag; }
    QWidget* view() const;
    TCaptionButton* closeButton() const { return tViewButton; }
    TfShutter* shutter() const { return FShutter; }
    TfMessage* message(bool aCreate);
    void freeMessage();
    QStringList& droppedFiles() { return FDroppedFiles; }

    // Published operations.
    void reloadSelf(bool aClean, bool aReload);
    void freezeFrame(bool aState);
    void sendMove();
    void loadIntro();
    void loadCaption();
    void setImageName();
    void setImageLogo(bool aIntro);
    int topPadding() const;
    int viewHeight() const;
    void setBusy(bool aBusy, bool aIndeterminate);
    void bringToForeground();
    void showInFolder(const QString& aPath);
    void setViewColor(const QColor& aColor);
    // The entry point of every banner.
    void showBanner(int aType, int aRestart, const QString& aText, bool aBlocked, bool aVisible,
                    bool aLimited);

    // Texts and themes.
    void localeChanged();
    void localeChanged(const TLocaleState& aNow);
    void systemThemeChanged(bool aDark);
    bool bannerDark() const;

    // Size, idle and power.
    void updateConstraints();
    bool sizeFrozen() const;
    qint64 idleSeconds() const;
    void setIdle();
    void prepareForSleep(bool aStart);
    void lockAsIdle();

    // What the overlay and the banner ask of the frames.
    bool regulatorVisible() const;
    bool sidePanelVisible() const;
    void hideSidePanels();
    bool catalogSearchMarked() const;
    QRect selectedRowBounds() const;
    void overlayClickedWhileBlocked();
    void copyRecordCard();

    // Keyboard rules seen before any control; true when the key was used.
    bool formKeyDown(QKeyEvent* aEvent);

Q_SIGNALS:
    // The start sequence has shown its first frame.
    void captionLoaded();

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void moveEvent(QMoveEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;
    void paintEvent(QPaintEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private Q_SLOTS:
    void onPrepareForSleep(bool aStart);

private:
    void formCreate(const QStringList& aArguments, bool aShiftHeld);
    void formShow();
    void formDestroy();
    void startCatalog();
    void createCatalog();
    void activeControl(QWidget* aNow);
    void placeCloseButton();
    void slideCloseIcon(int aDuration, std::function<void()> aDone = {});
    void relocalizeShown();
    void clearCredentialsClipboard();
    bool borderLineShown() const;

    std::array<QPointer<TFrame>, kFrameKindCount> FFrames;
    TCaptionView* tView = nullptr;
    TCaptionButton* tViewButton = nullptr;
    TNameBanner* FNameBanner = nullptr;
    TfShutter* FShutter = nullptr;
    QPointer<TfMessage> FMessage;
    TInstanceGuard* FGuard = nullptr;
    bool FAdmin = false;
    bool FShown = false;
    bool FBusyCursor = false;
    QString FSessionTag;
    TLocaleState FLocale;
    QPointer<QWidget> FWctrl;
    qint64 FLastInputAt = 0; // the clock's steady milliseconds
    QTimer FIdleTimer;
    QStringList FDroppedFiles;
    int FLastHeaderWidth = -1;
    Qt::WindowStates FLastSizeType = Qt::WindowNoState;
};

// Shows a banner through the main window (nothing when there is none).
void showBanner(int aType, int aRestart, const QString& aText, bool aBlocked, bool aVisible,
                bool aLimited);

} // namespace qv
