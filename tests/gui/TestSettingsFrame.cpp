#include "Frames.h"
#include "catalogue/CatalogControls.h"
#include "catalogue/CatalogTexts.h"
#include "catalogue/LockController.h"
#include "catalogue/RecordListController.h"
#include "catalogue/TLockView.h"
#include "catalogue/TRecordList.h"
#include "catalogue/TfCatalog.h"
#include "database/Datamodule.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "services/AppContext.h"
#include "services/LockCodeChange.h"
#include "settings/ProfileSection.h"
#include "settings/RegulatorTexts.h"
#include "settings/TfRegulator.h"
#include "shell/ColorConvert.h"
#include "shell/SettingControls.h"
#include "shell/TUEdit.h"
#include "shell/TfMessage.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "shell/Theme.h"
#include "text/LocalizedText.h"

#include "CatalogueSession.h"
#include "ContrastRatio.h"
#include "EventWait.h"
#include "InputHelpers.h"
#include "ScreenReaderNames.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace qv;
using qv::test::click;
using qv::test::insertInto;
using qv::test::pressKey;
using qv::test::spin;
using qv::test::waitUntil;

namespace {

const QString kCode = test::TCatalogueSession::kLockCode;

TBannerOptions plainBanner(const QString& aText)
{
    TBannerOptions options;
    options.Text = aText;
    return options;
}

QColor pixelAt(QWidget* aWidget, const QPoint& aPoint)
{
    return aWidget->grab().toImage().pixelColor(aPoint);
}

// Pixels of a row's text drawn in black (or nearly): none when the row's
// text is white.
int darkPixelsOfRow(TRecordList* aList, int aRow)
{
    const QImage shot = aList->viewport()->grab().toImage();
    const QRect row(0, aList->rowOffset(aRow), shot.width(), aList->itemHeight());
    int dark = 0;
    for (int y = std::max(row.top(), 0); y <= std::min(row.bottom(), shot.height() - 1); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (std::max({pixel.red(), pixel.green(), pixel.blue()}) < 80)
                ++dark;
        }
    return dark;
}

// The list's background: its bottom right corner, where no row text reaches.
QColor listBackground(QWidget* aList)
{
    return pixelAt(aList, QPoint(aList->width() - 30, aList->height() - 10));
}

} // namespace

// A user's sample profile, unlocked, with the settings frame a click away.
// The demonstration server of the profile refuses connections, so the
// catalogue starts offline.
class SettingsFrame : public test::TCatalogueSession {
protected:
    void SetUp() override
    {
        TCatalogueSession::SetUp();
        qputenv("GTK_THEME", "Adwaita"); // a light desktop unless a test says otherwise
        TSystemTheme::instance().refresh();
        ASSERT_TRUE(writeProfile({.People = 12, .ThemeSettings = FThemeSettings}));
        setCurrentLanguage(QStringLiteral("en"));

        // The program's own settings file, unless a test makes the disk refuse.
        TAppContext::TParts parts;
        parts.SaveSettings = [this](const TSettingsValues& aValues) {
            return !FRefuseSaves && TSettingsFile::forCurrentAccount().write(aValues);
        };
        showWindow(makeContext(parts));
        FCatalog = lockView();
        ASSERT_NE(FCatalog, nullptr);
        ASSERT_TRUE(unlock(kCode));
        // The sample has birthdays today: a click on the dimmed view closes
        // their notice, so that the banners below are the settings' own.
        ASSERT_TRUE(dismissNotice());
        ASSERT_TRUE(
            waitUntil([&] { return !FMain->banner()->isVisible() && !FMain->overlay().isVisible(); }));
        FSettings = qobject_cast<TfRegulator*>(FMain->frame(TFrameKind::Regulator));
        ASSERT_NE(FSettings, nullptr);
    }
    void TearDown() override
    {
        TCatalogueSession::TearDown();
        qunsetenv("GTK_THEME");
        TSystemTheme::instance().refresh();
        setCurrentLanguage(QStringLiteral("en"));
    }

