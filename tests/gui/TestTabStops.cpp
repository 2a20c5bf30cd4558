// Tab and Shift+Tab as a keyboard user presses them, round every screen:
// the focus lands only on a control that is shown, enabled and on the
// screen (no parent clips it away), and Shift+Tab walks back the way Tab
// came. What a screen reader is told of the catalogue's drawn controls.
#include "../e2e/FirstRunDriver.h"

#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TInputList.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "settings/TfRegulator.h"
#include "shell/TEmblem.h"

#include "CatalogueSession.h"
#include "EventWait.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::TFirstRun;
using qv::test::waitUntil;

namespace {

QString describe(const QWidget* aWidget)
{
    if (!aWidget)
        return QStringLiteral("nothing");
    QString name = aWidget->objectName().isEmpty() ? QLatin1String(aWidget->metaObject()->className())
                                                   : aWidget->objectName();
    if (const QWidget* parent = aWidget->parentWidget(); parent && !parent->objectName().isEmpty())
        name += QStringLiteral(" in ") + parent->objectName();
    return name;
}

// The part of aWidget that its window shows: its rectangle cut by every
// parent's.
QRect sight(const QWidget* aWidget)
{
    const QWidget* window = aWidget->window();
    QRect seen(aWidget->mapTo(window, QPoint()), aWidget->size());
    for (const QWidget* parent = aWidget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        seen &= QRect(parent->mapTo(window, QPoint()), parent->size());
    return seen & window->rect();
}

// Why the focused control cannot be used by someone looking at the screen;
// empty when it can.
QString unseenFocus()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return QStringLiteral("nothing has the focus");
    QString why;
    if (!focused->isVisible())
        why = QStringLiteral("hidden");
    else if (!focused->isEnabled())
        why = QStringLiteral("disabled");
    else if (const QRect seen = sight(focused); seen.width() < 4 || seen.height() < 4)
        why = QStringLiteral("off the screen (%1x%2 of it shows)").arg(seen.width()).arg(seen.height());
    return why.isEmpty() ? why : describe(focused) + QStringLiteral(": ") + why;
}

// Whether anything on aWindow still moves (a slide, a fade, a caption).
bool settled(QWidget& aWindow)
{
    if (isAnimating(&aWindow))
        return false;
    // The emblem's dots move for as long as they are shown.
    const QList<QWidget*> all = aWindow.findChildren<QWidget*>();
    return std::none_of(all.begin(), all.end(), [](const QWidget* aEach) {
        return isAnimating(aEach) && !qobject_cast<const TEmblemDot*>(aEach);
    });
}

struct TWalk {
    QList<QPointer<QWidget>> Met; // after each press, ending where the walk began
    QStringList Faults;
    bool Closed = false; // came back to where it began

    QStringList names() const
    {
        QStringList names;
        for (const QPointer<QWidget>& each : Met)
            names.append(describe(each));
        return names;
    }
};

// Presses Tab (or Shift+Tab) at the focused control, as the keyboard gives
// it, until the focus is back where it began; each control met must be in
// sight once the window has settled.
TWalk walkRound(QWidget& aWindow, bool aForward)
{
    TWalk walk;
    QWidget* start = QApplication::focusWidget();
    if (!start) {
        walk.Faults.append(QStringLiteral("nothing has the focus before the walk"));
        return walk;
    }
    for (int press = 0; press < 60; ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            walk.Faults.append(QStringLiteral("the focus went nowhere"));
            return walk;
        }
        if (aForward)
            QTest::keyClick(focused, Qt::Key_Tab);
        else
            QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
        waitUntil([&] { return settled(aWindow); }, 3000);
        walk.Met.append(QApplication::focusWidget());
        if (const QString fault = unseenFocus(); !fault.isEmpty())
            walk.Faults.append(fault);
        if (QApplication::focusWidget() == start) {
            walk.Closed = true;
            break;
        }
    }
    return walk;
}

// Whether the screen stays as it is while the focus goes round.
enum class TScreen { Still, ChangesWithFocus };

