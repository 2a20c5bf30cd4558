// The employee account card of the operator on a real window: opened by the
// right mouse button on a record, it blocks and unblocks the account and
// sets a typed or generated password, each change raising the directory's
// revision; its Copy puts the sign-in message on the clipboard, and the
// lock clears that message again. The operator's own card has no status.
// The update button's marker shows whether anything is left to publish.
#include "Frames.h"
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/CatalogIcons.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "onboarding/EmployeeAccount.h"
#include "onboarding/OnboardingControls.h"
#include "onboarding/TfEmployee.h"
#include "security/BCrypt.h"
#include "security/PasswordPreHash.h"
#include "security/Sealing.h"
#include "shell/Animations.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include "CatalogueSession.h"
#include "EventWait.h"
#include "ScreenReaderNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using qv::test::waitUntil;

namespace {

qint64 revision()
{
    return dataModule().getNumber(QStringLiteral("a3")).Value;
}

TRecordSet recordOf(qint64 aPin)
{
    return dataModule().connection().query(QStringLiteral("SELECT * FROM u WHERE pc = %1").arg(aPin)).Value;
}

} // namespace

class EmployeeAccount : public test::TCatalogueSession {
protected:
    void SetUp() override
    {
        TCatalogueSession::SetUp();
        setCurrentLanguage(QStringLiteral("en"));
        ASSERT_TRUE(writeProfile({.People = 12, .Operator = true}));
        // The server is out of reach: the test says it is the operator.
        FShell.OperatorSecret = QStringLiteral("operator-secret-of-the-test");
    }
    TfCatalog* openUnlocked()
    {
        TfCatalog* catalog = TCatalogueSession::openUnlocked(ownContext(), QSize(958, 700));
        if (catalog)
            closeOverlay(); // today's birthdays
        return catalog;
    }
    // The right mouse button on a row: the account card of its record.
    TfEmployee* openAccountOf(TfCatalog* aCatalog, int aRow)
    {
        TRecordList* list = aCatalog->records().list();
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                          QPoint(40, list->rowOffset(aRow) + 5));
        auto* card = qobject_cast<TfEmployee*>(FMain->frame(TFrameKind::Employee));
        if (!card || !waitUntil([&] { return card->isVisible() && !FMain->overlay().inTransition(); }))
            return nullptr;
        return card;
    }
};

