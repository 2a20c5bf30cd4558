// The record card on a real window: Enter and a double click open it in the
// banner with a QR code of the record's vCard that zbarimg reads back; the
// banner's Ctrl+C copies the full contacts and Ctrl+Shift+C the vCard; the
// list's Ctrl+C copies the shown contacts, and copies nothing when no
// contact field is shown; a user's right click brings the birthdays back;
// the counter's right click shows the information banner.
#include "Frames.h"
#include "catalogue/CardPresenter.h"
#include "catalogue/CatalogHeader.h"
#include "catalogue/RecordCard.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TCardCode.h"
#include "catalogue/TInputList.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "catalogue/VCard.h"
#include "database/Datamodule.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include "CatalogueSession.h"
#include "EventWait.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using qv::test::waitUntil;

namespace {

// What zbarimg reads from an image, or the empty text.
QString zbarRead(const QImage& aImage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("code.png"));
    if (!aImage.save(path))
        return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(zbar.readAllStandardOutput());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

TEST(CardCode, ZbarReadsTheVCardOfCyrillicAndKazakhNames)
{
    TRecordSet set({QStringLiteral("fn"), QStringLiteral("mn"), QStringLiteral("ln"), QStringLiteral("pn"),
                    QStringLiteral("fw"), QStringLiteral("sw"), QStringLiteral("fx"), QStringLiteral("fm"),
                    QStringLiteral("sm"), QStringLiteral("em"), QStringLiteral("sn")});
    set.appendRow({QStringLiteral("Әйгерім"), QStringLiteral("Серікқызы"), QStringLiteral("Жақсыбекова"),
                   QStringLiteral("Бас маман"), QStringLiteral("+7 727 111-11-11"),
                   QStringLiteral("+7 727 222-22-22"), QStringLiteral("+7 727 333-33-33"),
                   QStringLiteral("+7 701 444-44-44"), QStringLiteral("+7 702 555-55-55"),
                   QStringLiteral("aigerim@example.kz"), QStringLiteral("Қаржы және есеп бөлімі")});
    set.appendRow({QStringLiteral("Пётр"), QStringLiteral("Ильич"), QStringLiteral("Щедрин"),
                   QStringLiteral("Инженер"), QString(), QString(), QString(), QString(), QString(),
                   QString(), QString()});
    for (const int row : {0, 1}) {
        const QByteArray card = vCards(set, {row}, {0, 1, 2}, QStringLiteral("ТОО «Ақ Жол»"));
        TCardCode code(card, nullptr);
        ASSERT_TRUE(code.hasSymbol());
        EXPECT_GE(code.moduleSide(), 2);
        EXPECT_LE(code.width(), 260);
        EXPECT_EQ(zbarRead(code.symbolImage()), QString::fromUtf8(card)) << row;
        EXPECT_FALSE(code.accessibleName().isEmpty());
        EXPECT_FALSE(code.copyButton()->accessibleName().isEmpty());
    }
}

// A user's sample profile (Kazakh names) on the test's own clock; the
// demonstration server refuses at once, so the catalogue opens offline.
class RecordCardView : public test::TCatalogueSession {
protected:
    void SetUp() override
    {
        TCatalogueSession::SetUp();
        setCurrentLanguage(QStringLiteral("en"));
        ASSERT_TRUE(writeProfile({.People = 12, .Language = QStringLiteral("kk")}));
    }
    TfCatalog* openUnlocked() { return TCatalogueSession::openUnlocked(ownContext(TClockOf::Session)); }
};

TEST_F(RecordCardView, EnterOpensTheCardWithItsCodeAndTheBannerCopiesContactsOrVCard)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    // The first showing brings today's birthdays.
    ASSERT_TRUE(bannerShows(TBannerKind::Today));
    EXPECT_TRUE(FMain->banner()->labelText().contains(QStringLiteral("</b>")));
    EXPECT_EQ(noticeTime(), FClock->nowLocalSeconds());
    closeOverlay();