// Both ways round from the focused control: every stop in sight and, on a
// screen that does not change with the focus, the way back the mirror of
// the way there. The walk Tab made, for further checks.
TWalk checkRound(QWidget& aWindow, const char* aScreen, TScreen aShape = TScreen::Still)
{
    SCOPED_TRACE(aScreen);
    const TWalk forward = walkRound(aWindow, true);
    EXPECT_TRUE(forward.Faults.isEmpty()) << "Tab: " << forward.Faults.join(u"; ").toStdString() << "\n  met "
                                          << forward.names().join(u", ").toStdString();
    EXPECT_TRUE(forward.Closed) << "Tab never came round: " << forward.names().join(u", ").toStdString();
    const TWalk back = walkRound(aWindow, false);
    EXPECT_TRUE(back.Faults.isEmpty()) << "Shift+Tab: " << back.Faults.join(u"; ").toStdString() << "\n  met "
                                       << back.names().join(u", ").toStdString();
    QStringList there = forward.names();
    QStringList backAgain = back.names();
    if (aShape == TScreen::Still && !there.isEmpty() && !backAgain.isEmpty()) {
        there.removeLast(); // both end where they began
        backAgain.removeLast();
        std::reverse(backAgain.begin(), backAgain.end());
        EXPECT_EQ(backAgain, there) << "Shift+Tab does not retrace Tab";
    }
    return forward;
}

// Developer aid: with QV_SHOT_DIR set, the window is saved there as it is;
// QV_SHOT_LANGUAGE shows it in another language first.
void shot(TfQuorvista& aWindow, const char* aName)
{
    const QString language = qEnvironmentVariable("QV_SHOT_LANGUAGE");
    if (!language.isEmpty() && currentLanguage() != language) {
        setCurrentLanguage(language);
        Q_EMIT aWindow.events().languageChanged();
        waitUntil([&] { return settled(aWindow); });
    }
    test::saveShot(aWindow, QStringLiteral("tabs-") + QLatin1String(aName));
}

void activate(QWidget& aWindow)
{
    QApplication::setActiveWindow(&aWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&aWindow));
}

} // namespace

// A data home of the test's own: empty for the first run, a user's sample
// profile for the catalogue.
class TabStops : public test::TCatalogueSession {
protected:
    void TearDown() override
    {
        TCatalogueSession::TearDown();
        setCurrentLanguage(QStringLiteral("en"));
    }
    template <typename T> T* control(const char* aName)
    {
        T* found = FMain->findChild<T*>(QString::fromLatin1(aName));
        EXPECT_NE(found, nullptr) << aName;
        return found;
    }
    // The catalogue of a user's sample profile unlocked, its window active
    // and the notice of today's birthdays gone; nullptr when a step fails.
    TfCatalog* openCatalogue()
    {
        if (!writeProfile({.People = 12}))
            return nullptr;
        TfCatalog* catalog = openUnlocked(TAppContext::process());
        if (!catalog)
            return nullptr;
        QApplication::setActiveWindow(FMain.get());
        if (!QTest::qWaitForWindowActive(FMain.get()))
            return nullptr;
        dismissNotice(2000);
        return waitUntil([&] { return !FMain->overlay().isVisible() && settled(*FMain); }, 5000) ? catalog
                                                                                                 : nullptr;
    }
    // Space on a control the walk reached, as the keyboard gives it.
    void pressSpaceOn(QWidget* aControl)
    {
        aControl->setFocus(Qt::TabFocusReason);
        QTest::keyClick(aControl, Qt::Key_Space);
    }
};

