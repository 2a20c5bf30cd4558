#pragma once

// Drives the program's window through its first run as a person would:
// keys typed one by one, buttons clicked, panels waited for.
#include "../gui/EventWait.h"
#include "../gui/InputHelpers.h"
#include "../gui/ScreenReaderNames.h"

#include "files/SettingsFile.h"
#include "onboarding/TfLicense.h"
#include "onboarding/TfUser.h"
#include "onboarding/TfWizard.h"
#include "onboarding/WizardRules.h"
#include "shell/Animations.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

// A time-out takes 5 s, twice at most.
inline constexpr int kRequestWait = 15000;

// A banner's text in English: a localized string's English part, a
// transport's message as it is.
inline QString english(const QString& aText)
{
    return isLocalized(aText) ? localizeText(aText, QStringLiteral("en")) : aText;
}

// Developer aid: with QV_SHOT_DIR set, the window is saved as NAME.png there.
inline void saveShot(QWidget& aWindow, const QString& aName)
{
    const QByteArray folder = qgetenv("QV_SHOT_DIR");
    if (!folder.isEmpty())
        aWindow.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(aName + QStringLiteral(".png")));
}

// Drives the window through the first run as a user would.
class TFirstRun {
public:
    TFirstRun() : FMain(std::make_unique<TfQuorvista>(QStringList{}, false)) { FMain->show(); }

    TfQuorvista& main() { return *FMain; }
    // The program ends: the window goes as it does when the user closes it.
    void end() { FMain.reset(); }
    template <typename T> T* control(const char* aName)
    {
        return FMain->findChild<T*>(QString::fromLatin1(aName));
    }
    TfLicense* license() { return qobject_cast<TfLicense*>(FMain->frame(TFrameKind::License)); }
    TfWizard* wizard() { return qobject_cast<TfWizard*>(FMain->frame(TFrameKind::Wizard)); }
    TfUser* user() { return qobject_cast<TfUser*>(FMain->frame(TFrameKind::User)); }
    TUEdit* address() { return control<TUEdit>("wViewLayoutAddressEntryEdit"); }

    bool licenseShown(TfLicense::TMode aMode)
    {
        return waitUntil(
            [&] {
                TfLicense* shown = license();
                return shown && shown->isVisible() && shown->mode() == aMode && !shown->pos().isNull()
                       && shown->y() + shown->height() == FMain->height();
            },
            10000);
    }
    // Reads the text to its end (End), then presses the first button.
    bool readAndAccept(TfLicense::TMode aMode)
    {
        if (!licenseShown(aMode)) {
            ADD_FAILURE() << "the panel did not come";
            return false;
        }
        auto* accept = control<QAbstractButton>("lViewAccept");
        // Usable at once only when the whole text shows above the buttons.
        auto* text = control<QWidget>("lViewText");
        const bool whole =
            text->mapTo(license(), QPoint(0, text->height())).y() <= control<QWidget>("lViewFooter")->y();
        if (accept->isEnabled() != whole) {
            ADD_FAILURE() << (whole ? "asleep over a text shown whole" : "usable before the text was read");
            return false;
        }
        pressKey(control<QScrollArea>("lViewList"), Qt::Key_End);
        if (!accept->isEnabled()) {
            ADD_FAILURE() << "not usable at the end of the text";
            return false;
        }
        accept->click();
        return true;
    }
    // The address field is in place and writable.
    bool addressReady()
    {
        return waitUntil(
            [&] {
                TUEdit* field = address();
                return field && field->isVisible() && !field->isReadOnly() && !FMain->overlay().isVisible()
                       && !FMain->overlay().inTransition() && !wizard()->checking();
            },
            10000);
    }
    // Replaces the address by aText, typed, and presses Continue.
    void submitAddress(const QString& aText)
    {
        address()->setFocus();
        address()->clear();
        typeInto(address(), aText);
        control<QAbstractButton>("wViewLayoutNext")->click();
    }
    // The sign-in of the demonstration site, as the notice hands over to it
    // once the address page is done; nullptr when it does not come.
    TfUser* openDemoSignIn()
    {
        settingsValues().WebsiteAddress = QStringLiteral("https://") + demoHost(currentLanguage());
        wizard()->hide();
        auto* signIn = qobject_cast<TfUser*>(FMain->openFrame(TFrameKind::User));
        if (!signIn)
            return nullptr;
        signIn->raise();
        signIn->runFrame();
        return signIn;
    }
    // The shown banner's text once a request has ended, or empty.
    QString bannerText(int aWait = kRequestWait)
    {
        const bool shown = waitUntil(
            [&] {
                TfMessage* banner = FMain->banner();
                return banner && banner->isVisible() && !banner->hiding() && !banner->givenText().isEmpty();
            },
            aWait);
        return shown ? FMain->banner()->givenText() : QString();
    }
    // Clicks the dimmed window: overlay and banner go.
    bool dismissBanner()
    {
        // A click while the overlay still fades in is not taken.
        if (!waitUntil([&] { return !FMain->overlay().inTransition() && !isAnimating(FMain->banner()); }))
            return false;
        FMain->overlay().doFake();
        return waitUntil([&] {
            TfMessage* banner = FMain->banner();
            return !FMain->overlay().isVisible() && (!banner || !banner->isVisible());
        });
    }

private:
    std::unique_ptr<TfQuorvista> FMain;
};

} // namespace qv::test
