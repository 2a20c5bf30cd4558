/*
 * Holds the interface strings with their four translations packed into one literal: each
 * language's text stands between its own opening mark, as in %en[, and closing mark, as in ]en%.
 * The strings are therefore not ready for display; code such as the lock controller passes them
 * through localizeText, which yields the text to show. Being inline constants, they are one object
 * for the whole program, so a rule can hand out a reference to one. The two arrays are read by
 * position: the hint for item 107 is at index 107 - 101 = 6, Division, so entries must not be
 * reordered on their own.
 */
#pragma once

#include <QString>

// The catalogue's own texts: hints and captions of the header, the field
// column, the filter panels, the name-order panel and the lock view.
namespace qv::catalogtexts {

// Header.
inline const QString kConfigure =
    QStringLiteral("%en[Configure]en%%kk[Баптау]kk%%ru[Настроить]ru%%uk[Налаштувати]uk%");
// The marks are part of the data: a new translation needs both its opening and its closing mark,
// with the same two letters in each.
inline const QString kSort =
    QStringLiteral("%en[Sort]en%%kk[Сұрыптау]kk%%ru[Сортировка]ru%%uk[Сортування]uk%");
inline const QString kSearch = QStringLiteral("%en[Search]en%%kk[Іздеу]kk%%ru[Поиск]ru%%uk[Пошук]uk%");
inline const QString kUpdate = QStringLiteral("%en[Update]en%%kk[Жаңарту]kk%%ru[Обновить]ru%%uk[Оновити]uk%");
inline const QString kSynchronize =
    QStringLiteral("%en[Synchronize]en%%kk[Синхрондау]kk%%ru[Синхронизировать]ru%%uk[Синхронізувати]uk%");
// Neighbouring literals are joined without anything between them. Here the break falls between two
// language blocks, so no space is needed at the seam.
inline const QString kSynchronizationNotRequired =
    QStringLiteral("%en[Synchronization not required]en%%kk[Синхрондау қажет емес]kk%"
                   "%ru[Синхронизация не требуется]ru%%uk[Синхронізація не потрібна]uk%");
// The lock button's hint while the list is open. Locking clears the hint and unlocking sets it
// again from this constant, so a change of language is picked up at the next unlock at the latest.
inline const QString kLock =
    QStringLiteral("%en[Lock]en%%kk[Құлыптау]kk%%ru[Заблокировать]ru%%uk[Заблокувати]uk%");
inline const QString kSettings =
    QStringLiteral("%en[Settings]en%%kk[Баптаулар]kk%%ru[Настройки]ru%%uk[Налаштування]uk%");
inline const QString kRecordCounter = QStringLiteral(
    "%en[Records shown]en%%kk[Көрсетілген жазбалар]kk%%ru[Показано записей]ru%%uk[Показано записів]uk%");
inline const QString kRecordList =
    QStringLiteral("%en[Employees]en%%kk[Қызметкерлер]kk%%ru[Сотрудники]ru%%uk[Співробітники]uk%");

// The field column: one hint per field group, in item order 101 … 112.
inline const QString kFieldHints[12] = {
    QStringLiteral("%en[Employee]en%%kk[Қызметкер]kk%%ru[Сотрудник]ru%%uk[Співробітник]uk%"),
    QStringLiteral("%en[Position]en%%kk[Лауазымы]kk%%ru[Должность]ru%%uk[Посада]uk%"),
    QStringLiteral("%en[Work phone]en%%kk[Жұмыс телефоны]kk%%ru[Рабочий телефон]ru%%uk[Робочий телефон]uk%"),
    QStringLiteral("%en[Fax]en%%kk[Факс]kk%%ru[Факс]ru%%uk[Факс]uk%"),
    QStringLiteral(
        "%en[Mobile phone]en%%kk[Ұялы телефон]kk%%ru[Мобильный телефон]ru%%uk[Мобільний телефон]uk%"),
    QStringLiteral("%en[Email]en%%kk[Электрондық пошта]kk%%ru[Электронная почта]ru%%uk[Електронна пошта]uk%"),
    QStringLiteral("%en[Division]en%%kk[Бөлімше]kk%%ru[Подразделение]ru%%uk[Підрозділ]uk%"),
    QStringLiteral("%en[Location]en%%kk[Орналасқан жері]kk%%ru[Локация]ru%%uk[Локація]uk%"),
    QStringLiteral(
        "%en[Hire date]en%%kk[Жұмысқа қабылданған күні]kk%%ru[Дата приёма]ru%%uk[Дата прийому]uk%"),
    QStringLiteral("%en[Birth date]en%%kk[Туған күні]kk%%ru[Дата рождения]ru%%uk[Дата народження]uk%"),
    QStringLiteral(
        "%en[Current status]en%%kk[Ағымдағы мәртебесі]kk%%ru[Текущий статус]ru%%uk[Поточний статус]uk%"),
    QStringLiteral("%en[Date modified]en%%kk[Өзгертілген күні]kk%%ru[Дата изменения]ru%%uk[Дата зміни]uk%"),
};

// The name-order panel, by part number (0 first, 1 middle, 2 last name).
inline const QString kNameParts[3] = {
    QStringLiteral("%en[First name]en%%kk[Аты]kk%%ru[Имя]ru%%uk[Ім'я]uk%"),
    QStringLiteral("%en[Middle name]en%%kk[Әкесінің аты]kk%%ru[Отчество]ru%%uk[По батькові]uk%"),
    QStringLiteral("%en[Last name]en%%kk[Тегі]kk%%ru[Фамилия]ru%%uk[Прізвище]uk%"),
};

// The filter panels.
inline const QString kCaseSensitive = QStringLiteral(
    "%en[Case sensitive]en%%kk[Регистрді ескеру]kk%%ru[С учётом регистра]ru%%uk[З урахуванням регістру]uk%");
// Chosen by catalogrules::wordSwitchLabel while the search text has no word or one word.
inline const QString kExactWordMatch =
    QStringLiteral("%en[Exact word match]en%%kk[Сөздің дәл сәйкестігі]kk%"
                   "%ru[Точное совпадение слова]ru%%uk[Точний збіг слова]uk%");
// Takes the place of the label above from two words on, so the two must stay different texts for
// the same switch.
inline const QString kExactWordsOnly = QStringLiteral(
    "%en[Exact words only]en%%kk[Тек дәл сөздер]kk%%ru[Только точные слова]ru%%uk[Лише точні слова]uk%");

// The lock view.
inline const QString kLockCode =
    QStringLiteral("%en[Lock code]en%%kk[Бұғаттау коды]kk%%ru[Код блокировки]ru%%uk[Код блокування]uk%");
// The Russian text is split in the middle of a phrase: the space before the break belongs to the
// sentence, and without it two words would run together.
inline const QString kEnterLockCode =
    QStringLiteral("%en[Enter lock code]en%%kk[Бұғаттау кодын енгізіңіз]kk%%ru[Введите код "
                   "блокировки]ru%%uk[Введіть код блокування]uk%");
// Split inside the Ukrainian text, where the space at the end of the first literal must stay as
// well.
inline const QString kShowCode =
    QStringLiteral("%en[Show or hide]en%%kk[Көрсету немесе жасыру]kk%%ru[Показать или скрыть]ru%%uk[Показати "
                   "або приховати]uk%");
// Holds no language marks, unlike its neighbours: the shop's name reads the same in the four
// languages.
inline const QString kAppStore = QStringLiteral("App Store");
// Without language marks for the same reason.
inline const QString kGooglePlay = QStringLiteral("Google Play");
// Shown on the overlay from the moment a first code is accepted until the directory is open or the
// attempt has failed. The lock controller hands it over with its marks still in place, not through
// localizeText.
inline const QString kConnecting =
    QStringLiteral("%en[Connecting...]en%%kk[Қосылуда...]kk%%ru[Подключение...]ru%%uk[Підключення...]uk%");

// The first start after onboarding could not write the settings file.
inline const QString kSettingsNotSaved = QStringLiteral(
    "%en[The settings could not be saved. Check that the data folder can be written to and type the lock code "
    "again.]en%%kk[Баптауларды сақтау мүмкін болмады. Деректер қалтасына жазуға болатынын тексеріп, құлып кодын "
    "қайта енгізіңіз.]kk%%ru[Не удалось сохранить настройки. Проверьте, что в папку данных можно записывать, и "
    "введите код блокировки ещё раз.]ru%%uk[Не вдалося зберегти налаштування. Перевірте, що до теки даних можна "
    "записувати, і введіть код блокування ще раз.]uk%");

// The date icons' right click where the desktop has no regional settings to open.
inline const QString kNoRegionalSettings = QStringLiteral(
    "%en[The desktop's regional settings were not found — dates follow the regional format of your "
    "session]en%%kk[Жұмыс үстелінің аймақтық баптаулары табылмады — күндер сеансыңыздың аймақтық пішімі "
    "бойынша көрсетіледі]kk%%ru[Региональные настройки рабочего стола не найдены — даты показываются в "
    "региональном формате вашего сеанса]ru%%uk[Регіональні налаштування робочого столу не знайдено — дати "
    "показуються в регіональному форматі вашого сеансу]uk%");

} // namespace qv::catalogtexts