TEST_F(TabStops, TheCatalogueWithItsColumnClosedAndOpenAndItsSettings)
{
    ASSERT_TRUE(writeProfile({.People = 12}));
    showWindow(TAppContext::process());
    TfCatalog* catalog = lockView();
    ASSERT_NE(catalog, nullptr);
    activate(*FMain);
    ASSERT_TRUE(waitUntil([&] { return catalog->lock().view()->codeEdit()->hasFocus(); }));
    ASSERT_TRUE(waitUntil([&] { return settled(*FMain); }));
    checkRound(*FMain, "the lock view");

    catalog->lock().view()->codeEdit()->setFocus();
    catalog->lock().view()->codeEdit()->insert(kLockCode);
    ASSERT_TRUE(unlocked(catalog));
    dismissNotice(2000); // today's birthdays
    ASSERT_TRUE(waitUntil([&] { return !FMain->overlay().isVisible() && settled(*FMain); }, 5000));
    auto* configure = control<QWidget>("cHeaderAlphabet");
    if (catalog->records().columnOpen())
        pressSpaceOn(configure);
    ASSERT_TRUE(waitUntil([&] { return !catalog->records().columnOpen() && settled(*FMain); }));

    // Closed: no field icon and no settings button, and Space on whatever
    // Tab reaches leaves the shown fields as they were.
    catalog->records().list()->setFocus(Qt::TabFocusReason);
    shot(*FMain, "1-column-closed");
    const QStringList closed = checkRound(*FMain, "the catalogue, its column closed").names();
    for (const QString& stop : closed) {
        EXPECT_FALSE(stop.startsWith(QStringLiteral("cMenu"))) << stop.toStdString() << " in a closed column";
        EXPECT_FALSE(stop.startsWith(QStringLiteral("cLevelName"))) << stop.toStdString();
    }
    for (const char* name : {"cHeaderAlphabet", "cHeaderEntryEdit", "cHeaderUpdate", "cList"})
        EXPECT_EQ(std::count_if(
                      closed.begin(), closed.end(),
                      [&](const QString& aStop) { return aStop.section(u' ', 0, 0) == QLatin1String(name); }),
                  1)
            << name << " once in " << closed.join(u", ").toStdString();

    // Open: the twelve field icons from the top and the settings button
    // under them join the round, after the list.
    pressSpaceOn(configure);
    ASSERT_TRUE(waitUntil([&] { return catalog->records().columnOpen() && settled(*FMain); }));
    // The icon Tab stands on wears a ring round its picture.
    QWidget* phone = control<QWidget>("cMenuPhoneSVG");
    const QImage unfocused = phone->grab().toImage();
    phone->setFocus(Qt::TabFocusReason);
    shot(*FMain, "2-column-open-icon-focused");
    const QImage focused = phone->grab().toImage();
    int ringPixels = 0;
    for (int x = 0; x < focused.width(); ++x)
        ringPixels += focused.pixel(x, 3) != unfocused.pixel(x, 3) ? 1 : 0;
    EXPECT_GT(ringPixels, focused.width() / 2) << "no focus ring on the icon";
    catalog->records().list()->setFocus(Qt::TabFocusReason);
    const QStringList open = checkRound(*FMain, "the catalogue, its column open").names();
    EXPECT_EQ(open.filter(QStringLiteral(" in cMenu")).size(), 13) << open.join(u", ").toStdString();
    EXPECT_LT(open.indexOf(QStringLiteral("cMenuNameSVG in cMenu")),
              open.indexOf(QStringLiteral("cMenuButton in cMenu")));

    // The settings over the catalogue: its own controls only, never the
    // catalogue under the dimmed view; then with a section open.
    auto* settingsButton = control<QWidget>("cMenuButton");
    pressSpaceOn(settingsButton);
    auto* settings = qobject_cast<TfRegulator*>(FMain->frame(TFrameKind::Regulator));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(waitUntil([&] { return settings->panelShown() && settled(*FMain); }));
    auto inSettings = [&](const TWalk& aWalk) {
        for (const QPointer<QWidget>& each : aWalk.Met)
            EXPECT_TRUE(each && (settings->isAncestorOf(each) || each == settings))
                << describe(each).toStdString() << " reached past the settings";
    };
    if (!settings->isAncestorOf(QApplication::focusWidget()))
        settings->setFocus(Qt::TabFocusReason);
    inSettings(checkRound(*FMain, "the settings"));
    settings->sectionClick(TfRegulator::Theme);
    ASSERT_TRUE(waitUntil([&] { return settings->sectionOpen(TfRegulator::Theme) && settled(*FMain); }));
    inSettings(checkRound(*FMain, "the settings, a section open"));
}

// The first run: the agreement before and after its text was read, the
// address page with demo mode off and on, and the sign-in.
TEST_F(TabStops, TheAgreementTheWizardAndTheSignIn)
{
    TFirstRun run;
    activate(run.main());
    ASSERT_TRUE(run.licenseShown(TfLicense::TMode::Agreement));
    ASSERT_TRUE(waitUntil([&] { return settled(run.main()); }));
    checkRound(run.main(), "the agreement, unread");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    checkRound(run.main(), "the agreement, read");

    ASSERT_TRUE(run.readAndAccept(TfLicense::TMode::Agreement));
    ASSERT_TRUE(run.addressReady());
    ASSERT_TRUE(waitUntil([&] { return settled(run.main()); }));
    // The demo switch shows beside the empty address only while the field
    // has the focus: Shift+Tab from the close button passes it by.
    run.address()->setFocus(Qt::TabFocusReason);
    checkRound(run.main(), "the address page", TScreen::ChangesWithFocus);
    auto* demo = run.control<QAbstractButton>("wViewLayoutAddressEntrySwitchView");
    ASSERT_NE(demo, nullptr);
    demo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(demo, Qt::Key_Space);
    ASSERT_TRUE(demo->isChecked());
    ASSERT_TRUE(waitUntil([&] { return settled(run.main()); }));
    checkRound(run.main(), "the address page in demo mode");

    ASSERT_NE(run.openDemoSignIn(), nullptr);
    auto* next = run.control<QAbstractButton>("uViewLayout1Next");
    ASSERT_TRUE(waitUntil([&] { return next->isEnabled() && settled(run.main()); }, 3000));
    checkRound(run.main(), "the sign-in");
    run.end();
}

