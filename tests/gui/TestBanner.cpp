/*
 * Checks the message banner and the dimming overlay, from composed text up to a live window. The
 * BannerText tests compare the results of static TfMessage functions with tables and need no
 * window. The ShellWindow tests show a real main window on a temporary data folder, drive its
 * banner and overlay, and wait on the event loop because slides and fades finish later. The
 * current language and the pending delayed call outlive a single test, so a guard object and the
 * fixture's TearDown put them back.
 */
#include "platform/CancelableTask.h"
#include "shell/TNewLabel.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/LocalizedText.h"

#include "EventWait.h"
#include "TempDataFolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::spin;
using qv::test::waitUntil;

namespace {

// Restores the language in its destructor, so a test that leaves early through a failed ASSERT
// still does not pass its language on. It must be constructed before the first setCurrentLanguage,
// or it would save the changed value.
class LanguageGuard {
public:
    LanguageGuard() : FSaved(currentLanguage()) {}
    ~LanguageGuard() { setCurrentLanguage(FSaved); }

private:
    QString FSaved;
};

} // namespace

// Types 0 and 9 at the ends of the table get the bare text. The others get a coloured title, a
// blank line made of two CRLF pairs, then the body. Types 2 and 7 give the same result.
TEST(BannerText, EveryTypeHasItsTitleMarkupAndColour)
{
    LanguageGuard guard;
    setCurrentLanguage(QStringLiteral("en"));
    const QString text = QStringLiteral("Body");
    struct Case {
        int type;
        const char* expected;
    } cases[] = {
        {0, "Body"},
        {1, "<c=$001E1EE6><s=21><b>Error</b></s></c>\r\n\r\nBody"},
        {2, "<c=$00F5952F><s=21><b>Attention</b></s></c>\r\n\r\nBody"},
        {3, "<c=$00009600><s=21><b>Done</b></s></c>\r\n\r\nBody"},
        {4, "<c=$00F5952F><s=21><b>Base</b></s></c>\r\n\r\nBody"},
        {5, "<c=$00F5952F><s=21><b>Employee</b></s></c>\r\n\r\nBody"},
        {6, "<c=$00F5952F><s=21><b>Today</b></s></c>\r\n\r\nBody"},
        {7, "<c=$00F5952F><s=21><b>Attention</b></s></c>\r\n\r\nBody"},
        {8, "<c=$00F5952F><s=21><b>Quorvista</b></s></c>\r\n\r\nBody"},
        {9, "Body"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfMessage::composeLabel(c.type, text), QString::fromUtf8(c.expected)) << c.type;
}

TEST(BannerText, TitlesInEveryLanguageAndTheNameUntranslated)
{
    LanguageGuard guard;
    struct Case {
        const char* language;
        int type;
        const char* title;
    } cases[] = {
        {"kk", 1, "Қате"}, {"ru", 1, "Ошибка"}, {"uk", 1, "Помилка"},
        {"kk", 2, "Назар аударыңыз"}, {"ru", 3, "Готово"}, {"uk", 5, "Співробітник"},
        {"kk", 6, "Бүгін"}, {"ru", 4, "База"}, {"uk", 8, "Quorvista"}, {"ru", 7, "Внимание"},
    };
    for (const Case& c : cases) {
        setCurrentLanguage(QString::fromLatin1(c.language));
        const QString label = TfMessage::composeLabel(c.type, QStringLiteral("x"));
        // The title is looked for with its bold tags around it, so a match elsewhere in the label
        // does not count. Titles are decoded as UTF-8 because most are not ASCII.
        EXPECT_TRUE(label.contains(QStringLiteral("<b>") + QString::fromUtf8(c.title) + QStringLiteral("</b>")))
            << c.language << " " << c.type << " " << label.toStdString();
    }
}

// QMargins takes left, top, right, bottom. The untitled type 0 has wider sides and a larger top
// than the titled types checked here. The window tests pass the window's top padding as the second
// argument.
TEST(BannerText, PaddingByType)
{
    EXPECT_EQ(TfMessage::paddingOf(0, 1), QMargins(30, 25, 30, 21));
    EXPECT_EQ(TfMessage::paddingOf(1, 1), QMargins(28, 19, 28, 21));
    EXPECT_EQ(TfMessage::paddingOf(3, 0), QMargins(28, 19, 28, 20));
    EXPECT_EQ(TfMessage::paddingOf(4, 1), QMargins(28, 19, 28, 16));
    EXPECT_EQ(TfMessage::paddingOf(12, 1), QMargins(28, 19, 28, 16));
}

class ShellWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        FMain = std::make_unique<TfQuorvista>(QStringList{}, false);
        FMain->show();
        // The empty profile starts the first run, whose agreement would dim
        // the window over what these tests look at: its start is called off.
        cancelDoLater();
        // The event loop may run only after the cancel, otherwise the delayed first run could fire
        // here.
        spin(50);
    }
    void TearDown() override
    {
        // The window is destroyed here, not with the fixture's members, so it is gone before
        // delayed calls are released and while its data folder still exists.
        FMain.reset();
        releaseDoLater();
    }
    // Constructed before SetUp runs, so the window created there already finds the temporary
    // folder.
    test::TempDataFolder FFolder;
    std::unique_ptr<TfQuorvista> FMain;
    LanguageGuard FLanguage;
};

