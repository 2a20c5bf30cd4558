#pragma once

#include "platform/BackgroundTask.h"
#include "security/KeyStore.h"

#include <QList>
#include <QObject>

#include <functional>

class QLabel;
class QThreadPool;

namespace qv {

class IFrameHost;
class TNewLabel;
class TSlideSwitch;
class TThemedButton;
class TUEdit;

// Controls that take Tab only while their view is open.
void setTabStops(const QList<QWidget*>& aControls, bool aOn);

// The settings frame's profile section: its two head buttons, the view that
// removes the local profile and the view that changes the lock code.
class TProfileSection : public QObject {
    Q_OBJECT
public:
    enum class TView { None, Remove, LockCode };

    // What the section asks of the frame around it.
    struct THooks {
        std::function<void(int aHeight)> Resize;   // the section slides to this height
        std::function<void(bool aOpen)> PlaceHead; // the head buttons to their open or closed rows
        std::function<void()> Recolor;             // the section's texts take their colours again
        std::function<void()> Hide;                // the frame slides away (before a banner)
        std::function<bool()> Animated;            // the frame is in sight: moves take time
    };

    // aSection: the section widget; aName and aValue: its head labels.
    TProfileSection(QWidget* aSection, QLabel* aName, QLabel* aValue, IFrameHost& aHost, QThreadPool& aSaves,
                    THooks aHooks);
    ~TProfileSection() override;

    // The head buttons and their labels, in rows.
    const QList<QWidget*>& headRows() const { return FRows; }
    // The section's height while open (the views need more).
    int openHeight(int aPlain) const;
    TView view() const { return FView; }
    // Every view at its rest place, none open; the note of where the lock
    // code's key is kept is read again.
    void reset();
    // The note under the head buttons to its place in the open or closed section.
    void placeKeyNote(bool aOpen, bool aAnimated);
    // The section closes: an open view slides away with it.
    void close();
    void localize();
    void setDark(bool aDark);
    // The code fields' labels read as the main text while their field has the focus.
    void colorText(const QColor& aMain, const QColor& aSecondary);
    bool ownsMask(const TSlideSwitch* aSwitch) const
    {
        return aSwitch == FCurrentMask || aSwitch == FNewMask;
    }

    TThemedButton* removeButton() const { return FRemoveOpen; }
    TThemedButton* changeButton() const { return FChangeOpen; }
    TThemedButton* removeConfirm() const { return FRemoveConfirm; }
    TThemedButton* removeCancel() const { return FRemoveCancel; }
    TThemedButton* saveButton() const { return FSave; }
    TThemedButton* codeCancel() const { return FCodeCancel; }
    TUEdit* currentEdit() const { return FCurrentEdit; }
    TUEdit* newEdit() const { return FNewEdit; }
    // True while a lock-code change is being saved.
    bool saving() const { return FSaveTask.running(); }
    // The frame goes: a running save's result has nobody to go to.
    void cancelSave() { FSaveTask.cancel(); }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void build();
    QWidget* codeEntry(const QString& aName, TUEdit*& aEdit, TSlideSwitch*& aMask);
    int duration(bool aAnimated) const;
    void placeHead(bool aAway, bool aAnimated);
    QRect keyNoteBounds(bool aOpen) const;
    QString keyNoteText() const;
    void placeRemoveView(bool aOpen, bool aAnimated);
    void placeCodeView(bool aOpen, bool aAnimated);
    void openRemoveView();
    void openCodeView();
    void leaveView();
    bool keysUsable();
    void currentCodeChanged();
    void saveCode();

    QWidget* FSection;
    QLabel* FName;
    QLabel* FValue;
    IFrameHost& FHost;
    QThreadPool& FSaves;
    THooks FHooks;
    QList<QWidget*> FRows;
    TThemedButton* FRemoveOpen = nullptr;
    TThemedButton* FChangeOpen = nullptr;
    QLabel* FRemoveLabel = nullptr;
    QLabel* FChangeLabel = nullptr;
    QLabel* FKeyNote = nullptr; // where the lock code's key is kept
    TKeyProtection FKeyProtection = TKeyProtection::FileOnly;
    QLabel* FQuestion = nullptr;
    TThemedButton* FRemoveConfirm = nullptr;
    TThemedButton* FRemoveCancel = nullptr;
    TNewLabel* FNotice = nullptr;
    QWidget* FCurrentEntry = nullptr;
    QWidget* FNewEntry = nullptr;
    TUEdit* FCurrentEdit = nullptr;
    TUEdit* FNewEdit = nullptr;
    TSlideSwitch* FCurrentMask = nullptr;
    TSlideSwitch* FNewMask = nullptr;
    QLabel* FCurrentLabel = nullptr;
    QLabel* FNewLabel = nullptr;
    TThemedButton* FSave = nullptr;
    TThemedButton* FCodeCancel = nullptr;
    TView FView = TView::None;
    TBackgroundTask FSaveTask; // the lock-code change
};

} // namespace qv