    TRecordList* list = catalog->records().list();
    const TRecordSet& records = dataModule().records();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return); // nothing selected: nothing happens
    EXPECT_FALSE(FMain->overlay().isVisible());
    list->setSelected(1);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(bannerShows(TBannerKind::Employee));
    EXPECT_EQ(catalog->cards().cardPin(), records.text(1, u"pc"));
    const QString label = FMain->banner()->labelText();
    EXPECT_TRUE(label.contains(QStringLiteral("<c=$00808080>Last name:</c> ") + records.text(1, u"ln")));
    EXPECT_TRUE(label.contains(QStringLiteral("Birth date:")));
    EXPECT_FALSE(label.contains(QStringLiteral("PIN:"))); // a user sees no PIN

    // The code beside the card is the record's vCard, as a reader sees it.
    auto* code = qobject_cast<TCardCode*>(FMain->banner()->aside());
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->isVisible());
    QString organisation;
    if (const TDbResult<TRecordSet> company = dataModule().selectAll('c');
        company && !company.Value.isEmpty())
        organisation = company.Value.text(0, u"na");
    const QString vcard = QString::fromUtf8(vCards(records, {1}, {0, 1, 2}, organisation));
    EXPECT_TRUE(vcard.contains(QStringLiteral("FN:") + records.text(1, u"fn")));
    EXPECT_EQ(zbarRead(code->symbolImage()), vcard);
    EXPECT_EQ(zbarRead(code->grab().toImage()), vcard) << "as painted on the banner";

    // Ctrl+C on the card: the full contacts with the diagnostic header.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(FMain->banner(), Qt::Key_C, Qt::ControlModifier);
    const QString contacts = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(contacts.startsWith(QStringLiteral("@quorvista"))) << contacts.toStdString();
    EXPECT_TRUE(contacts.contains(QStringLiteral("Employee\r\n\r\nWork phone ①: ") + records.text(1, u"fw")));
    EXPECT_TRUE(contacts.contains(QStringLiteral("\r\nEmail: ") + records.text(1, u"em")));
    ASSERT_TRUE(waitUntil([&] { return !FMain->overlay().isVisible(); }));

    // A double click on an item opens its card; Ctrl+Shift+C copies its vCard.
    const QPoint second(40, list->rowOffset(1) + 5);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    ASSERT_TRUE(bannerShows(TBannerKind::Employee));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(FMain->banner(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), vcard);
    closeOverlay();

    // The card's button copies the vCard too.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(bannerShows(TBannerKind::Employee));
    QGuiApplication::clipboard()->clear();
    auto* shownCode = qobject_cast<TCardCode*>(FMain->banner()->aside());
    ASSERT_NE(shownCode, nullptr);
    QTest::mouseClick(shownCode->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), vcard);
    closeOverlay();
}

TEST_F(RecordCardView, ListCopiesShownContactsOnlyAndRightClicksBringNoticesBack)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(bannerShows(TBannerKind::Today));
    closeOverlay();
    TRecordList* list = catalog->records().list();
    const TRecordSet& records = dataModule().records();
    list->setFocus();
    list->setSelected(0);

    // A user's default fields show the phones: Ctrl+C copies them.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              shortContacts(records, 0, catalog->records().inputList()->positions()));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(records.text(0, u"fm")));
    closeOverlay();

    // With only name and position shown there is nothing to copy.
    TFieldPositions positions = catalog->records().inputList()->positions();
    for (TFieldPositions::TField& field : positions.Fields)
        field.Shown = field.Item == 101 || field.Item == 102;
    EXPECT_FALSE(contactsShown(positions));

    // Up on the first item goes to the search box.
    list->setSelected(0);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_TRUE(catalog->header().searchEdit()->hasFocus());

    // A right click brings today's birthdays back the same day.
    setClockWithUserPresent(FClock->nowLocalSeconds() + 60, list->viewport());
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(40, 10));
    ASSERT_TRUE(bannerShows(TBannerKind::Today));
    EXPECT_EQ(noticeTime(), FClock->nowLocalSeconds());
    closeOverlay();

    // Midnight passes while the list is open: the next day's birthdays come
    // by themselves (the sample has some tomorrow), once.
    catalog->cards().dayTick();
    EXPECT_FALSE(FMain->overlay().isVisible()); // the same day: nothing
    // The user is there: not idle.
    const qint64 nextDay =
        QDateTime(QDate::currentDate().addDays(1), QTime(0, 0, 1), Qt::UTC).toSecsSinceEpoch();
    setClockWithUserPresent(nextDay, list->viewport());
    catalog->cards().dayTick();
    ASSERT_TRUE(bannerShows(TBannerKind::Today));
    EXPECT_EQ(noticeTime(), FClock->nowLocalSeconds());
    closeOverlay();
    catalog->cards().dayTick();
    EXPECT_FALSE(FMain->overlay().isVisible());

    // The counter's right click: the information banner.
    QTest::mouseClick(catalog->header().counter(), Qt::RightButton);
    ASSERT_TRUE(bannerShows(TBannerKind::Base));
    const QString info = FMain->banner()->labelText();
    EXPECT_TRUE(info.contains(QStringLiteral("Current version:"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Number of records:</c> 12")));
    closeOverlay();
}

// Escape closes one thing, the topmost: the birthday notice over the open
// field column goes alone, and the next Escape closes the column.
TEST_F(RecordCardView, OneEscapeTakesTheBirthdayNoticeAlone)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(bannerShows(TBannerKind::Today));
    ASSERT_TRUE(
        waitUntil([&] { return catalog->records().columnOpen() && !FMain->overlay().inTransition(); }));
    test::spin(400); // the banner's slide
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !FMain->overlay().isVisible() && !FMain->banner()->isVisible(); }));
    EXPECT_TRUE(catalog->records().columnOpen()) << "the same Escape closed the field column";
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !catalog->records().columnOpen(); }))
        << "the next Escape left the column open";
}

