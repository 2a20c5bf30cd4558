#pragma once

#include "platform/BackgroundTask.h"
#include "shell/TFrame.h"

#include <array>

class QLabel;

namespace qv {

class TLanguageChoice;
class TNewLabel;
class TSlideSwitch;
class TThemedButton;
class TUEdit;

// The administrator's tool box of maintenance mode: the interface language
// for this account, a new operator key from a website address and an
// operator's SID (with the two values for the server script), secure
// strings, the server script's sources, the table template and the removal
// of the local profile. It is the only frame of a maintenance run.
class TfHandling : public TFrame, public IStartFrame {
    Q_OBJECT
public:
    TfHandling(IFrameHost& aHost, QWidget* aParent);
    ~TfHandling() override;

    void runFrame() override;
    void localize() override;
    // IStartFrame: once the window stands, the intro dims it, says
    // "maintenance mode" and slides the sections in.
    void introDone() override { loadIntro(); }
    void loadIntro();

    // Controls, for the window's tests and the screenshot option.
    TSlideSwitch* languageSwitch(int aIndex) const;
    TSlideSwitch* helpSwitch() const { return FHelp; }
    TUEdit* addressEdit() const { return FAddress; }
    TUEdit* sidEdit() const { return FSid; }
    TUEdit* codeHashEdit() const { return FCodeHash; }
    TUEdit* nameHashEdit() const { return FNameHash; }
    TUEdit* secureEdit() const { return FSecure; }
    TThemedButton* sidGenerate() const { return FSidGenerate; }
    TThemedButton* secureGenerate() const { return FSecureGenerate; }
    TThemedButton* profileRemove() const { return FRemove; }
    QLabel* secureHeader() const { return FSecureHeader; }
    QLabel* localizationInfo() const { return FLanguageInfo; }
    bool generating() const { return FTask.running(); }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    struct TField {
        QWidget* Group = nullptr;
        QLabel* Header = nullptr;
        QWidget* Entry = nullptr;
        QLabel* Prefix = nullptr;
        TUEdit* Edit = nullptr;
    };
    TField makeField(const QString& aName, const QString& aPrefix, bool aReadOnly);
    QLabel* makeLabel(const QString& aName, int aPoints, bool aWrap = false);
    TThemedButton* makeButton(const QString& aName);
    void layoutFrame(bool aIntro);
    void applyTheme();

    void addressChanged();
    void sidChanged();
    void clearServerValues();
    void sidGenerateClick();
    void safeGenerateClick();
    void helpPressed();
    void openLink(const QString& aUrl);

    QWidget* FLanguageBlock;
    TLanguageChoice* FLanguage = nullptr;
    TSlideSwitch* FHelp = nullptr;
    QLabel* FLanguageInfo = nullptr;
    TField FAddressField, FSidField, FCodeField, FNameField, FSecureField;
    TUEdit* FAddress = nullptr;
    TUEdit* FSid = nullptr;
    TUEdit* FCodeHash = nullptr;
    TUEdit* FNameHash = nullptr;
    TUEdit* FSecure = nullptr;
    QLabel* FReadyInfo = nullptr;
    QLabel* FSecureHeader = nullptr;
    QLabel* FSecureInfo = nullptr;
    TThemedButton* FSidGenerate = nullptr;
    TThemedButton* FSecureGenerate = nullptr;
    QLabel* FSourceHeader = nullptr;
    QLabel* FSourceInfo = nullptr;
    TThemedButton* FSourceOpen = nullptr;
    QLabel* FTemplateHeader = nullptr;
    QLabel* FTemplateInfo = nullptr;
    TThemedButton* FTemplateOpen = nullptr;
    QLabel* FProfileHeader = nullptr;
    QLabel* FProfileInfo = nullptr;
    TThemedButton* FRemove = nullptr;

    bool FIntroDone = false; // the sections stand in their places
    TBackgroundTask FTask;
};

} // namespace qv
