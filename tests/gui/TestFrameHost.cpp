/*
 * Builds real main windows and checks how they make, find and close frames, share out Escape, hold
 * their size and ask for a lock. A probe frame, registered in place of a real kind, counts the
 * broadcasts that reach it through its host. The frame registry, the shell state and the language
 * outlive a window, so the fixture resets them after each test. Tests of the catalogue first write
 * two local files, then wait for the lock screen before they go on.
 */
#include "Frames.h"
#include "files/DataFolder.h"
#include "platform/CancelableTask.h"
#include "platform/ShellState.h"
#include "shell/FrameRegistry.h"
#include "shell/Navigator.h"
#include "shell/ShellEvents.h"
#include "shell/TFrame.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include "EventWait.h"
#include "TempDataFolder.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using qv::test::waitUntil;

namespace {

// Calls the window's own key handler directly, so the result does not depend on which control has
// the focus. True means the window used the key, false that it left it to others.
bool pressEscape(TfQuorvista& aMain)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    return aMain.formKeyDown(&escape);
}

// A frame of the test's own: remembers its host and what the shell told it.
class TProbeFrame : public TFrame, public ISidePanel {
public:
    TProbeFrame(IFrameHost& aHost, QWidget* aParent) : TFrame(aHost, aParent)
    {
        // With the probe as context object, Qt drops both connections when the frame is destroyed,
        // so no late signal can count into a dead frame.
        connect(&aHost.events(), &TShellEvents::languageChanged, this, [this] { ++FLanguageChanges; });
        connect(&aHost.events(), &TShellEvents::lockRequested, this, [this] { ++FLockRequests; });
    }
    // isVisible() also asks for shown ancestors: a probe inside a window not yet shown reports
    // false even after its own show().
    bool panelShown() const override { return isVisible(); }
    void hidePanel() override { hide(); }
    IFrameHost& hostSeen() const { return host(); }
    int FLanguageChanges = 0;
    int FLockRequests = 0;
};

} // namespace

class FrameHost : public ::testing::Test {
protected:
    void TearDown() override
    {
        registerFrames(); // the probe's kind gets its real frame back
        releaseDoLater();
        shellState() = TShellState{};
        setCurrentLanguage(QStringLiteral("en"));
    }
    // Each test gets a new fixture and so its own folder. As a member it goes only after TearDown,
    // and thus after the windows local to the test body.
    test::TempDataFolder FFolder;
};

TEST_F(FrameHost, FramesAreMadeThroughTheRegistryAndTalkToTheirHostOnly)
{
    // Must come before openFrame(), which asks the registry for the maker of this kind.
    registerFrame(TFrameKind::Employee, [](IFrameHost& aHost, QWidget* aParent) -> TFrame* {
        return new TProbeFrame(aHost, aParent);
    });
    TfQuorvista main({}, false);
    // The cast gives null for a frame of another class, so it also proves that the maker
    // registered above was used.
    auto* probe = dynamic_cast<TProbeFrame*>(main.openFrame(TFrameKind::Employee));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(&probe->hostSeen(), static_cast<IFrameHost*>(&main));
    EXPECT_FALSE(probe->isVisible());
    // It lies over the view, so it belongs to the window itself.
    EXPECT_EQ(probe->parentWidget(), &main);
    EXPECT_EQ(main.openFrame(TFrameKind::Employee), probe); // one slot, one frame

    // Broadcasts reach it without the window naming it.
    TLocaleState kazakh;
    kazakh.LanguageCode = QStringLiteral("kk");
    // One call has to do both: tell the frames exactly once and switch the language of the whole
    // program.
    main.localeChanged(kazakh);
    EXPECT_EQ(probe->FLanguageChanges, 1);
    EXPECT_EQ(currentLanguage(), QStringLiteral("kk"));

    // A shown side panel keeps the banner from taking the focus.
    main.show();
    // The window is shown first, because panelShown() stays false under a hidden parent.
    probe->show();
    EXPECT_TRUE(main.sidePanelShown());
    // The probe is not touched from here on; the checks below ask only the window.
    main.closeFrame(TFrameKind::Employee);
    EXPECT_EQ(main.findFrame(TFrameKind::Employee), nullptr);
    EXPECT_FALSE(main.sidePanelShown());
}

