// The first run by keys alone on real widgets: Return presses a focused
// button, a banner takes the key that dismisses it and hands the focus to
// the field its step names, Tab never lands on a control nobody can see,
// captions never lie over text, and a text that fits wakes its buttons.
#include "../e2e/FirstRunDriver.h"
#include "TempDataFolder.h"

#include "files/SettingsFile.h"
#include "onboarding/WizardRules.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "shell/TCaptionButton.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::TFirstRun;
using qv::test::waitUntil;

namespace {

class FocusAndKeys : public ::testing::Test {
protected:
    void TearDown() override
    {
        settingsValues() = TSettingsValues{};
        shellState() = TShellState{};
        setCurrentLanguage(QStringLiteral("en"));
        releaseDoLater();
    }
    test::TempDataFolder FProfile;
};

// A key as the keyboard gives it: to whatever has the focus.
void key(Qt::Key aKey, const QString& aText = {})
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing has the focus";
    QTest::keyClick(focused, aKey, Qt::NoModifier);
    Q_UNUSED(aText);
}

void typeKeys(const QString& aText)
{
    for (const QChar each : aText) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, QString(each));
    }
}

QString focusName()
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() + QStringLiteral(" (")
                         + QLatin1String(focused->metaObject()->className()) + QLatin1Char(')')
                   : QStringLiteral("nothing");
}

// The focused control can be seen: shown, of a size, inside the window.
bool focusInSight(QWidget& aWindow)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !focused->isVisible() || focused->width() < 8 || focused->height() < 8)
        return false;
    const QRect onWindow(focused->mapTo(&aWindow, QPoint()), focused->size());
    return aWindow.rect().contains(onWindow);
}

QRect onWindow(QWidget& aWindow, const QWidget* aWidget)
{
    return {aWidget->mapTo(&aWindow, QPoint()), aWidget->size()};
}

// Developer aid: QV_SHOT_LANGUAGE shows the screens in another language
// (their pictures go to QV_SHOT_DIR).
void showLanguage(TFirstRun& aRun)
{
    const QString language = qEnvironmentVariable("QV_SHOT_LANGUAGE");
    if (language.isEmpty())
        return;
    setCurrentLanguage(language);
    Q_EMIT aRun.main().events().languageChanged();
}

void shot(TFirstRun& aRun, const char* aName)
{
    test::saveShot(aRun.main(), QStringLiteral("keys-") + QLatin1String(aName));
}

bool settled(TFirstRun& aRun)
{
    return !aRun.main().overlay().inTransition() && !isAnimating(aRun.main().banner());
}

} // namespace

// The agreement read and accepted with End, Tab and Return; the demo switch
// reached by Tab stays in sight, and Space switches it.
TEST_F(FocusAndKeys, TheAgreementAndTheDemoSwitchByKeysAlone)
{
    TFirstRun run;
    showLanguage(run);
    ASSERT_TRUE(run.licenseShown(TfLicense::TMode::Agreement));
    auto* accept = run.control<QAbstractButton>("lViewAccept");
    ASSERT_FALSE(accept->isEnabled()) << "the agreement is longer than its panel";
    key(Qt::Key_End);
    ASSERT_TRUE(accept->isEnabled());
    key(Qt::Key_Tab);
    shot(run, "1-agreement-accept-focused");
    EXPECT_EQ(QApplication::focusWidget(), accept) << focusName().toStdString();
    key(Qt::Key_Return);
    ASSERT_TRUE(run.addressReady()) << "Return on Accept did not accept";

    // The empty address field has the focus; Tab goes to the demo switch,
    // which stays in sight with its caption raised.
    TUEdit* address = run.address();
    ASSERT_EQ(QApplication::focusWidget(), address) << focusName().toStdString();
    key(Qt::Key_Tab);
    auto* demo = run.control<QAbstractButton>("wViewLayoutAddressEntrySwitchView");
    EXPECT_EQ(QApplication::focusWidget(), demo) << focusName().toStdString();
    test::spin(400); // the caption's move
    shot(run, "2-demo-switch-focused");
    EXPECT_TRUE(focusInSight(run.main())) << focusName().toStdString() << " width " << demo->width();
    key(Qt::Key_Space);
    ASSERT_TRUE(demo->isChecked());
    EXPECT_EQ(address->text(), demoDomain());
    test::spin(400);
    shot(run, "3-demo-on");

    // "https://", "Demo mode" and the address do not lie over each other.
    auto* prefix = run.control<QLabel>("wViewLayoutAddressEntryLabel");
    auto* caption = run.control<QLabel>("wViewLayoutAddressHeaderLabel");
    const QRect captionRect = onWindow(run.main(), caption);
    EXPECT_FALSE(captionRect.intersects(onWindow(run.main(), prefix))) << "caption over https://";
    EXPECT_FALSE(captionRect.intersects(onWindow(run.main(), address))) << "caption over the address";
    EXPECT_GT(prefix->width(), 0);
    EXPECT_FALSE(onWindow(run.main(), prefix).intersects(onWindow(run.main(), address)));

    // Continue has the focus and Return presses it: the demo site is asked
    // (and, with none here, says so in a banner).
    EXPECT_EQ(QApplication::focusWidget(), run.control<QWidget>("wViewLayoutNext"))
        << focusName().toStdString();
    key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return run.main().overlay().isVisible(); }, 2000)) << "Return on Continue";
}