TEST_F(EmployeeAccount, BlockUnblockAndPasswordsRaiseTheRevision)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    const TRecordSet& records = dataModule().records();
    int row = 0;
    while (row < records.rowCount() && records.value(row, u"ty").toInteger() != 1)
        ++row;
    ASSERT_LT(row, records.rowCount());
    const qint64 pin = records.value(row, u"pc").toInteger();
    const qint64 start = revision();

    TfEmployee* card = openAccountOf(catalog, row);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->pin(), pin);
    EXPECT_TRUE(card->nameLine()->text().endsWith(QStringLiteral("  |  %1").arg(pin)));
    EXPECT_TRUE(card->statusRow()->isVisible());
    EXPECT_EQ(card->statusText()->text(), QStringLiteral("User is available"));

    // The status row opens on a click; the switch blocks, then unblocks.
    QTest::mouseClick(card->statusRow(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    EXPECT_EQ(card->expandedRow(), TfEmployee::TRow::Status);
    ASSERT_TRUE(card->statusSwitch()->isVisible());
    // Every control Tab reaches has a name for a screen reader.
    EXPECT_EQ(test::unnamedControls(card), QStringList());
    QTest::mouseClick(card->statusSwitch(), Qt::LeftButton);
    EXPECT_EQ(recordOf(pin).value(0, u"ty").toInteger(), 0);
    EXPECT_EQ(card->statusText()->text(), QStringLiteral("User is unavailable"));
    EXPECT_EQ(revision(), start + 1);
    EXPECT_TRUE(catalog->header().updateButton()->property("qvChanges").toBool()); // the red dot
    QTest::keyClick(card->statusSwitch(), Qt::Key_Space);                          // the keyboard does it too
    EXPECT_EQ(recordOf(pin).value(0, u"ty").toInteger(), 1);
    EXPECT_EQ(revision(), start + 2);

    // A typed password that breaks the rule is refused: nothing is written.
    QTest::mouseClick(card->passwordRow(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    ASSERT_TRUE(card->changeButton()->isVisible());
    QTest::mouseClick(card->changeButton(), Qt::LeftButton);
    ASSERT_TRUE(card->changeMode());
    const QString before = recordOf(pin).text(0, u"ph");
    QTest::keyClicks(card->passwordEdit(), QStringLiteral("short"));
    QTest::mouseClick(card->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(card->changeMode());
    EXPECT_EQ(recordOf(pin).text(0, u"ph"), before);
    EXPECT_EQ(revision(), start + 2);

    // Enter in an empty entry generates; Enter on an acceptable one saves.
    card->passwordEdit()->clear();
    QTest::keyClick(card->passwordEdit(), Qt::Key_Return);
    const QString generated = card->passwordEdit()->text();
    EXPECT_GE(generated.size(), 12);
    for (const QChar refused : QStringLiteral("/\\<>;:.,"))
        EXPECT_FALSE(generated.contains(refused));
    card->passwordEdit()->setText(QStringLiteral("New-Secret#2024x"));
    QTest::keyClick(card->passwordEdit(), Qt::Key_Return);
    ASSERT_TRUE(bannerSays(QStringLiteral("%en[Account password has been changed — don't forget to "
                                          "synchronize the database to apply changes and copy "
                                          "the new password to provide it to the user]en%")));
    const TRecordSet changed = recordOf(pin);
    EXPECT_NE(changed.text(0, u"ph"), before);
    EXPECT_TRUE(
        TBCrypt::CompareHash(passwordPreHash(QStringLiteral("New-Secret#2024x")), changed.text(0, u"ph")));
    EXPECT_EQ(revision(), start + 3);

    // Copy: the sign-in message with the new password; the card goes.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(card->copyButton(), Qt::LeftButton);
    const QString message = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Hello, ") + changed.text(0, u"fn") + QStringLiteral("!\r\n")));
    EXPECT_TRUE(message.contains(QStringLiteral("— PIN:\t\t%1\r\n").arg(pin)));
    EXPECT_TRUE(message.contains(QStringLiteral("— Password:\tNew-Secret#2024x\r\n")));
    ASSERT_TRUE(bannerSays(
        QStringLiteral("%en[User's authorization data (PIN and password) has been copied to clipboard]en%")));
    ASSERT_TRUE(waitUntil([&] { return !card->isVisible(); }));
    closeOverlay();

    // The lock clears the credentials message from the clipboard.
    catalog->lockNow();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(EmployeeAccount, OwnCardHasNoStatusAndListCtrlCCopiesTheMessage)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    const TRecordSet& records = dataModule().records();
    int own = 0;
    while (own < records.rowCount() && records.value(own, u"ty").toInteger() != 2)
        ++own;
    ASSERT_LT(own, records.rowCount());
    TfEmployee* card = openAccountOf(catalog, own);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->statusRow()->isVisible());
    QTest::mouseClick(card->copyButton(), Qt::LeftButton);
    ASSERT_TRUE(bannerSays(
        QStringLiteral("%en[Your authorization data (PIN and password) has been copied to clipboard]en%")));
    closeOverlay();

    // Ctrl+C on a selected item copies that employee's message; any other
    // text on the clipboard survives the lock.
    catalog->records().list()->setFocus();
    catalog->records().list()->setSelected(own == 0 ? 1 : 0);
    QTest::keyClick(catalog->records().list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("🔴")));
    closeOverlay();
    QGuiApplication::clipboard()->setText(QStringLiteral("just a note"));
    catalog->lockNow();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("just a note"));
}

// The update button's marker after every change of the directory's state:
// the red dot comes in and the update icon goes, and back again once all is
// published; the same state again moves nothing, a change while a slide is
// on its way lands it first, and the dot gives while the button is held.
TEST_F(EmployeeAccount, UpdateButtonMarkerFollowsUnpublishedChanges)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    THeaderButton* button = catalog->header().updateButton();
    const auto setPublished = [](bool aPublished) {
        ASSERT_TRUE(dataModule().connection().exec(
            aPublished ? QStringLiteral("UPDATE a SET a4 = a3 WHERE id = 1")
                       : QStringLiteral("UPDATE a SET a3 = a4 + 1 WHERE id = 1")));
    };
    const auto expectIcon = [&]() {
        EXPECT_TRUE(button->pictureShown());
        EXPECT_EQ(button->pictureShift(), 0);
        EXPECT_TRUE(button->overlay().isEmpty());
        EXPECT_EQ(button->toolTip(), QStringLiteral("Synchronization not required"));
    };
    const auto expectDot = [&](int aRadius) {
        EXPECT_FALSE(button->pictureShown());
        EXPECT_EQ(button->overlay(), catalogicons::syncDot(aRadius));
        EXPECT_EQ(button->overlayShift(), 0);
        EXPECT_EQ(button->toolTip(), QStringLiteral("Synchronize"));
    };
    // Nothing unpublished in the sample directory: the icon rests in the middle.
    EXPECT_FALSE(isAnimating(button));
    expectIcon();

    setPublished(false);
    catalog->header().setAttention();
    EXPECT_TRUE(isAnimating(button));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Synchronize"));
    finishAnimations(button);
    expectDot(5);
    catalog->header().setAttention(); // the same state: nothing slides
    EXPECT_FALSE(isAnimating(button));
    expectDot(5);

    // Held, the dot shrinks; dragged off the button it is let go and grows back.
    const QPoint middle = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, middle);
    expectDot(4);
    QMouseEvent away(QEvent::MouseMove, QPointF(middle.x(), button->height() + 20),
                     button->mapToGlobal(QPointF(middle.x(), button->height() + 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &away);
    expectDot(5);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(middle.x(), button->height() + 20));
    EXPECT_FALSE(catalog->busy()); // let go outside: no synchronisation

    setPublished(true);
    catalog->header().setAttention();
    EXPECT_TRUE(isAnimating(button));
    finishAnimations(button);
    expectIcon();

    // A change while the marker is on its way: the dot lands, then leaves.
    setPublished(false);
    catalog->header().setAttention();
    setPublished(true);
    catalog->header().setAttention();
    finishAnimations(button);
    expectIcon();
}
