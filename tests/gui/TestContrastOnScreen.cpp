// What only the drawn window shows, checked by pixel in the light and the
// dark theme with white text on the accent: the lock code field (its dots,
// its eye, its edge against the dark blue), the catalogue's header (the
// letter, the icons, the close cross), an open settings section (its text,
// its switches' tracks) and the agreement's buttons all stand out from what
// lies behind them by 3:1.
#include "../e2e/FirstRunDriver.h"

#include "catalogue/LockController.h"
#include "catalogue/TLockView.h"
#include "catalogue/TfCatalog.h"
#include "onboarding/TfLicense.h"
#include "settings/TfRegulator.h"
#include "shell/SettingControls.h"
#include "shell/TCaptionButton.h"
#include "shell/TUEdit.h"
#include "shell/TfQuorvista.h"
#include "shell/Theme.h"
#include "shell/WindowChrome.h"
#include "text/LocalizedText.h"

#include "CatalogueSession.h"
#include "ContrastRatio.h"
#include "EventWait.h"
#include "InputHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::contrastRatio;
using qv::test::inkContrast;
using qv::test::insertInto;
using qv::test::waitUntil;

namespace {

constexpr double kLeast = 3.0;

QRect placeOf(const QWidget* aWidget)
{
    return QRect(aWidget->mapTo(aWidget->window(), QPoint()), aWidget->size());
}

QColor pixelAt(const QImage& aShot, const QPoint& aPoint)
{
    return aShot.pixelColor(aPoint);
}

// How far the edge of aField stands out from the ground just left of it:
// the pixel of the field's first columns most unlike that ground.
double edgeContrast(const QImage& aShot, const QRect& aField)
{
    const int y = aField.center().y();
    const QColor outside = pixelAt(aShot, QPoint(aField.left() - 4, y));
    double best = 1.0;
    for (int x = aField.left(); x <= aField.left() + 2; ++x)
        best = std::max(best, contrastRatio(pixelAt(aShot, QPoint(x, y)), outside));
    return best;
}

} // namespace

class ContrastOnScreen : public test::TCatalogueSession {
protected:
    void SetUp() override
    {
        TCatalogueSession::SetUp();
        qputenv("GTK_THEME", "Adwaita");
        TSystemTheme::instance().refresh();
        setCurrentLanguage(QStringLiteral("en"));
    }
    void TearDown() override
    {
        TCatalogueSession::TearDown();
        qunsetenv("GTK_THEME");
        TSystemTheme::instance().refresh();
        setCurrentLanguage(QStringLiteral("en"));
    }

    QImage shot() { return FMain->grab().toImage(); }