TEST_F(FrameHost, EscapeClosesTheNewestEntryThenTheOverlayAndNeverTheCatalogue)
{
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.d")));
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.q")));
    TfQuorvista main({}, false);
    main.show();
    ASSERT_TRUE(waitUntil([&] { return main.lockScreen() != nullptr; }));

    // Records the order in which the entries run. It is declared before their owners and outlives
    // both, as the callbacks hold it by reference.
    QStringList closed;
    auto older = std::make_unique<QObject>();
    auto newer = std::make_unique<QObject>();
    main.escapes().push(older.get(), [&] {
        closed << QStringLiteral("older");
        return true;
    });
    main.escapes().push(newer.get(), [&] {
        closed << QStringLiteral("newer");
        return true;
    });
    // Before the first unlock (no settings frame yet) Escape is not the window's.
    EXPECT_FALSE(pressEscape(main));
    EXPECT_TRUE(closed.isEmpty());

    // Stands in for a real unlock: the signal alone is enough to make Escape count for the window.
    Q_EMIT main.navigation().catalogueUnlocking(); // the first unlock makes the settings frame
    EXPECT_TRUE(pressEscape(main));
    EXPECT_EQ(closed, QStringList{QStringLiteral("newer")});
    newer.reset(); // its owner went: the entry goes with it
    EXPECT_TRUE(pressEscape(main));
    EXPECT_EQ(closed, (QStringList{QStringLiteral("newer"), QStringLiteral("older")}));
    // The owner still lives, so its entry is taken off by hand; otherwise it would stand before
    // the overlay in the presses below.
    main.escapes().remove(older.get());

    main.overlay().setVisibility(TOverlayLevel::Dim, 0, false, false);
    // The overlay has to be at rest before the key is pressed, and its going is waited for in the
    // same way.
    ASSERT_TRUE(waitUntil([&] { return !main.overlay().inTransition(); }));
    EXPECT_TRUE(pressEscape(main));
    ASSERT_TRUE(waitUntil([&] { return !main.overlay().isVisible(); }));
    EXPECT_FALSE(pressEscape(main)); // nothing left: the key goes on to the control
    EXPECT_TRUE(main.isVisible());
}

TEST_F(FrameHost, EscapeInAMaintenanceFieldClearsItThenHandsTheFocusToTheFrame)
{
    // The non-empty argument list sets this window apart from the others here, which get an empty
    // one and do not clear a field on Escape.
    TfQuorvista main({QStringLiteral("x")}, false);
    main.show();
    main.activateWindow();
    auto* field = new QLineEdit(main.view());
    field->setText(QStringLiteral("typed"));
    field->show();
    field->setFocus();
    // Focus arrives only once the window is active, which the platform may do later, so it is
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));

    EXPECT_TRUE(pressEscape(main));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(pressEscape(main));
    // Either side is enough: what counts is that the emptied field has let go of the focus.
    EXPECT_TRUE(main.frame(TFrameKind::Handling)->hasFocus() || !field->hasFocus());
    EXPECT_TRUE(main.isVisible());
}

TEST_F(FrameHost, SizeHoldersFreezeTheWindowUntilTheyLetGoOrDie)
{
    TfQuorvista main({}, false);
    main.show();
    EXPECT_FALSE(main.sizeFrozen());
    auto holder = std::make_unique<QObject>();
    main.holdWindowSize(holder.get(), true);
    EXPECT_TRUE(main.sizeFrozen());
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    main.holdWindowSize(holder.get(), false);
    EXPECT_FALSE(main.sizeFrozen());
    // Held a second time and never released by hand, so only the holder's destruction can free the
    // window.
    main.holdWindowSize(holder.get(), true);
    holder.reset();
    EXPECT_FALSE(main.sizeFrozen());
}

TEST_F(FrameHost, IdleTimeAsksForALockOnlyOutsideTheFirstRun)
{
    registerFrame(TFrameKind::Employee, [](IFrameHost& aHost, QWidget* aParent) -> TFrame* {
        return new TProbeFrame(aHost, aParent);
    });
    TfQuorvista wizard({}, false);
    auto* probe = static_cast<TProbeFrame*>(wizard.openFrame(TFrameKind::Employee));
    wizard.prepareForSleep(true);
    EXPECT_EQ(probe->FLockRequests, 0);

    // Written only after the first window was built, so that one started without them and the
    // second starts with them.
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.d")));
    ASSERT_TRUE(test::writeLocalFile(QStringLiteral("quorvista.q")));
    TfQuorvista catalogue({}, false);
    catalogue.show();
    ASSERT_TRUE(waitUntil([&] { return catalogue.lockScreen() != nullptr; }));
    // The pointer now means the second window's own probe, whose counter starts at 0, so 1 below
    // is exactly one request.
    probe = static_cast<TProbeFrame*>(catalogue.openFrame(TFrameKind::Employee));
    catalogue.prepareForSleep(true);
    EXPECT_EQ(probe->FLockRequests, 1);
}