// The column shut by Escape, Ctrl+M or a click on the configure button
// while one of its icons has the focus: the focus goes back to the list,
// and Space there hides no field.
TEST_F(TabStops, AColumnShutUnderTheFocusHandsItToTheList)
{
    TfCatalog* catalog = openCatalogue();
    ASSERT_NE(catalog, nullptr);
    if (!catalog->records().columnOpen())
        pressSpaceOn(control<QWidget>("cHeaderAlphabet"));
    ASSERT_TRUE(waitUntil([&] { return catalog->records().columnOpen() && settled(*FMain); }));
    auto* icons = catalog->records().fieldColumn()->findChild<TInputList*>();
    ASSERT_NE(icons, nullptr);

    struct TShut {
        const char* Way;
        Qt::Key Key; // Qt::Key_unknown: the click
        Qt::KeyboardModifiers Modifiers;
    };
    const TShut ways[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier},
                          {"Ctrl+M", Qt::Key_M, Qt::ControlModifier},
                          {"a click on the configure button", Qt::Key_unknown, Qt::NoModifier}};
    for (const TShut& way : ways) {
        SCOPED_TRACE(way.Way);
        if (!catalog->records().columnOpen())
            pressSpaceOn(control<QWidget>("cHeaderAlphabet"));
        ASSERT_TRUE(waitUntil([&] { return catalog->records().columnOpen() && settled(*FMain); }));
        QWidget* phone = control<QWidget>("cMenuPhoneSVG");
        phone->setFocus(Qt::TabFocusReason);
        const TFieldPositions before = icons->positions();
        if (way.Key == Qt::Key_unknown)
            QTest::mouseClick(control<QWidget>("cHeaderAlphabet"), Qt::LeftButton);
        else
            QTest::keyClick(phone, way.Key, way.Modifiers);
        ASSERT_TRUE(waitUntil([&] { return !catalog->records().columnOpen() && settled(*FMain); }));
        shot(*FMain, "3-column-shut-under-the-focus");
        EXPECT_EQ(unseenFocus(), QString());
        if (way.Key != Qt::Key_unknown) { // a click may take the focus where it lands
            EXPECT_EQ(QApplication::focusWidget(), catalog->records().list())
                << describe(QApplication::focusWidget()).toStdString();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(icons->positions().Fields, before.Fields) << "a field changed with the column shut";
    }
}

// What a screen reader is told of the catalogue's own drawn controls: the
// record list is a list whose description is the selected record, and a
// field icon is a check box that says whether its field is shown.
TEST_F(TabStops, TheListAndTheFieldIconsSayWhatTheyAreToAReader)
{
    TfCatalog* catalog = openCatalogue();
    ASSERT_NE(catalog, nullptr);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(catalog->records().list());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Employees"));
    catalog->records().list()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(catalog->records().list(), Qt::Key_Home);
    ASSERT_EQ(catalog->records().list()->selected(), 0);
    const QString first = list->text(QAccessible::Description);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(first.contains(u'<')) << first.toStdString();
    QTest::keyClick(catalog->records().list(), Qt::Key_Down);
    EXPECT_NE(list->text(QAccessible::Description), first);

    auto* icons = catalog->records().fieldColumn()->findChild<TInputList*>();
    ASSERT_NE(icons, nullptr);
    for (const char* name : {"cMenuNameSVG", "cMenuPhoneSVG", "cMenuFaxSVG"}) {
        SCOPED_TRACE(name);
        auto* icon = control<TFieldIcon>(name);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(icon);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::CheckBox);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(face->state().checkable);
        EXPECT_EQ(bool(face->state().checked), icon->shown());
    }
    // Space on a shown field's icon hides it, and the reader hears so.
    auto* phone = control<TFieldIcon>("cMenuPhoneSVG");
    if (!catalog->records().columnOpen())
        pressSpaceOn(control<QWidget>("cHeaderAlphabet"));
    ASSERT_TRUE(waitUntil([&] { return catalog->records().columnOpen() && settled(*FMain); }));
    const bool shown = phone->shown();
    pressSpaceOn(phone);
    ASSERT_NE(phone->shown(), shown);
    EXPECT_EQ(bool(QAccessible::queryAccessibleInterface(phone)->state().checked), phone->shown());
}