TEST_F(ShellWindow, BannerSlidesUpSizedToItsTextAndCopiesWithTheHeader)
{
    setCurrentLanguage(QStringLiteral("en"));
    TBannerOptions options;
    options.Kind = TBannerKind::Error;
    options.Text = QStringLiteral("%en[No <b>file</b>]en%%kk[Файл <b>жоқ</b>]kk%%ru[]ru%%uk[]uk%");
    FMain->showBanner(options);
    TfMessage* banner = FMain->banner();
    ASSERT_NE(banner, nullptr);
    // The slide has ended when the banner's bottom edge rests on the window's bottom edge.
    ASSERT_TRUE(waitUntil([&] { return banner->y() == FMain->height() - banner->height(); }));
    EXPECT_EQ(banner->width(), 800);
    EXPECT_EQ(banner->x(), (FMain->width() - 800) / 2);
    const QMargins padding = TfMessage::paddingOf(1, FMain->topPadding());
    // The text width is the banner's 800 less 28 of padding on each side, which leaves 744.
    // Measuring with another width could wrap the text differently and change the expected height.
    const int labelHeight = banner->label()->getHeight(banner->labelText(), 800 - 56);
    EXPECT_EQ(banner->height(), labelHeight + padding.top() + TNewLabel::getTotal(banner->font(), true) +
                                    padding.bottom());
    EXPECT_EQ(banner->shownText(), QStringLiteral("No <b>file</b>"));

    const QString copied = banner->clipboardText();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("@quorvista | "))) << copied.toStdString();
    // Only the start and the end are compared. The copy has the title and the text without their
    // markup, so "No <b>file</b>" becomes "No file".
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\r\n\r\nError\r\n\r\nNo file"))) << copied.toStdString();

    // Shown again after a language change: the stored localized string.
    setCurrentLanguage(QStringLiteral("kk"));
    TLocaleState other;
    other.LanguageCode = QStringLiteral("kk");
    // The banner is not shown again by the test: this call alone must rebuild both title and body
    // from the text with all its language blocks.
    FMain->localeChanged(other);
    EXPECT_TRUE(banner->labelText().contains(QStringLiteral("Файл <b>жоқ</b>")));
    EXPECT_TRUE(banner->labelText().contains(QStringLiteral("Қате")));
}

TEST_F(ShellWindow, SmallPrintCopiesWithoutHeader)
{
    TBannerOptions options;
    options.Text = QStringLiteral("<s=9>small <b>print</b>");
    FMain->showBanner(options);
    EXPECT_EQ(FMain->banner()->clipboardText(), QStringLiteral("small print"));
}