    // The lock view, the catalogue and its settings of a profile with the
    // theme flags aFlags (white text on the accent).
    void checkCatalogue(const QString& aFlags, const char* aTheme)
    {
        ASSERT_TRUE(writeProfile({.People = 12, .ThemeSettings = aFlags}));
        showWindow(TAppContext::process(), QSize(900, 600));
        TfCatalog* catalog = lockView();
        ASSERT_NE(catalog, nullptr);
        TLockView* view = catalog->lock().view();
        // Two digits of the code: the field shows two dots and stays locked.
        insertInto(view->codeEdit(), kLockCode.left(2));
        test::spin(400);
        test::saveShot(*FMain, QStringLiteral("contrast-lock-") + QLatin1String(aTheme));
        {
            const QImage picture = shot();
            const QRect field = placeOf(view->codeEdit());
            EXPECT_GE(inkContrast(picture, field), kLeast) << "lock code dots, " << aTheme;
            auto* eye = view->findChild<QWidget*>(QStringLiteral("cViewLayoutCodeEntrySwitchView"));
            ASSERT_NE(eye, nullptr);
            EXPECT_GE(inkContrast(picture, placeOf(eye)), kLeast) << "lock code eye, " << aTheme;
            EXPECT_GE(edgeContrast(picture, placeOf(view->codeEdit()->parentWidget())), kLeast)
                << "lock code field on the dark blue, " << aTheme;
        }

        insertInto(view->codeEdit(), kLockCode.mid(2));
        ASSERT_TRUE(unlocked(catalog));
        dismissNotice(3000); // today's birthdays
        ASSERT_TRUE(waitUntil([&] { return !FMain->overlay().isVisible(); }, 5000));
        catalog->setFocus();
        test::spin(700);
        test::saveShot(*FMain, QStringLiteral("contrast-catalogue-") + QLatin1String(aTheme));
        {
            const QImage picture = shot();
            for (const char* name : {"cHeaderAlphabet", "cHeaderUpdate", "cButton"}) {
                auto* button = catalog->findChild<QWidget*>(QString::fromLatin1(name));
                ASSERT_NE(button, nullptr) << name;
                EXPECT_GE(inkContrast(picture, placeOf(button)), kLeast) << name << ", " << aTheme;
            }
            // The close cross, where the window shows it.
            TCaptionButton* close = FMain->chrome().closeButton();
            if (close->isVisible()) {
                EXPECT_GE(inkContrast(picture, placeOf(close)), kLeast) << "close cross, " << aTheme;
            }
        }

        auto* settings = qobject_cast<TfRegulator*>(FMain->frame(TFrameKind::Regulator));
        ASSERT_NE(settings, nullptr);
        auto* menu = catalog->findChild<QAbstractButton*>(QStringLiteral("cMenuButton"));
        ASSERT_NE(menu, nullptr);
        menu->click();
        ASSERT_TRUE(
            waitUntil([&] { return settings->panelShown() && settings->y() == FMain->topPadding(); }));
        settings->sectionClick(TfRegulator::Theme);
        ASSERT_TRUE(settings->whiteTextOn());
        test::spin(700);
        test::saveShot(*FMain, QStringLiteral("contrast-settings-") + QLatin1String(aTheme));
        const QImage picture = shot();
        QWidget* section = settings->darkSwitch()->parentWidget();
        const QColor ground = pixelAt(picture, placeOf(section).topLeft() + QPoint(2, 2));
        for (const QLabel* label : section->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                EXPECT_GE(inkContrast(picture, placeOf(label)), kLeast)
                    << "open section's text \"" << label->text().toStdString() << "\", " << aTheme;
            }
        }
        for (const TSlideSwitch* each :
             {settings->systemSwitch(), settings->darkSwitch(), settings->whiteSwitch()}) {
            // The middle of the track, between the thumb's two places.
            const QColor track = pixelAt(picture, placeOf(each).center());
            EXPECT_GE(contrastRatio(track, ground), kLeast)
                << each->objectName().toStdString() << (each->isChecked() ? " on, " : " off, ") << aTheme
                << ": " << track.name().toStdString() << " on " << ground.name().toStdString();
        }
    }

    // The agreement's buttons, once the text has been read, against the page.
    void checkAgreement(bool aDark)
    {
        qputenv("GTK_THEME", aDark ? "Adwaita:dark" : "Adwaita");
        TSystemTheme::instance().refresh();
        test::TFirstRun run;
        ASSERT_TRUE(run.licenseShown(TfLicense::TMode::Agreement));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        auto* accept = run.control<QWidget>("lViewAccept");
        auto* decline = run.control<QWidget>("lViewDecline");
        ASSERT_NE(accept, nullptr);
        ASSERT_NE(decline, nullptr);
        ASSERT_TRUE(waitUntil([&] { return accept->isEnabled() && decline->isEnabled(); }, 5000));
        test::spin(700);
        const char* theme = aDark ? "dark" : "light";
        test::saveShot(run.main(), QStringLiteral("contrast-agreement-") + QLatin1String(theme));
        const QImage picture = run.main().grab().toImage();
        for (const QWidget* button : {accept, decline}) {
            const QRect place = placeOf(button);
            const QColor page = pixelAt(picture, QPoint(place.left() - 4, place.center().y()));
            const QColor fill = pixelAt(picture, QPoint(place.left() + 1, place.top() + 1));
            EXPECT_GE(contrastRatio(fill, page), kLeast)
                << button->objectName().toStdString() << ", " << theme << ": " << fill.name().toStdString()
                << " on " << page.name().toStdString();
        }
        run.end();
    }
};

TEST_F(ContrastOnScreen, TheLockViewTheHeaderAndTheSettingsInTheLightTheme)
{
    checkCatalogue(QStringLiteral("001"), "light");
}

TEST_F(ContrastOnScreen, TheLockViewTheHeaderAndTheSettingsInTheDarkTheme)
{
    checkCatalogue(QStringLiteral("011"), "dark");
}

TEST_F(ContrastOnScreen, TheAgreementsButtonsStandOutFromTheLightPage)
{
    checkAgreement(false);
}

TEST_F(ContrastOnScreen, TheAgreementsButtonsStandOutFromTheDarkPage)
{
    checkAgreement(true);
}
