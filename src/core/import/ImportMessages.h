#pragma once

#include <QString>

// The messages of dropping files on the list and of the end of an import
// (localized strings; "%1" is filled with fillPlaceholders).
namespace qv::importtext {

inline const QString kOnlyXlsx = QStringLiteral(
    "%en[Only XLSX files can be imported]en%"
    "%kk[Тек XLSX файлдарын импорттауға болады]kk%"
    "%ru[Импортировать можно только файлы XLSX]ru%"
    "%uk[Імпортувати можна лише файли XLSX]uk%");

inline const QString kOpenElsewhere = QStringLiteral(
    "%en[File is open in another application]en%"
    "%kk[Файл басқа қолданбада ашық]kk%"
    "%ru[Файл открыт в другом приложении]ru%"
    "%uk[Файл відкрито в іншій програмі]uk%");

inline const QString kPasswordProtected = QStringLiteral(
    "%en[File is password protected]en%"
    "%kk[Файл құпиясөзбен қорғалған]kk%"
    "%ru[Файл защищён паролем]ru%"
    "%uk[Файл захищено паролем]uk%");

// "%1": the sheet name the operator must give the empty sheet.
inline const QString kClearAllRequest = QStringLiteral(
    "%en[To clear all data from the database, specify a new sheet name: <b>%1</b>]en%"
    "%kk[Дерекқордағы барлық деректерді тазалау үшін парақтың жаңа атауын көрсетіңіз: <b>%1</b>]kk%"
    "%ru[Чтобы удалить все данные из базы данных, укажите новое имя листа: <b>%1</b>]ru%"
    "%uk[Щоб видалити всі дані з бази даних, вкажіть нову назву аркуша: <b>%1</b>]uk%");

// Also shown by the catalogue when the operator's own record is missing.
inline const QString kAccountNotFound = QStringLiteral(
    "%en[Your account is not found in the database — please add your information to the XLSX file and "
    "re-import it into the application]en%"
    "%kk[Сіздің есептік жазбаңыз дерекқордан табылмады — деректеріңізді XLSX файлына қосып, оны қолданбаға "
    "қайта импорттаңыз]kk%"
    "%ru[Ваша учётная запись не найдена в базе данных — добавьте свои данные в файл XLSX и повторно "
    "импортируйте его в приложение]ru%"
    "%uk[Ваш обліковий запис не знайдено в базі даних — додайте свої дані до файлу XLSX і повторно "
    "імпортуйте його в програму]uk%");

// An import that could not take its backup changes nothing.
inline const QString kBackupFailed = QStringLiteral(
    "%en[The backup of the database could not be taken — nothing was imported]en%"
    "%kk[Дерекқордың сақтық көшірмесін жасау мүмкін болмады — ештеңе импортталмады]kk%"
    "%ru[Не удалось создать резервную копию базы данных — ничего не импортировано]ru%"
    "%uk[Не вдалося створити резервну копію бази даних — нічого не імпортовано]uk%");

// A database failure rolls the whole merge back.
inline const QString kNoValidRows = QStringLiteral(
    "%en[The XLSX file holds no valid row — nothing was changed; see the list of detected errors]en%"
    "%kk[XLSX файлында бірде-бір дұрыс жол жоқ — ештеңе өзгертілмеді; анықталған қателер тізімін қараңыз]kk%"
    "%ru[В файле XLSX нет ни одной правильной строки — ничего не изменено; см. список обнаруженных ошибок]ru%"
    "%uk[У файлі XLSX немає жодного правильного рядка — нічого не змінено; див. список виявлених помилок]uk%");

inline const QString kDatabaseFailed = QStringLiteral(
    "%en[The database could not be changed — nothing was imported]en%"
    "%kk[Дерекқорды өзгерту мүмкін болмады — ештеңе импортталмады]kk%"
    "%ru[Не удалось изменить базу данных — ничего не импортировано]ru%"
    "%uk[Не вдалося змінити базу даних — нічого не імпортовано]uk%");

} // namespace qv::importtext