TEST_F(ShellWindow, AutoHideGoesWithTheOverlayAndALaterDelayedCallCancelsIt)
{
    // Dimmed with no duration first, so that there is an overlay for the banner to leave together
    // with.
    FMain->overlay().setVisibility(TOverlayLevel::Dim, 0, false, false);
    TBannerOptions options;
    options.Kind = TBannerKind::Done;
    options.Text = QStringLiteral("Saved");
    options.Limited = true;
    FMain->showBanner(options);
    TfMessage* banner = FMain->banner();
    // Another delayed request anywhere replaces the pending auto-hide.
    bool other = false;
    // There is one pending delayed call for the whole program, so this request takes the place of
    // the one made by the Limited banner.
    doLater(10, [&] { other = true; });
    ASSERT_TRUE(waitUntil([&] { return other; }));
    spin(100);
    EXPECT_TRUE(banner->isVisible());

    // A click dismisses it (overlay and banner together).
    banner->mViewClick();
    ASSERT_TRUE(waitUntil([&] { return !banner->isVisible() && !FMain->overlay().isVisible(); }));
}

TEST_F(ShellWindow, ASecondOverlayCallDuringATransitionIsDropped)
{
    TfShutter* overlay = &FMain->overlay();
    overlay->setVisibility(TOverlayLevel::Dim, 300, false, false);
    EXPECT_TRUE(overlay->inTransition());
    overlay->setVisibility(TOverlayLevel::Hidden, 300, false, false); // dropped
    // The dropped call is not queued either: once the first transition ends, the overlay is still
    // visible at its full dim alpha of 200.
    ASSERT_TRUE(waitUntil([&] { return !overlay->inTransition(); }));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->alpha(), 200);
    // The overlay starts below the top padding and covers the view, not the strip above it.
    EXPECT_EQ(overlay->geometry(), QRect(0, FMain->topPadding(), FMain->width(), FMain->viewHeight()));

    overlay->setVisibility(TOverlayLevel::Hidden, 300, false, false);
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
    EXPECT_EQ(overlay->alpha(), 0);
}

TEST_F(ShellWindow, ABlockedOverlayIgnoresClicksAndAnOpenOneCloses)
{
    TfShutter* overlay = &FMain->overlay();
    overlay->setVisibility(TOverlayLevel::Dim, 0, false, true);
    // The click must come after the transition, so that blocking is what keeps the overlay open
    // and not a change still under way.
    ASSERT_TRUE(waitUntil([&] { return !overlay->inTransition(); }));
    overlay->doFake();
    // Leaves time for a wrongly started fade to finish, since visibility checked at once would
    // prove nothing.
    spin(400);
    EXPECT_TRUE(overlay->isVisible());

    overlay->setBlocked(false);
    overlay->doFake();
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
}

TEST_F(ShellWindow, TheOverlayFreezesTheWindowSizeAndGivesTabStopsBack)
{
    auto* field = new QWidget(FMain->view());
    // StrongFocus includes both Tab and click focus, so the loss of the Tab part and its later
    // return can both be seen.
    field->setFocusPolicy(Qt::StrongFocus);
    field->show();
    EXPECT_FALSE(FMain->sizeFrozen());
    TfShutter* overlay = &FMain->overlay();
    // The third argument starts the activity indicator; the last one leaves the overlay unblocked,
    // so the indicator alone must hold off the click below.
    overlay->setVisibility(TOverlayLevel::Dim, 0, true, false);
    EXPECT_TRUE(FMain->sizeFrozen());
    EXPECT_EQ(FMain->minimumSize(), FMain->maximumSize());
    EXPECT_FALSE(field->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(overlay->activityRunning());
    // With the activity indicator running a click does not close it.
    ASSERT_TRUE(waitUntil([&] { return !overlay->inTransition(); }));
    overlay->doFake();
    spin(400);
    EXPECT_TRUE(overlay->isVisible());

    overlay->setVisibility(TOverlayLevel::Hidden, 0, false, false);
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
    // The exact policy is compared, because the overlay has to give back what the field had before
    // and not merely some Tab stop.
    EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(overlay->activityRunning());
}
