/*
 * Holds the fixed interface texts, each as one string that carries its English, Kazakh, Russian
 * and Ukrainian wording between language marks. The constants are raw: code passes them through
 * localizeText() when it builds a line, as greyLine() and the section headings in Birthdays.cpp
 * do, so the language is chosen at that moment and not when the constant is made. Captions carry
 * no colon, because those callers add it. Being inline, each constant has a single definition
 * however many sources include the header.
 */
#pragma once

#include <QString>

// The texts of the record card, the contact texts copied from the list and
// the card, the birthday notice and the information banner (localized
// strings).
namespace qv::cardtexts {

// The wording for a language stands between its opening and closing marks: for ru that is "%ru["
// and "]ru%", which gives "Имя" here. Keep both marks intact when editing a text.
inline const QString kFirstName = QStringLiteral("%en[First name]en%%kk[Аты]kk%%ru[Имя]ru%%uk[Ім'я]uk%");
inline const QString kMiddleName =
    QStringLiteral("%en[Middle name]en%%kk[Әкесінің аты]kk%%ru[Отчество]ru%%uk[По батькові]uk%");
inline const QString kLastName =
    QStringLiteral("%en[Last name]en%%kk[Тегі]kk%%ru[Фамилия]ru%%uk[Прізвище]uk%");
// The same in all four languages, yet marked like the others so that it can be handled the same
// way.
inline const QString kPin = QStringLiteral("%en[PIN]en%%kk[PIN]kk%%ru[PIN]ru%%uk[PIN]uk%");
inline const QString kPosition =
    QStringLiteral("%en[Position]en%%kk[Лауазымы]kk%%ru[Должность]ru%%uk[Посада]uk%");
inline const QString kWorkPhone =
    QStringLiteral("%en[Work phone]en%%kk[Жұмыс телефоны]kk%%ru[Рабочий телефон]ru%%uk[Робочий телефон]uk%");
inline const QString kFax = QStringLiteral("%en[Fax]en%%kk[Факс]kk%%ru[Факс]ru%%uk[Факс]uk%");
inline const QString kMobilePhone = QStringLiteral(
    "%en[Mobile phone]en%%kk[Ұялы телефон]kk%%ru[Мобильный телефон]ru%%uk[Мобільний телефон]uk%");
inline const QString kEmail =
    QStringLiteral("%en[Email]en%%kk[Электрондық пошта]kk%%ru[Электронная почта]ru%%uk[Електронна пошта]uk%");
inline const QString kDivision =
    QStringLiteral("%en[Division]en%%kk[Бөлімше]kk%%ru[Подразделение]ru%%uk[Підрозділ]uk%");
inline const QString kLocation =
    QStringLiteral("%en[Location]en%%kk[Орналасқан жері]kk%%ru[Локация]ru%%uk[Локація]uk%");
inline const QString kHireDate = QStringLiteral(
    "%en[Hire date]en%%kk[Жұмысқа қабылданған күні]kk%%ru[Дата приёма]ru%%uk[Дата прийому]uk%");
inline const QString kBirthDate =
    QStringLiteral("%en[Birth date]en%%kk[Туған күні]kk%%ru[Дата рождения]ru%%uk[Дата народження]uk%");
inline const QString kCurrentStatus = QStringLiteral(
    "%en[Current status]en%%kk[Ағымдағы мәртебесі]kk%%ru[Текущий статус]ru%%uk[Поточний статус]uk%");
// Shared with the information banner, where it labels the time of the last change to the
// directory, so a new wording shows there too.
inline const QString kDateModified =
    QStringLiteral("%en[Date modified]en%%kk[Өзгертілген күні]kk%%ru[Дата изменения]ru%%uk[Дата зміни]uk%");
inline const QString kDateAdded =
    QStringLiteral("%en[Date added]en%%kk[Қосылған күні]kk%%ru[Дата добавления]ru%%uk[Дата додавання]uk%");
inline const QString kEmployee =
    QStringLiteral("%en[Employee]en%%kk[Қызметкер]kk%%ru[Сотрудник]ru%%uk[Співробітник]uk%");

// The birthday notice's sections after today's birthdays.
inline const QString kAnniversariesToday =
    QStringLiteral("%en[Work anniversaries today]en%%kk[Бүгінгі еңбек мерейтойлары]kk%%ru[Годовщины работы "
                   "сегодня]ru%%uk[Річниці роботи сьогодні]uk%");
// Covers tomorrow up to seven days ahead. Today's birthdays are not under it: they open the notice
// without a heading. The text names no number of days, so it does not depend on kDaysAhead.
inline const QString kComingBirthdays = QStringLiteral(
    "%en[Birthdays in the coming days]en%%kk[Алдағы күндердегі туған күндер]kk%%ru[Дни рождения в "
    "ближайшие дни]ru%%uk[Дні народження найближчими днями]uk%");
// Heads the last section, which is reached only if the two before it did not run out of lines. Its
// entries show the date in place of the division.
inline const QString kComingAnniversaries = QStringLiteral(
    "%en[Work anniversaries in the coming days]en%%kk[Алдағы күндердегі еңбек мерейтойлары]kk%%ru[Годовщины "
    "работы в ближайшие дни]ru%%uk[Річниці роботи найближчими днями]uk%");

// The information banner.
inline const QString kOrganizationOperator = QStringLiteral(
    "%en[Organization operator]en%%kk[Ұйым операторы]kk%%ru[Оператор организации]ru%%uk[Оператор "
    "організації]uk%");
// Stands as a value after the "Organization operator" caption, in red, when the directory has no
// operator record; hence the small first letter.
inline const QString kNotFound =
    QStringLiteral("%en[not found]en%%kk[табылмады]kk%%ru[не найден]ru%%uk[не знайдено]uk%");
inline const QString kDataSource =
    QStringLiteral("%en[Data source]en%%kk[Деректер көзі]kk%%ru[Источник данных]ru%%uk[Джерело даних]uk%");
// Shown to the operator together with kPublishedVersion; both values turn red when they differ,
// for example 12 here and 11 published. The literal is split over two source lines that the
// compiler joins, so the blank between the words has to stay inside one of the pieces.
inline const QString kLocalVersion =
    QStringLiteral("%en[Local version]en%%kk[Жергілікті нұсқа]kk%%ru[Локальная версия]ru%%uk[Локальна "
                   "версія]uk%");
inline const QString kPublishedVersion = QStringLiteral(
    "%en[Published version]en%%kk[Жарияланған нұсқа]kk%%ru[Опубликованная версия]ru%%uk[Опублікована "
    "версія]uk%");
// A user sees this one line instead of the local and published pair. It shows the same stored
// value as the local version, and never in red.
inline const QString kCurrentVersion = QStringLiteral(
    "%en[Current version]en%%kk[Ағымдағы нұсқа]kk%%ru[Текущая версия]ru%%uk[Поточна версія]uk%");
// The number beside it is the stored field a5, not a count made when the banner is built.
inline const QString kNumberOfRecords = QStringLiteral(
    "%en[Number of records]en%%kk[Жазбалар саны]kk%%ru[Количество записей]ru%%uk[Кількість записів]uk%");

// The context menu of the list (the menu key, Shift+F10) and the card's button.
inline const QString kOpenCard =
    QStringLiteral("%en[Open card]en%%kk[Карточканы ашу]kk%%ru[Открыть карточку]ru%%uk[Відкрити картку]uk%");
inline const QString kCopyContacts = QStringLiteral(
    "%en[Copy contacts]en%%kk[Байланыстарды көшіру]kk%%ru[Копировать контакты]ru%%uk[Копіювати контакти]uk%");
inline const QString kCopyAsVCard =
    QStringLiteral("%en[Copy as vCard]en%%kk[vCard ретінде көшіру]kk%%ru[Копировать как "
                   "vCard]ru%%uk[Копіювати як vCard]uk%");
// Under the card's QR code: the keys that copy the card.
inline const QString kCopyKeys =
    QStringLiteral("%en[Ctrl+C copies the contacts, Ctrl+Shift+C the vCard]en%%kk[Ctrl+C байланыстарды, "
                   "Ctrl+Shift+C vCard-ты көшіреді]kk%%ru[Ctrl+C копирует контакты, Ctrl+Shift+C — "
                   "vCard]ru%%uk[Ctrl+C копіює контакти, Ctrl+Shift+C — vCard]uk%");
inline const QString kAccount =
    QStringLiteral("%en[Account]en%%kk[Есептік жазба]kk%%ru[Учётная запись]ru%%uk[Обліковий запис]uk%");
inline const QString kCardCode = QStringLiteral(
    "%en[QR code of the contact card]en%%kk[Байланыс карточкасының QR коды]kk%%ru[QR-код карточки "
    "контакта]ru%%uk[QR-код картки контакту]uk%");

} // namespace qv::cardtexts