    bool unlock(const QString& aCode)
    {
        insertInto(FCatalog->lock().view()->codeEdit(), aCode);
        return unlocked(FCatalog);
    }

    // The catalogue's settings button, pressed.
    void openSettings()
    {
        auto* button = FCatalog->findChild<THeaderButton*>(QStringLiteral("cMenuButton"));
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_TRUE(
            waitUntil([&] { return FSettings->panelShown() && FSettings->y() == FMain->topPadding(); }));
    }

    // Pressing Escape as the window sees it.
    void escape()
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        FMain->formKeyDown(&key);
    }

    bool bannerSays(const QString& aText)
    {
        return waitUntil([&] {
            return FMain->banner() && FMain->banner()->isVisible()
                   && FMain->banner()->shownText() == localizeText(aText);
        });
    }

    QString FThemeSettings = QStringLiteral("100"); // the profile's stored theme flags
    std::atomic<bool> FRefuseSaves{false};
    TfCatalog* FCatalog = nullptr;
    TfRegulator* FSettings = nullptr;
};

TEST_F(SettingsFrame, OpensFromTheCatalogueWithOneSectionOpenAtATimeAndEscapeClosesStepByStep)
{
    EXPECT_FALSE(FSettings->isVisible()); // made at the first unlock, hidden
    openSettings();
    EXPECT_TRUE(FMain->overlay().isVisible());
    EXPECT_EQ(FSettings->width(), 800);
    EXPECT_EQ(FSettings->x(), (FMain->width() - 800) / 2);
    EXPECT_EQ(FSettings->sectionValue(TfRegulator::Theme)->text(), QStringLiteral("System theme"));
    EXPECT_EQ(FSettings->sectionValue(TfRegulator::Localization)->text(), QStringLiteral("System language"));

    FSettings->sectionClick(TfRegulator::Theme);
    EXPECT_TRUE(FSettings->sectionOpen(TfRegulator::Theme));
    FSettings->sectionClick(TfRegulator::Localization);
    EXPECT_FALSE(FSettings->sectionOpen(TfRegulator::Theme));
    EXPECT_TRUE(FSettings->sectionOpen(TfRegulator::Localization));
    // The open section's switches are reachable by Tab; a closed section's are not.
    EXPECT_NE(FSettings->languageSwitch(0)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(FSettings->systemSwitch()->focusPolicy(), Qt::NoFocus);
    ASSERT_TRUE(waitUntil([&] {
        return FSettings->findChild<QWidget*>(QStringLiteral("rViewLocalization"))->height() == 232;
    }));
    // Every control Tab reaches has a name for a screen reader.
    EXPECT_EQ(test::unnamedControls(FSettings), QStringList());

    // Escape closes the open section first, then the frame and the overlay.
    escape();
    EXPECT_FALSE(FSettings->sectionOpen(TfRegulator::Localization));
    EXPECT_TRUE(FSettings->panelShown());
    escape();
    EXPECT_FALSE(FSettings->panelShown());
    ASSERT_TRUE(waitUntil([&] { return !FSettings->isVisible() && !FMain->overlay().isVisible(); }));

    // A click on the dimmed catalogue closes it as well.
    openSettings();
    FMain->overlay().doFake();
    EXPECT_TRUE(waitUntil([&] { return !FSettings->isVisible(); }));

    // The version label, double-clicked (or Enter on it), hides the frame for the credits.
    openSettings();
    EXPECT_TRUE(FSettings->versionLabel()->text().endsWith(QStringLiteral("  |  1")));
    pressKey(FSettings->versionLabel(), Qt::Key_Return);
    EXPECT_FALSE(FSettings->panelShown());
    ASSERT_TRUE(waitUntil([&] { return FMain->banner() && FMain->banner()->isVisible(); }));
    EXPECT_EQ(FMain->banner()->kind(), TBannerKind::Product);
    EXPECT_TRUE(FMain->banner()->shownText().contains(QStringLiteral("Thanks to the people")));
}

TEST_F(SettingsFrame, ALanguageSwitchedLiveRetextsTheCatalogueTheBannerAndItself)
{
    openSettings();
    FSettings->sectionClick(TfRegulator::Localization);
    FMain->showBanner(plainBanner(lockCodeMessage(TLockCodeVerdict::SameAsAccountCode)));
    ASSERT_TRUE(bannerSays(lockCodeMessage(TLockCodeVerdict::SameAsAccountCode)));
    auto* search = FCatalog->findChild<QLabel*>(QStringLiteral("cHeaderEntryBack"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), QStringLiteral("Search"));

    click(FSettings->languageSwitch(2)); // Russian
    EXPECT_EQ(currentLanguage(), QStringLiteral("ru"));
    QFile file(localFile(kLanguageFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("ru"));
    file.close();
    EXPECT_EQ(search->text(), QStringLiteral("Поиск"));
    EXPECT_EQ(FSettings->findChild<QLabel*>(QStringLiteral("rViewHeaderLabel"))->text(),
              QStringLiteral("Настройки"));
    EXPECT_EQ(FSettings->sectionValue(TfRegulator::Localization)->text(), QStringLiteral("Русский язык"));
    EXPECT_TRUE(waitUntil([&] {
        return FMain->banner()->shownText() == QStringLiteral("Код блокировки и ПИН должны быть разными");
    }));

    // Kazakh on turns Russian off; the file says "kk" once.
    click(FSettings->languageSwitch(1));
    EXPECT_FALSE(FSettings->languageSwitch(2)->isChecked());
    EXPECT_TRUE(FSettings->languageSwitch(1)->isChecked());
    EXPECT_EQ(currentLanguage(), QStringLiteral("kk"));
    EXPECT_EQ(search->text(), QStringLiteral("Іздеу"));

    // Kazakh off again: no language chosen, the file goes, the system's language rules.
    click(FSettings->languageSwitch(1));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(FSettings->languageSwitch(i)->isChecked()) << i;
    EXPECT_FALSE(QFile::exists(localFile(kLanguageFile)));
    EXPECT_EQ(FSettings->sectionValue(TfRegulator::Localization)->text(),
              localizeText(regulatortexts::kSystemLanguage));
}

TEST_F(SettingsFrame, ThemeSwitchesRecolourEveryFrameLiveAndAreStored)
{
    QWidget* list = FCatalog->records().list()->viewport();
    EXPECT_EQ(listBackground(list), QColor(Qt::white));
    openSettings();
    FSettings->sectionClick(TfRegulator::Theme);
    EXPECT_TRUE(FSettings->systemSwitch()->isChecked()); // the profile follows the desktop
    EXPECT_FALSE(FSettings->darkSwitch()->isChecked());

    // Dark while following the desktop: the follow switch stays on, the press goes through.
    click(FSettings->systemSwitch()); // off
    click(FSettings->darkSwitch());
    EXPECT_TRUE(FMain->darkTheme());
    EXPECT_EQ(settingsValues().ThemeSettings, QStringLiteral("010"));
    EXPECT_EQ(FSettings->sectionValue(TfRegulator::Theme)->text(), QStringLiteral("Dark theme"));
    EXPECT_EQ(listBackground(list), toQColor(palette::kDarkBackground));
    EXPECT_EQ(pixelAt(FSettings, QPoint(5, 5)), toQColor(palette::kDarkBackground));
    EXPECT_EQ(FSettings->findChild<QLabel*>(QStringLiteral("rViewHeaderLabel"))
                  ->palette()
                  .color(QPalette::WindowText),
              QColor(Qt::white));
    // The settings reach the file: the next unlock reads them. Each switch
    // saves what it set, one save after the other, so the file says "010"
    // after the second save (a loaded machine takes its time).
    ASSERT_TRUE(waitUntil(
        [&] {
            TSettingsValues read;
            return TSettingsFile::forCurrentAccount().read(true, kCode, read)
                       == TSettingsFile::ReadResult::Loaded
                   && read.ThemeSettings == QStringLiteral("010");
        },
        30000));

    // A banner shown now is dark too; light again turns it white while it shows.
    FMain->showBanner(plainBanner(QStringLiteral("x")));
    ASSERT_TRUE(waitUntil([&] { return FMain->banner()->isVisible(); }));
    EXPECT_EQ(pixelAt(FMain->banner(), QPoint(2, 2)), toQColor(palette::kDarkBackground));
    click(FSettings->darkSwitch());
    EXPECT_EQ(pixelAt(FMain->banner(), QPoint(2, 2)), QColor(Qt::white));
    EXPECT_EQ(listBackground(list), QColor(Qt::white));
    EXPECT_EQ(FSettings->findChild<QLabel*>(QStringLiteral("rViewHeaderLabel"))
                  ->palette()
                  .color(QPalette::WindowText),
              toQColor(palette::kSettingsHeaderLight));

    // Following the desktop again while it turns dark: the program turns dark without a restart.
    click(FSettings->systemSwitch());
    EXPECT_EQ(settingsValues().ThemeSettings, QStringLiteral("100"));
    qputenv("GTK_THEME", "Adwaita:dark");
    TSystemTheme::instance().refresh();
    EXPECT_TRUE(FSettings->darkSwitch()->isChecked());
    EXPECT_TRUE(FMain->darkTheme());
    EXPECT_EQ(settingsValues().ThemeSettings, QStringLiteral("110"));
    EXPECT_EQ(listBackground(list), toQColor(palette::kDarkBackground));
    click(FSettings->whiteSwitch());
    EXPECT_EQ(settingsValues().ThemeSettings, QStringLiteral("111"));
}

// The texts of an open section, main and secondary lines and the keyring
// note, read on its blue (4.5:1) in the light and the dark theme.
TEST_F(SettingsFrame, AnOpenSectionsTextsReadOnItsBlueInBothThemes)
{
    openSettings();
    FSettings->sectionClick(TfRegulator::Profile);
    auto* note = FSettings->findChild<QLabel*>(QStringLiteral("rViewAccountCodeKeyNote"));
    ASSERT_NE(note, nullptr);
    QWidget* section = note->parentWidget();
    ASSERT_TRUE(waitUntil([&] { return note->isVisible(); }));
    for (const bool dark : {false, true}) {
        qputenv("GTK_THEME", dark ? "Adwaita:dark" : "Adwaita");
        TSystemTheme::instance().refresh();
        ASSERT_EQ(FMain->darkTheme(), dark);
        const QColor ground = backgroundOf(section);
        int read = 0;
        for (QLabel* label : section->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            ++read;
            const QColor ink = label->palette().color(QPalette::WindowText);
            EXPECT_GE(test::contrastRatio(ink, ground), 4.5)
                << qPrintable(label->objectName()) << " '" << qPrintable(label->text()) << "' "
                << qPrintable(ink.name()) << " on " << qPrintable(ground.name()) << ", dark " << dark;
        }
        EXPECT_GE(read, 3) << "dark " << dark;
    }
}

// A profile stored with white text on the selected row.
class WhiteTextProfile : public SettingsFrame {
protected:
    WhiteTextProfile() { FThemeSettings = QStringLiteral("101"); }
};

TEST_F(WhiteTextProfile, TheSelectedRowIsWhiteFromTheFirstLoadAndFollowsTheSwitch)
{
    TRecordList* list = FCatalog->records().list();
    ASSERT_GT(list->count(), 1);
    list->setSelected(0);
    EXPECT_TRUE(list->colors().WhiteSelection);
    EXPECT_EQ(darkPixelsOfRow(list, 0), 0);
    EXPECT_GT(darkPixelsOfRow(list, 1), 0); // rows not selected stay black

    openSettings();
    FSettings->sectionClick(TfRegulator::Theme);
    EXPECT_TRUE(FSettings->whiteSwitch()->isChecked());
    click(FSettings->whiteSwitch());
    EXPECT_EQ(settingsValues().ThemeSettings, QStringLiteral("100"));
    EXPECT_FALSE(list->colors().WhiteSelection);
    EXPECT_GT(darkPixelsOfRow(list, 0), 0);
    click(FSettings->whiteSwitch());
    EXPECT_EQ(settingsValues().ThemeSettings, QStringLiteral("101"));
    EXPECT_TRUE(list->colors().WhiteSelection);
    EXPECT_EQ(darkPixelsOfRow(list, 0), 0);
}

TEST_F(SettingsFrame, ALockCodeChangeRefusesBadCodesThenLocksAndUnlocksWithTheNewCodeOnly)
{
    openSettings();
    FSettings->sectionClick(TfRegulator::Profile);
    FSettings->profile().changeButton()->click();
    ASSERT_EQ(FSettings->profile().view(), TProfileSection::TView::LockCode);
    TUEdit* current = FSettings->profile().currentEdit();
    TUEdit* fresh = FSettings->profile().newEdit();
    EXPECT_TRUE(current->hasFocus());
    EXPECT_EQ(current->echoMode(), QLineEdit::Password);

    // A wrong current code keeps the new field closed, without a word.
    insertInto(current, QStringLiteral("2581"));
    EXPECT_FALSE(fresh->isEnabled());
    FSettings->profile().saveButton()->click(); // empty new code: shaken, nothing stored
    EXPECT_FALSE(FMain->banner() && FMain->banner()->isVisible());
    // The right one opens it and moves the focus there; one character less closes it again.
    current->clear();
    insertInto(current, kCode);
    EXPECT_TRUE(fresh->isEnabled());
    EXPECT_TRUE(fresh->hasFocus());
    current->backspace();
    EXPECT_FALSE(fresh->isEnabled());
    insertInto(current, kCode.right(1));
    ASSERT_TRUE(fresh->isEnabled());

    // Bad new codes: unchanged, the PIN (with its message).
    insertInto(fresh, kCode);
    FSettings->profile().saveButton()->click();
    EXPECT_FALSE(FSettings->profile().saving());
    fresh->clear();
    insertInto(fresh, FProfile.AccountCode);
    FSettings->profile().saveButton()->click();
    EXPECT_TRUE(bannerSays(lockCodeMessage(TLockCodeVerdict::SameAsAccountCode)));
    EXPECT_EQ(FSettings->profile().view(), TProfileSection::TView::LockCode);

    // A good one: saved, the view closes, the message says so.
    fresh->clear();
    insertInto(fresh, QStringLiteral("7319"));
    pressKey(fresh, Qt::Key_Return);
    ASSERT_TRUE(bannerSays(lockCodeMessage(TLockCodeVerdict::Changed)));
    EXPECT_EQ(FSettings->profile().view(), TProfileSection::TView::None);

    // Locked: the old code is refused, the new one opens.
    FSettings->hidePanel();
    ASSERT_TRUE(waitUntil([&] { return !FSettings->isVisible(); }));
    FCatalog->lockNow();
    ASSERT_TRUE(waitUntil([&] { return !FCatalog->lock().view()->codeEdit()->isReadOnly(); }, 5000));
    insertInto(FCatalog->lock().view()->codeEdit(), kCode);
    spin(300);
    EXPECT_TRUE(FCatalog->lockScreenShown());
    FCatalog->lock().view()->codeEdit()->clear();
    EXPECT_TRUE(unlock(QStringLiteral("7319")));
}

TEST_F(SettingsFrame, AFailedLockCodeSaveLeavesTheOldCodeWorking)
{
    openSettings();
    FSettings->sectionClick(TfRegulator::Profile);
    FSettings->profile().changeButton()->click();
    insertInto(FSettings->profile().currentEdit(), kCode);
    insertInto(FSettings->profile().newEdit(), QStringLiteral("7319"));
    // The settings file cannot be replaced this time.
    FRefuseSaves = true;
    FSettings->profile().saveButton()->click();
    ASSERT_TRUE(bannerSays(lockCodeMessage(TLockCodeVerdict::NotSaved)));
    FRefuseSaves = false;
    EXPECT_EQ(FSettings->profile().view(), TProfileSection::TView::LockCode);

    FSettings->hidePanel();
    ASSERT_TRUE(waitUntil([&] { return !FSettings->isVisible(); }));
    FCatalog->lockNow();
    ASSERT_TRUE(waitUntil([&] { return !FCatalog->lock().view()->codeEdit()->isReadOnly(); }, 5000));
    insertInto(FCatalog->lock().view()->codeEdit(), QStringLiteral("7319"));
    spin(300);
    EXPECT_TRUE(FCatalog->lockScreenShown());
    FCatalog->lock().view()->codeEdit()->clear();
    EXPECT_TRUE(unlock(kCode));
}

TEST_F(SettingsFrame, TheProfileSectionSaysWhereTheLockCodeKeyIsKeptInEveryLanguage)
{
    // The tests' desktop has no keyring: the note says the key is in a file
    // that a copy of the home folder opens. It sits under the head buttons
    // and inside the open section, however many lines a language takes.
    openSettings();
    FSettings->sectionClick(TfRegulator::Profile);
    auto* note = FSettings->findChild<QLabel*>(QStringLiteral("rViewAccountCodeKeyNote"));
    ASSERT_NE(note, nullptr);
    QWidget* section = note->parentWidget();
    QAbstractButton* change = FSettings->profile().changeButton();
    for (const char* language : {"en", "kk", "ru", "uk"}) {
        SCOPED_TRACE(language);
        setCurrentLanguage(QString::fromLatin1(language));
        FSettings->localize();
        EXPECT_EQ(note->text(), localizeText(regulatortexts::kKeyInFileOnly));
        EXPECT_TRUE(waitUntil([&] {
            return note->isVisible() && note->geometry().top() > change->geometry().bottom()
                   && note->geometry().bottom() < section->height()
                   && note->height() >= note->heightForWidth(note->width());
        })) << "note "
            << note->geometry().top() << ".." << note->geometry().bottom() << ", button ends at "
            << change->geometry().bottom() << ", section " << section->height();
    }

    // Back from the lock-code view the section is as high as the note needs.
    change->click();
    FSettings->profile().codeCancel()->click();
    EXPECT_TRUE(waitUntil([&] { return note->geometry().bottom() < section->height(); }));
}

TEST_F(SettingsFrame, ProfileRemovalCancelledKeepsEverythingConfirmedEndsTheProgram)
{
    openSettings();
    FSettings->sectionClick(TfRegulator::Profile);
    FSettings->profile().removeButton()->click();
    ASSERT_EQ(FSettings->profile().view(), TProfileSection::TView::Remove);
    auto* notice = FSettings->findChild<QWidget*>(QStringLiteral("rViewAccountDataInfo"));
    ASSERT_NE(notice, nullptr);
    // A second click on the opening button is ignored while the view is open.
    FSettings->profile().removeButton()->click();
    EXPECT_EQ(FSettings->profile().view(), TProfileSection::TView::Remove);

    FSettings->profile().removeCancel()->click();
    EXPECT_EQ(FSettings->profile().view(), TProfileSection::TView::None);
    EXPECT_TRUE(FSettings->sectionOpen(TfRegulator::Profile));
    EXPECT_TRUE(QFile::exists(localFile(kSettingsFile)));

    // Half way again, then Escape: the section closes, nothing is removed.
    FSettings->profile().removeButton()->click();
    escape();
    EXPECT_FALSE(FSettings->sectionOpen(TfRegulator::Profile));
    EXPECT_TRUE(QFile::exists(localFile(kSettingsFile)));
    EXPECT_TRUE(FMain->isVisible());

    FSettings->sectionClick(TfRegulator::Profile);
    FSettings->profile().removeButton()->click();
    FSettings->profile().removeConfirm()->click();
    EXPECT_FALSE(QFile::exists(localFile(kSettingsFile)));
    EXPECT_TRUE(waitUntil([&] { return !FMain->isVisible(); }));
    EXPECT_FALSE(shellState().RestartRequested);
}