// A key pressed the moment the notice appears, while the overlay under it
// still fades in, is the user's answer too: Escape then takes the notice
// once the fade ends, and the focus leaves it. (Pressed a moment later it
// always did; a person at the keyboard often presses at once.)
TEST_F(RecordCardView, EscapeDuringTheNoticesFadeStillTakesIt)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(bannerShows(TBannerKind::Today));
    closeOverlay();
    TRecordList* list = catalog->records().list();
    list->setFocus();
    // A user's right click on the list brings today's notice back.
    const auto rightClickList = [&] {
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(40, 10));
    };
    setClockWithUserPresent(FClock->nowLocalSeconds() + 60, list->viewport());
    rightClickList();
    ASSERT_TRUE(FMain->banner() && FMain->banner()->isVisible());
    ASSERT_TRUE(FMain->overlay().inTransition()) << "the fixture needs the notice pressed during its fade";
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !FMain->overlay().isVisible() && !FMain->banner()->isVisible(); }))
        << "the Escape pressed during the fade was lost";
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(FMain->banner()->isAncestorOf(QApplication::focusWidget())
                 || QApplication::focusWidget() == FMain->banner());

    // A dismissal left waiting for the fade does not take a notice that
    // came after it.
    setClockWithUserPresent(FClock->nowLocalSeconds() + 60, list->viewport());
    rightClickList();
    ASSERT_TRUE(FMain->overlay().inTransition());
    FMain->banner()->dismiss();
    rightClickList();
    ASSERT_TRUE(bannerShows(TBannerKind::Today));
    test::spin(400);
    EXPECT_TRUE(FMain->banner()->isVisible()) << "an old dismissal took the new notice";
}

// Tab on the card goes to its "Copy as vCard" and back, instead of closing
// the card; Return there copies the vCard; the card names the copy keys.
TEST_F(RecordCardView, TabReachesTheCardsCopyButtonAndTheCardSaysItsKeys)
{
    TfCatalog* catalog = openUnlocked();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(bannerShows(TBannerKind::Today));
    closeOverlay();
    TRecordList* list = catalog->records().list();
    list->setFocus();
    list->setSelected(2);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(bannerShows(TBannerKind::Employee));
    test::spin(400);
    auto* code = qobject_cast<TCardCode*>(FMain->banner()->aside());
    ASSERT_NE(code, nullptr);
    auto* keys = code->findChild<QLabel*>(QStringLiteral("cCardCodeKeys"));
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->isVisible());
    EXPECT_TRUE(keys->text().contains(QStringLiteral("Ctrl+C")));
    EXPECT_TRUE(keys->text().contains(QStringLiteral("Ctrl+Shift+C")));
    EXPECT_TRUE(
        FMain->banner()->rect().contains(QRect(keys->mapTo(FMain->banner(), QPoint()), keys->size())));

    ASSERT_EQ(QApplication::focusWidget(), FMain->banner());
    QTest::keyClick(FMain->banner(), Qt::Key_Tab);
    test::spin(100);
    EXPECT_TRUE(FMain->banner()->isVisible() && !FMain->banner()->hiding()) << "Tab closed the card";
    ASSERT_EQ(QApplication::focusWidget(), code->copyButton());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(code->copyButton(), Qt::Key_Return);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("BEGIN:VCARD")));
    if (FMain->banner()->isVisible() && !FMain->banner()->hiding()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), FMain->banner()) << "Tab left the card";
    }
    closeOverlay();
}
