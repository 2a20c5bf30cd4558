/*
 * Gathers the first run's captions, hints, instructions and error messages, each as one string
 * with a block per language, such as %en[...]en%, for localizeText to choose from. Captions and
 * hints mostly come in pairs, a short name for the field and a longer phrase telling what to
 * enter. withHideNote is the only code here: it takes one of these strings apart language by
 * language, adds the closing note to each and returns a string of the same form. Its result can
 * thus be used wherever a plain constant can.
 */
#pragma once

#include "text/LocalizedText.h"

#include <QString>

// The shown texts of the first run: agreement and notices, the wizard, the
// user's sign-in and the operator's onboarding (all four languages in one
// string each).
namespace qv::onboardingtexts {

// Buttons.
inline const QString kContinue =
    QStringLiteral("%en[Continue]en%%kk[Жалғастыру]kk%%ru[Продолжить]ru%%uk[Продовжити]uk%");
inline const QString kAccept =
    QStringLiteral("%en[Accept]en%%kk[Қабылдау]kk%%ru[Принять]ru%%uk[Прийняти]uk%");
// Refuses what kAccept agrees to; kAbort below is a separate word for breaking something off, and
// three of the four languages keep the two apart.
inline const QString kDecline =
    QStringLiteral("%en[Decline]en%%kk[Бас тарту]kk%%ru[Отклонить]ru%%uk[Відхилити]uk%");
inline const QString kAbort = QStringLiteral("%en[Abort]en%%kk[Тоқтату]kk%%ru[Прервать]ru%%uk[Перервати]uk%");
inline const QString kComplete =
    QStringLiteral("%en[Complete]en%%kk[Аяқтау]kk%%ru[Завершить]ru%%uk[Завершити]uk%");

// The wizard.
inline const QString kEnterWebsiteAddress =
    QStringLiteral("%en[Enter website address]en%%kk[Веб-сайт мекенжайын енгізіңіз]kk%"
                   "%ru[Введите адрес веб-сайта]ru%%uk[Введіть адресу веб-сайту]uk%");
// The short noun form of kEnterWebsiteAddress, which is worded as an instruction. Keep the two in
// step when the term changes.
inline const QString kWebsiteAddress = QStringLiteral(
    "%en[Website address]en%%kk[Веб-сайт мекенжайы]kk%%ru[Адрес веб-сайта]ru%%uk[Адреса веб-сайту]uk%");
inline const QString kDemoMode =
    QStringLiteral("%en[Demo mode]en%%kk[Демо режимі]kk%%ru[Демо-режим]ru%%uk[Демо-режим]uk%");

// User sign-in.
inline const QString kPin = QStringLiteral("%en[PIN]en%%kk[PIN]kk%%ru[PIN]ru%%uk[PIN]uk%");
// Spells out what kPin abbreviates. The abbreviation itself is the same in all four languages, so
// this is where a reader learns its meaning.
inline const QString kEnterPin = QStringLiteral(
    "%en[Enter your personal identification number]en%%kk[Жеке сәйкестендіру нөміріңізді енгізіңіз]kk%"
    "%ru[Введите ваш персональный идентификационный номер]ru%"
    "%uk[Введіть ваш персональний ідентифікаційний номер]uk%");
// Has the same name and wording as the constant in the employee card's texts, but it is a separate
// string: changing one leaves the other as it was.
inline const QString kPassword =
    QStringLiteral("%en[Password]en%%kk[Құпиясөз]kk%%ru[Пароль]ru%%uk[Пароль]uk%");
inline const QString kEnterPassword =
    QStringLiteral("%en[Enter your password]en%%kk[Құпиясөзіңізді енгізіңіз]kk%%ru[Введите ваш пароль]ru%"
                   "%uk[Введіть ваш пароль]uk%");
inline const QString kLockCode =
    QStringLiteral("%en[Lock code]en%%kk[Құлыптау коды]kk%%ru[Код блокировки]ru%%uk[Код блокування]uk%");
// Asks for a new code to be made up, unlike kEnterPin and kEnterPassword, which ask for data the
// user already has.
inline const QString kCreateLockCode =
    QStringLiteral("%en[Create a secure lock code]en%%kk[Сенімді құлыптау кодын ойлап табыңыз]kk%"
                   "%ru[Придумайте надёжный код блокировки]ru%%uk[Придумайте надійний код блокування]uk%");
// Speaks of text in general, not of a password, so it suits a switch beside any masked field, the
// lock code included.
inline const QString kShowHide =
    QStringLiteral("%en[Show or hide the text]en%%kk[Мәтінді көрсету немесе жасыру]kk%"
                   "%ru[Показать или скрыть текст]ru%%uk[Показати або приховати текст]uk%");
// Carries no word on how to dismiss it; that is what withHideNote can add. The literals are joined
// as they stand, so each piece that ends between words keeps its trailing space.
inline const QString kCreateSecureCode = QStringLiteral(
    "%en[Before completing setup, you need to create a secure code — you will need it to lock the "
    "application "
    "while you are away from your workplace]en%"
    "%kk[Баптауды аяқтамас бұрын сенімді код ойлап табу қажет — ол жұмыс орныңыздан кеткенде қолданбаны "
    "құлыптау үшін керек болады]kk%"
    "%ru[Перед завершением настройки необходимо придумать надёжный код — он понадобится, чтобы блокировать "
    "приложение, пока вы отсутствуете на рабочем месте]ru%"
    "%uk[Перед завершенням налаштування необхідно придумати надійний код — він знадобиться, щоб блокувати "
    "додаток, поки ви відсутні на робочому місці]uk%");
// Kept free of markup: withHideNote puts the colour and size tags around it, and tags added here
// would be nested inside those. The asterisk marks it as a footnote to the message above it.
inline const QString kHideNote = QStringLiteral(
    "%en[* to hide this notification — click anywhere in the application or press any key]en%"
    "%kk[* бұл хабарламаны жасыру үшін — қолданбаның кез келген жерін басыңыз немесе кез келген пернені "
    "басыңыз]kk%"
    "%ru[* чтобы скрыть это уведомление — щёлкните в любом месте приложения или нажмите любую клавишу]ru%"
    "%uk[* щоб приховати це сповіщення — клацніть будь-де в додатку або натисніть будь-яку клавішу]uk%");

// Operator onboarding.
inline const QString kDragKeyFile =
    QStringLiteral("%en[To continue, drag the \"Operator.key\" file onto the application]en%"
                   "%kk[Жалғастыру үшін \"Operator.key\" файлын қолданбаға сүйреп әкеліңіз]kk%"
                   "%ru[Чтобы продолжить, перетащите файл \"Operator.key\" в приложение]ru%"
                   "%uk[Щоб продовжити, перетягніть файл \"Operator.key\" у додаток]uk%");
// The instruction above names the file, untranslated, in every language; this shorter text does
// not, so a new file name has to be changed only there.
inline const QString kChooseKeyFile =
    QStringLiteral("%en[Choose the key file]en%%kk[Кілт файлын таңдаңыз]kk%%ru[Выбрать файл ключа]ru%"
                   "%uk[Вибрати файл ключа]uk%");
// The wording fixes the order of the steps: this one says "first" and kOrganisationProfile says
// "now", so swapping the steps means rewriting both.
inline const QString kFirstAccount =
    QStringLiteral("%en[First you need to create your personal account]en%"
                   "%kk[Алдымен жеке есептік жазбаңызды жасауыңыз қажет]kk%"
                   "%ru[Сначала необходимо создать вашу личную учётную запись]ru%"
                   "%uk[Спершу необхідно створити ваш особистий обліковий запис]uk%");
inline const QString kOrganisationProfile =
    QStringLiteral("%en[Now please fill in your organization's profile]en%"
                   "%kk[Енді ұйымыңыздың профилін толтырыңыз]kk%"
                   "%ru[Теперь заполните, пожалуйста, профиль вашей организации]ru%"
                   "%uk[Тепер заповніть, будь ласка, профіль вашої організації]uk%");
inline const QString kCompanyName = QStringLiteral("%en[Name]en%%kk[Атауы]kk%%ru[Название]ru%%uk[Назва]uk%");
// Asks for the full name, which the one-word caption kCompanyName leaves open.
inline const QString kCompanyNameHint =
    QStringLiteral("%en[Full name of your organization]en%%kk[Ұйымыңыздың толық атауы]kk%"
                   "%ru[Полное наименование вашей организации]ru%%uk[Повна назва вашої організації]uk%");
inline const QString kCompanyAddress =
    QStringLiteral("%en[Address]en%%kk[Мекенжайы]kk%%ru[Адрес]ru%%uk[Адреса]uk%");
// Accepts either the legal or the actual address, so the text promises no check of which one was
// given.
inline const QString kCompanyAddressHint =
    QStringLiteral("%en[Legal or actual address of your organization]en%"
                   "%kk[Ұйымыңыздың заңды немесе нақты мекенжайы]kk%"
                   "%ru[Юридический или фактический адрес вашей организации]ru%"
                   "%uk[Юридична або фактична адреса вашої організації]uk%");
inline const QString kFirstName = QStringLiteral("%en[First name]en%%kk[Аты]kk%%ru[Имя]ru%%uk[Ім'я]uk%");
inline const QString kLastName =
    QStringLiteral("%en[Last name]en%%kk[Тегі]kk%%ru[Фамилия]ru%%uk[Прізвище]uk%");
inline const QString kPosition =
    QStringLiteral("%en[Position]en%%kk[Лауазымы]kk%%ru[Должность]ru%%uk[Посада]uk%");
inline const QString kHireDate = QStringLiteral(
    "%en[Hire date]en%%kk[Жұмысқа қабылданған күні]kk%%ru[Дата приёма]ru%%uk[Дата прийому]uk%");
inline const QString kBirthDate =
    QStringLiteral("%en[Birth date]en%%kk[Туған күні]kk%%ru[Дата рождения]ru%%uk[Дата народження]uk%");
// The letters stand for digits, two for the day, two for the month and four for the year, and each
// language keeps these counts. A translation should do so too, to match the width of what is
// typed.
inline const QString kDayShort = QStringLiteral("%en[DD]en%%kk[КК]kk%%ru[ДД]ru%%uk[ДД]uk%");
inline const QString kMonthShort = QStringLiteral("%en[MM]en%%kk[АА]kk%%ru[ММ]ru%%uk[ММ]uk%");
inline const QString kYearShort = QStringLiteral("%en[YYYY]en%%kk[ЖЖЖЖ]kk%%ru[ГГГГ]ru%%uk[РРРР]uk%");
// The name tells the failure and the text tells the rule. By its wording equal dates break the
// rule as well: someone born on 1 May cannot be hired on that same 1 May.
inline const QString kHireNotLater =
    QStringLiteral("%en[Hire date must be later than birth date]en%"
                   "%kk[Жұмысқа қабылданған күні туған күнінен кейін болуы керек]kk%"
                   "%ru[Дата приёма должна быть позже даты рождения]ru%"
                   "%uk[Дата прийому має бути пізніше за дату народження]uk%");
// For dates in the right order but too near each other. The text gives no number, so the smallest
// allowed gap can change without a new translation.
inline const QString kDatesTooClose =
    QStringLiteral("%en[The difference between hire date and birth date is too small]en%"
                   "%kk[Жұмысқа қабылданған күн мен туған күн арасындағы айырма тым аз]kk%"
                   "%ru[Разница между датой приёма и датой рождения слишком мала]ru%"
                   "%uk[Різниця між датою прийому та датою народження занадто мала]uk%");

// aText followed by two line breaks and the small grey note that tells how
// the banner goes, in every language.
inline QString withHideNote(const QString& aText)
{
    // Collects one finished block per language. The note cannot simply be appended to aText,
    // because it would then stand after the last block, outside every language.
    QString joined;
    // For en, "%%1[" becomes "%en[", then come the English text, the note in its tags and "]en%".
    // arg() works only on these bracket pieces, since it binds tighter than the plus signs, so a
    // %1 inside aText is left as it is. A language added to languageCodes() needs its own block in
    // aText and in kHideNote.
    for (const QString& language : languageCodes())
        joined += QStringLiteral("%%1[").arg(language) + localizeText(aText, language)
                  + QStringLiteral("\n\n<c=$00888888><s=9>") + localizeText(kHideNote, language)
                  + QStringLiteral("</s></c>]%1%").arg(language);
    // Still a multi-language string, to be localized when shown. Passing it through this function
    // again would add the note a second time.
    return joined;
}

} // namespace qv::onboardingtexts
