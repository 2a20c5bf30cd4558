/*
 * Keeps the wording of the settings frame apart from its logic: a constant packs the English,
 * Kazakh, Russian and Ukrainian versions of one text into a single QString. A version stands
 * between %xx[ and ]xx%, with the same two-letter code at both ends, and the blocks follow each
 * other with nothing between them. The frame's localize passes such a constant through
 * localizeText and gives the result to a label, so a change of language needs no other copy of the
 * text. The credits also carry numbered slots, which are filled while the four versions are still
 * together.
 */
#pragma once

#include <QString>

// The settings frame's texts, each a localized string in the four languages.
namespace qv::regulatortexts {

// Being inline, a constant here is one object shared by the sources that include the header.
// QString objects are constructed at program start, in no fixed order against the statics of other
// sources, so a static initialiser elsewhere must not read them.
inline const QString kSettings =
    QStringLiteral("%en[Settings]en%%kk[Баптаулар]kk%%ru[Настройки]ru%%uk[Налаштування]uk%");
// First line of the theme section's head. The second line is not kept beside it:
// TfRegulator::localize asks the theme section for it, because it depends on the switches.
inline const QString kTheme =
    QStringLiteral("%en[Theme]en%%kk[Безендіру]kk%%ru[Оформление]ru%%uk[Оформлення]uk%");
inline const QString kSystemTheme =
    QStringLiteral("%en[System theme]en%%kk[Жүйелік тақырып]kk%%ru[Системная тема]ru%%uk[Системна тема]uk%");
inline const QString kDarkTheme =
    QStringLiteral("%en[Dark theme]en%%kk[Қараңғы тақырып]kk%%ru[Тёмная тема]ru%%uk[Темна тема]uk%");
inline const QString kLightTheme =
    QStringLiteral("%en[Light theme]en%%kk[Жарық тақырып]kk%%ru[Светлая тема]ru%%uk[Світла тема]uk%");
inline const QString kWhiteText =
    QStringLiteral("%en[White text]en%%kk[Ақ мәтін]kk%%ru[Белый текст]ru%%uk[Білий текст]uk%");
inline const QString kLocalization =
    QStringLiteral("%en[Localization]en%%kk[Тілдік баптау]kk%%ru[Локализация]ru%%uk[Локалізація]uk%");
// Stands as the localization section's second line when no language switch is checked. When one is
// checked, the line comes from kLanguageNames and does not go through localizeText.
inline const QString kSystemLanguage =
    QStringLiteral("%en[System language]en%%kk[Жүйе тілі]kk%%ru[Язык системы]ru%%uk[Мова системи]uk%");
inline const QString kProfile =
    QStringLiteral("%en[Profile]en%%kk[Профиль]kk%%ru[Профиль]ru%%uk[Профіль]uk%");
// The profile section's second line. Unlike the second lines of the other two sections it is the
// same text whatever the settings are.
inline const QString kAccount =
    QStringLiteral("%en[Account]en%%kk[Тіркелгі]kk%%ru[Учётная запись]ru%%uk[Обліковий запис]uk%");
inline const QString kRemove = QStringLiteral("%en[Remove]en%%kk[Жою]kk%%ru[Удалить]ru%%uk[Видалити]uk%");
// The compiler joins neighbouring literals with nothing between them, so the space that ends the
// first piece is the one between the two Russian words. Keep such a space when the pieces are
// wrapped again.
inline const QString kAuthorizationData =
    QStringLiteral("%en[Authorization data]en%%kk[Авторизация деректері]kk%%ru[Данные "
                   "авторизации]ru%%uk[Дані авторизації]uk%");
inline const QString kRemoveProfile =
    QStringLiteral("%en[Remove profile?]en%%kk[Профильді жою керек пе?]kk%%ru[Удалить "
                   "профиль?]ru%%uk[Видалити профіль?]uk%");
inline const QString kCancel =
    QStringLiteral("%en[Cancel]en%%kk[Болдырмау]kk%%ru[Отменить]ru%%uk[Скасувати]uk%");
inline const QString kChange = QStringLiteral("%en[Change]en%%kk[Өзгерту]kk%%ru[Изменить]ru%%uk[Змінити]uk%");
inline const QString kLockCode =
    QStringLiteral("%en[Lock code]en%%kk[Бұғаттау коды]kk%%ru[Код блокировки]ru%%uk[Код блокування]uk%");
// The asterisk and the colon belong to the text in each of the four versions, here and in kNew; a
// translation has to bring them along.
inline const QString kCurrent =
    QStringLiteral("%en[*current:]en%%kk[*ағымдағы:]kk%%ru[*текущий:]ru%%uk[*поточний:]uk%");
inline const QString kNew = QStringLiteral("%en[*new:]en%%kk[*жаңа:]kk%%ru[*новый:]ru%%uk[*новий:]uk%");
// Where the lock code's key is kept (the profile section says it under the rows).
inline const QString kKeyInKeyring =
    QStringLiteral("%en[The lock code key is kept in the desktop keyring]en%"
                   "%kk[Бұғаттау кодының кілті жұмыс үстелінің кілттер қоймасында сақталады]kk%"
                   "%ru[Ключ кода блокировки хранится в связке ключей рабочего стола]ru%"
                   "%uk[Ключ коду блокування зберігається у в'язці ключів робочого столу]uk%");
// The longest of the three texts about the key, and the one that carries a warning: a copy of the
// home folder is enough to open the key file. Keep that consequence in each language when
// shortening it. A change in length may also change the number of lines, which is why the frame
// takes the profile section's open height again after a change of language.
inline const QString kKeyInFileOnly = QStringLiteral(
    "%en[No desktop keyring — the lock code key is kept in a file that a copy of your home folder can "
    "open]en%"
    "%kk[Жұмыс үстелінің кілттер қоймасы жоқ — бұғаттау кодының кілті үй қалтаңыздың көшірмесі аша алатын "
    "файлда сақталады]kk%"
    "%ru[Связки ключей рабочего стола нет — ключ кода блокировки хранится в файле, который может открыть "
    "копия "
    "вашей домашней папки]ru%"
    "%uk[В'язки ключів робочого столу немає — ключ коду блокування зберігається у файлі, який може відкрити "
    "копія вашої домашньої теки]uk%");
// Not the same case as kKeyInFileOnly: here the key does sit in the keyring, and it is the keyring
// that gives no answer. The two must stay separate texts, since one tells of a lasting place and
// the other of a key that is out of reach.
inline const QString kKeyringAway = QStringLiteral(
    "%en[The lock code key is in the desktop keyring, which does not answer]en%"
    "%kk[Бұғаттау кодының кілті жұмыс үстелінің кілттер қоймасында, ол жауап бермейді]kk%"
    "%ru[Ключ кода блокировки находится в связке ключей рабочего стола, которая не отвечает]ru%"
    "%uk[Ключ коду блокування у в'язці ключів робочого столу, яка не відповідає]uk%");
inline const QString kSave = QStringLiteral("%en[Save]en%%kk[Сақтау]kk%%ru[Сохранить]ru%%uk[Зберегти]uk%");

// Shares its first part with kUserNotice, word for word in each language: the removal is local and
// leaves the account alone. Only the advice at the end differs, and this one tells the reader to
// edit the source XLSX file. Change the shared part in both constants together.
inline const QString kOperatorNotice = QStringLiteral(
    "%en[Profile deletion occurs locally and does not affect the account — for global deletion of personal "
    "data "
    "from the general employee list, you need to edit the source XLSX file]en%"
    "%kk[Профильді жою жергілікті түрде орындалады және тіркелгіге әсер етпейді — жеке деректерді жалпы "
    "қызметкерлер тізімінен толық жою үшін бастапқы XLSX файлын өңдеу қажет]kk%"
    "%ru[Удаление профиля происходит локально и не затрагивает учётную запись — для глобального удаления "
    "персональных данных из общего списка сотрудников необходимо отредактировать исходный файл XLSX]ru%"
    "%uk[Видалення профілю відбувається локально і не зачіпає обліковий запис — для глобального видалення "
    "персональних даних із загального списку співробітників необхідно відредагувати вихідний файл XLSX]uk%");
// The counterpart for a reader who does not keep the employee list: the closing advice is to
// contact the organization's operator and names no file.
inline const QString kUserNotice = QStringLiteral(
    "%en[Profile deletion occurs locally and does not affect the account — for global deletion of personal "
    "data "
    "from the general employee list, please contact your organization's operator]en%"
    "%kk[Профильді жою жергілікті түрде орындалады және тіркелгіге әсер етпейді — жеке деректерді жалпы "
    "қызметкерлер тізімінен толық жою үшін ұйымыңыздың операторына хабарласыңыз]kk%"
    "%ru[Удаление профиля происходит локально и не затрагивает учётную запись — для глобального удаления "
    "персональных данных из общего списка сотрудников обратитесь к оператору вашей организации]ru%"
    "%uk[Видалення профілю відбувається локально і не зачіпає обліковий запис — для глобального видалення "
    "персональних даних із загального списку співробітників зверніться до оператора вашої організації]uk%");

// The credits: "%1" the people, "%2" the free services, "%3" the footer.
inline const QString kCredits = QStringLiteral(
    "%en[<c=$00808080>Thanks to the people</c> <c=$001E1EE6>♥</c>\r\n%1\r\n\r\n"
    "<c=$00808080>Thanks to the free online services</c>\r\n%2\r\n\r\n"
    "<c=$00808080>Thanks to everyone who uses the program</c>\r\nand tells us what to make better\r\n\r\n"
    "<c=$00808080>——————————</c>\r\n<s=9><c=$00808080>%3</c></s>]en%"
    "%kk[<c=$00808080>Адамдарға рахмет</c> <c=$001E1EE6>♥</c>\r\n%1\r\n\r\n"
    "<c=$00808080>Тегін онлайн қызметтерге рахмет</c>\r\n%2\r\n\r\n"
    "<c=$00808080>Бағдарламаны қолданатын барлық адамдарға рахмет</c>\r\nжәне нені жақсартуға болатынын "
    "айтқандарға\r\n\r\n"
    "<c=$00808080>——————————</c>\r\n<s=9><c=$00808080>%3</c></s>]kk%"
    "%ru[<c=$00808080>Спасибо людям</c> <c=$001E1EE6>♥</c>\r\n%1\r\n\r\n"
    "<c=$00808080>Спасибо бесплатным онлайн-сервисам</c>\r\n%2\r\n\r\n"
    "<c=$00808080>Спасибо всем, кто пользуется программой</c>\r\nи подсказывает, что улучшить\r\n\r\n"
    "<c=$00808080>——————————</c>\r\n<s=9><c=$00808080>%3</c></s>]ru%"
    "%uk[<c=$00808080>Дякуємо людям</c> <c=$001E1EE6>♥</c>\r\n%1\r\n\r\n"
    "<c=$00808080>Дякуємо безкоштовним онлайн-сервісам</c>\r\n%2\r\n\r\n"
    "<c=$00808080>Дякуємо всім, хто користується програмою</c>\r\nі підказує, що покращити\r\n\r\n"
    "<c=$00808080>——————————</c>\r\n<s=9><c=$00808080>%3</c></s>]uk%");

} // namespace qv::regulatortexts
