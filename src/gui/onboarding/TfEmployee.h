#pragma once

#include "platform/BackgroundTask.h"
#include "shell/TFrame.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>

class QLabel;

namespace qv {

class TFlatButton;
class TNewSVG;
class TToggleSwitch;
class TUEdit;

// An employee's account, for the operator: opened from the catalogue on a
// record, it slides down under the caption bar over the dimmed list. The
// status row makes the account available or unavailable (not on the
// operator's own card); the password row copies the sign-in message, or
// sets a new password, typed or generated. Every change raises the
// directory's revision, so the next synchronisation publishes it.
class TfEmployee : public TFrame, public ISidePanel, public IAccountPanel {
    Q_OBJECT
public:
    TfEmployee(IFrameHost& aHost, QWidget* aParent);
    ~TfEmployee() override;

    void runFrame() override;
    void localize() override;

    // ISidePanel.
    bool panelShown() const override { return FShown; }
    void hidePanel() override { setVisibility(false); }
    // IAccountPanel.
    void openAccount(qint64 aPin, bool aItemSelected, std::function<void()> aChanged) override;
    bool copyCredentials(qint64 aPin) override;

    void setVisibility(bool aVisible);
    qint64 pin() const { return FPin; }
    bool saving() const { return FTask.running(); }

    // The rows and their states.
    enum class TRow { None, Status, Password };
    TRow expandedRow() const { return FExpanded; }
    bool changeMode() const { return FChangeMode; }
    void expandRow(TRow aRow);
    void setChangeMode(bool aOn);

    // What the buttons do (the window's tests press them).
    void setAccess(bool aAvailable);
    void generatePassword();
    void savePassword();
    void copyPassword();

    // Controls.
    QWidget* statusRow() const { return FStatusRow; }
    QWidget* passwordRow() const { return FPasswordRow; }
    TToggleSwitch* statusSwitch() const { return FSwitch; }
    QLabel* statusText() const { return FStatusText; }
    QLabel* nameLine() const { return FNameLine; }
    QLabel* passwordDate() const { return FPasswordDate; }
    TUEdit* passwordEdit() const { return FEntry; }
    TToggleSwitch* maskSwitch() const { return FMaskSwitch; }
    TFlatButton* copyButton() const { return FCopy; }
    TFlatButton* changeButton() const { return FChange; }
    TFlatButton* generateButton() const { return FGenerate; }
    TFlatButton* saveButton() const { return FSave; }
    TFlatButton* cancelButton() const { return FCancel; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void paintEvent(QPaintEvent* aEvent) override;

private:
    void fill();
    void layoutCard();
    void applyStatus(int aKind);
    void showPlain(const QString& aText);
    void tintRow(QWidget* aRow, bool aHot);
    void changed();
    QString timeText(qint64 aSeconds) const;
    int targetTop() const;
    bool escape();

    QLabel* FHeader;
    QLabel* FNameLine;
    QWidget* FStatusRow;
    TNewSVG* FStatusIcon;
    QLabel* FStatusLabel;
    QLabel* FStatusText;
    QLabel* FOpenAccess;
    TToggleSwitch* FSwitch;
    QWidget* FPasswordRow;
    TNewSVG* FPasswordIcon;
    QLabel* FPasswordLabel;
    QLabel* FPasswordDate;
    TFlatButton* FCopy;
    TFlatButton* FChange;
    QLabel* FNewLabel;
    QWidget* FEntryPanel;
    TUEdit* FEntry;
    TToggleSwitch* FMaskSwitch;
    TFlatButton* FGenerate;
    TFlatButton* FSave;
    TFlatButton* FCancel;

    qint64 FPin = 0;
    int FKind = 1;
    qint64 FPasswordTime = 0;
    bool FItemSelected = false;
    bool FShown = false;
    bool FBuilt = false;
    bool FChangeMode = false;
    TRow FExpanded = TRow::None;
    std::function<void()> FChanged;
    TBackgroundTask FTask;
    QTimer FSteps; // the animated generation
    QList<std::pair<QString, std::optional<QString>>> FPendingSteps;
};

} // namespace qv