// The sign-in's lock-code step: its banner goes with the key pressed on it
// (Escape included, which ends nothing), and the code typed next lands in
// the lock-code field.
TEST_F(FocusAndKeys, TheLockCodeBannerTakesItsKeyAndHandsTheFocusToTheField)
{
    for (const Qt::Key dismissal : {Qt::Key_Escape, Qt::Key_A, Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(QTest::toString(QKeySequence(dismissal)));
        settingsValues() = TSettingsValues{};
        TFirstRun run;
        showLanguage(run);
        ASSERT_TRUE(run.readAndAccept(TfLicense::TMode::Agreement));
        ASSERT_TRUE(run.addressReady());
        TfUser* user = run.openDemoSignIn();
        ASSERT_NE(user, nullptr);
        auto* next = run.control<QAbstractButton>("uViewLayout1Next");
        ASSERT_TRUE(waitUntil([&] { return next->isEnabled() && !isAnimating(next); }, 3000));
        test::spin(300);
        // The caption "Password" lies above the filled-in password, not over it.
        auto* password = run.control<TUEdit>("uViewLayout1LoginPasswordEntryEdit");
        auto* passwordCaption = run.control<QLabel>("uViewLayout1LoginPasswordHeaderLabel");
        EXPECT_FALSE(onWindow(run.main(), passwordCaption).intersects(onWindow(run.main(), password)));
        shot(run, "4-sign-in");
        EXPECT_EQ(QApplication::focusWidget(), next) << focusName().toStdString();

        // The directory arrived under the overlay: the lock-code step.
        run.main().overlay().setVisibility(TOverlayLevel::Dim, 0, true, true);
        user->reload2();
        TUEdit* lock = run.control<TUEdit>("uViewLayout2LockEntryEdit");
        ASSERT_TRUE(waitUntil([&] { return !lock->isReadOnly() && settled(run); }, 3000));
        ASSERT_TRUE(run.main().banner() && run.main().banner()->isVisible());
        shot(run, "5-lock-code-banner");
        key(dismissal);
        ASSERT_TRUE(waitUntil(
            [&] { return !run.main().overlay().isVisible() && !run.main().banner()->isVisible(); }, 3000));
        EXPECT_TRUE(run.main().isVisible()) << "the key ended the program";
        EXPECT_NE(run.main().frame(TFrameKind::User), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), lock) << focusName().toStdString();
        EXPECT_TRUE(lock->text().isEmpty()) << "the dismissing key was typed";
        typeKeys(QStringLiteral("fern-4"));
        EXPECT_EQ(lock->text(), QStringLiteral("fern-4"));
        shot(run, "6-lock-code-typed");
        run.end();
    }
}

// A notice that fits its panel wakes its buttons at once; a long text wakes
// them once its end has been in sight, and they stay awake.
TEST_F(FocusAndKeys, ANoticeThatFitsIsReadAtOnce)
{
    TFirstRun run;
    ASSERT_TRUE(run.licenseShown(TfLicense::TMode::Agreement));
    TfLicense* license = run.license();
    auto* accept = run.control<QAbstractButton>("lViewAccept");
    auto* decline = run.control<QAbstractButton>("lViewDecline");
    // Page Down to the end, then back up: still awake.
    for (int page = 0; page < 100 && !accept->isEnabled(); ++page)
        key(Qt::Key_PageDown);
    ASSERT_TRUE(accept->isEnabled());
    key(Qt::Key_Home);
    EXPECT_TRUE(accept->isEnabled());
    EXPECT_TRUE(decline->isEnabled());

    // The user's notice fits the window: it shows whole and is read at once.
    license->setMode(TfLicense::TMode::Notice, TChosenRole::User);
    license->runFrame();
    license->setVisibility(true);
    auto* text = run.control<QWidget>("lViewText");
    ASSERT_TRUE(waitUntil([&] { return !isAnimating(license); }));
    const QRect textOnPanel(text->mapTo(license, QPoint()), text->size());
    const QRect footer = run.control<QWidget>("lViewFooter")->geometry();
    ASSERT_LE(textOnPanel.bottom(), footer.top()) << "the notice's end lies under the buttons";
    shot(run, "7-notice-fits");
    EXPECT_TRUE(accept->isEnabled());
    EXPECT_TRUE(decline->isEnabled());
}
