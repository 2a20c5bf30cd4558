/*
 * Supplies the wording of the spreadsheet import in four languages, as data without logic. A
 * string holds one part per language, framed like "%en[" and "]en%". The language must be picked
 * before a bare "%" is filled, because the frames contain percent signs themselves. Row messages
 * that end in a colon and a blank expect the rejected value after them; the others are complete as
 * they stand. The limit phrases are not shown alone but go into kLimitReached.
 */
#pragma once

#include <QString>

// The localized strings of the spreadsheet import. A bare "%" is filled after
// the language's part has been picked (fillBare); the leading blank of the
// row messages belongs to the text.
namespace qv::importtext {

// A heading for the messages of one sheet: the name "Staff" gives Sheet "Staff": in English. There
// is no blank after the colon; the row messages bring their own at the front.
inline const QString kSheet = QStringLiteral(
    "%en[Sheet \"%\":]en%%kk[Парақ \"%\":]kk%%ru[Лист \"%\":]ru%%uk[Аркуш \"%\":]uk%");

// For a missing header cell the " \"%\"" part is removed.
inline const QString kHeaderMismatch = QStringLiteral(
    "%en[header \"%\" does not match template ]en%"
    "%kk[тақырып \"%\" үлгіге сәйкес келмейді ]kk%"
    "%ru[заголовок \"%\" не соответствует шаблону ]ru%"
    "%uk[заголовок \"%\" не відповідає шаблону ]uk%");

// The same form as kSheet, one level higher, with the file's name between the quotes.
inline const QString kFile = QStringLiteral(
    "%en[File \"%\":]en%%kk[Файл \"%\":]kk%%ru[Файл \"%\":]ru%%uk[Файл \"%\":]uk%");

// A title without a placeholder, so picking the language is all it needs.
inline const QString kListOfErrors = QStringLiteral(
    "%en[List of detected errors]en%%kk[Анықталған қателер тізімі]kk%"
    "%ru[Список обнаруженных ошибок]ru%%uk[Список виявлених помилок]uk%");

// A file whose package cannot be read keeps the import from touching the directory.
inline const QString kUnreadableFile = QStringLiteral(
    "%en[the file cannot be read as an XLSX workbook]en%"
    "%kk[файлды XLSX жұмыс кітабы ретінде оқу мүмкін емес]kk%"
    "%ru[файл не удаётся прочитать как книгу XLSX]ru%"
    "%uk[файл не вдається прочитати як книгу XLSX]uk%");

// The "%" in square brackets takes the row, so row 12 reads " [12] first name not specified".
// There is no colon at the end, as an empty cell has no value to show. Seven columns have such a
// text; middle name, phones, fax and email have none.
inline const QString kFirstNameMissing = QStringLiteral(
    "%en[ [%] first name not specified]en%%kk[ [%] аты көрсетілмеген]kk%"
    "%ru[ [%] не указано имя]ru%%uk[ [%] не вказано ім'я]uk%");
inline const QString kLastNameMissing = QStringLiteral(
    "%en[ [%] last name not specified]en%%kk[ [%] тегі көрсетілмеген]kk%"
    "%ru[ [%] не указана фамилия]ru%%uk[ [%] не вказано прізвище]uk%");
inline const QString kPositionMissing = QStringLiteral(
    "%en[ [%] position not specified]en%%kk[ [%] лауазымы көрсетілмеген]kk%"
    "%ru[ [%] не указана должность]ru%%uk[ [%] не вказано посаду]uk%");
inline const QString kDivisionMissing = QStringLiteral(
    "%en[ [%] division not specified]en%%kk[ [%] бөлімше көрсетілмеген]kk%"
    "%ru[ [%] не указано подразделение]ru%%uk[ [%] не вказано підрозділ]uk%");
inline const QString kLocationMissing = QStringLiteral(
    "%en[ [%] location not specified]en%%kk[ [%] орналасқан жері көрсетілмеген]kk%"
    "%ru[ [%] не указана локация]ru%%uk[ [%] не вказано локацію]uk%");
// For an empty cell; a date that is present but wrong has its own text, kBadHireDate.
inline const QString kHireDateMissing = QStringLiteral(
    "%en[ [%] hire date not specified]en%%kk[ [%] жұмысқа қабылданған күні көрсетілмеген]kk%"
    "%ru[ [%] не указана дата трудоустройства]ru%%uk[ [%] не вказано дату працевлаштування]uk%");
inline const QString kBirthDateMissing = QStringLiteral(
    "%en[ [%] birth date not specified]en%%kk[ [%] туған күні көрсетілмеген]kk%"
    "%ru[ [%] не указана дата рождения]ru%%uk[ [%] не вказано дату народження]uk%");

// Names no column, so the value put after the colon is what leads the operator to the cell.
inline const QString kTooLong = QStringLiteral(
    "%en[ [%] value is too long: ]en%%kk[ [%] тым ұзын мән: ]kk%"
    "%ru[ [%] слишком длинное значение: ]ru%%uk[ [%] занадто довге значення: ]uk%");

// In this and the next two messages the rejected name follows the closing blank. The blank is part
// of each language's text, so a translation without it would glue the value to the colon.
inline const QString kInvalidFirstName = QStringLiteral(
    "%en[ [%] invalid first name: ]en%%kk[ [%] аты қате: ]kk%"
    "%ru[ [%] недопустимое имя: ]ru%%uk[ [%] неприпустиме ім'я: ]uk%");
// Middle name appears here although it has no "not specified" text: leaving it out is not
// reported, a bad value is.
inline const QString kInvalidMiddleName = QStringLiteral(
    "%en[ [%] invalid middle name: ]en%%kk[ [%] әкесінің аты қате: ]kk%"
    "%ru[ [%] недопустимое отчество: ]ru%%uk[ [%] неприпустиме по батькові: ]uk%");
inline const QString kInvalidLastName = QStringLiteral(
    "%en[ [%] invalid last name: ]en%%kk[ [%] тегі қате: ]kk%"
    "%ru[ [%] недопустимая фамилия: ]ru%%uk[ [%] неприпустиме прізвище: ]uk%");

// The five number messages differ just in the column they name. A row has two work and two mobile
// numbers, so the wording must say first or second for the operator to find the cell.
inline const QString kBadWorkPhone1 = QStringLiteral(
    "%en[ [%] first work phone number is filled incorrectly: ]en%"
    "%kk[ [%] бірінші жұмыс телефонының нөмірі қате толтырылған: ]kk%"
    "%ru[ [%] первый рабочий номер телефона заполнен неверно: ]ru%"
    "%uk[ [%] перший робочий номер телефону заповнено неправильно: ]uk%");
inline const QString kBadWorkPhone2 = QStringLiteral(
    "%en[ [%] second work phone number is filled incorrectly: ]en%"
    "%kk[ [%] екінші жұмыс телефонының нөмірі қате толтырылған: ]kk%"
    "%ru[ [%] второй рабочий номер телефона заполнен неверно: ]ru%"
    "%uk[ [%] другий робочий номер телефону заповнено неправильно: ]uk%");
inline const QString kBadFax = QStringLiteral(
    "%en[ [%] fax number is filled incorrectly: ]en%"
    "%kk[ [%] факс нөмірі қате толтырылған: ]kk%"
    "%ru[ [%] номер факса заполнен неверно: ]ru%"
    "%uk[ [%] номер факсу заповнено неправильно: ]uk%");
inline const QString kBadMobile1 = QStringLiteral(
    "%en[ [%] first mobile phone number is filled incorrectly: ]en%"
    "%kk[ [%] бірінші ұялы телефонның нөмірі қате толтырылған: ]kk%"
    "%ru[ [%] первый номер мобильного телефона заполнен неверно: ]ru%"
    "%uk[ [%] перший номер мобільного телефону заповнено неправильно: ]uk%");
inline const QString kBadMobile2 = QStringLiteral(
    "%en[ [%] second mobile phone number is filled incorrectly: ]en%"
    "%kk[ [%] екінші ұялы телефонның нөмірі қате толтырылған: ]kk%"
    "%ru[ [%] второй номер мобильного телефона заполнен неверно: ]ru%"
    "%uk[ [%] другий номер мобільного телефону заповнено неправильно: ]uk%");

// Kept apart from kIncompleteEmail, so the operator can tell an address that is wrong from one
// that lacks a part.
inline const QString kInvalidEmail = QStringLiteral(
    "%en[ [%] invalid email address: ]en%%kk[ [%] электрондық пошта мекенжайы қате: ]kk%"
    "%ru[ [%] недопустимый адрес электронной почты: ]ru%%uk[ [%] неприпустима адреса електронної пошти: ]uk%");
inline const QString kIncompleteEmail = QStringLiteral(
    "%en[ [%] incomplete email address: ]en%%kk[ [%] электрондық пошта мекенжайы толық емес: ]kk%"
    "%ru[ [%] неполный адрес электронной почты: ]ru%%uk[ [%] неповна адреса електронної пошти: ]uk%");

// Followed by the date as it was given, like the other messages that end in a colon.
inline const QString kBadHireDate = QStringLiteral(
    "%en[ [%] incorrect hire date: ]en%%kk[ [%] жұмысқа қабылданған күні қате: ]kk%"
    "%ru[ [%] неверная дата трудоустройства: ]ru%%uk[ [%] неправильна дата працевлаштування: ]uk%");
inline const QString kBadBirthDate = QStringLiteral(
    "%en[ [%] incorrect birth date: ]en%%kk[ [%] туған күні қате: ]kk%"
    "%ru[ [%] неверная дата рождения: ]ru%%uk[ [%] неправильна дата народження: ]uk%");

// Concerns the row as a whole and not one cell, so it shows the row and no value.
inline const QString kWrongValueCount = QStringLiteral(
    "%en[ [%] incorrect number of values]en%%kk[ [%] мәндер саны қате]kk%"
    "%ru[ [%] неверное количество значений]ru%%uk[ [%] неправильна кількість значень]uk%");

// Sentences shown lower-cased after "[row] ".
inline const QString kHireBeforeBirth = QStringLiteral(
    "%en[Hire date must be later than birth date]en%"
    "%kk[Жұмысқа қабылданған күні туған күнінен кейін болуы керек]kk%"
    "%ru[Дата трудоустройства должна быть позже даты рождения]ru%"
    "%uk[Дата працевлаштування має бути пізнішою за дату народження]uk%");
// Unlike the row messages it has neither a leading blank nor a "[%]" of its own: the row is put in
// front of it. Row 12 therefore reads "[12] the difference between hire date and birth date is too
// small".
inline const QString kHiredTooYoung = QStringLiteral(
    "%en[The difference between hire date and birth date is too small]en%"
    "%kk[Жұмысқа қабылданған күн мен туған күн арасындағы айырмашылық тым аз]kk%"
    "%ru[Разница между датой трудоустройства и датой рождения слишком мала]ru%"
    "%uk[Різниця між датою працевлаштування та датою народження занадто мала]uk%");

// A package that a reading budget stopped: the budget is named ("%" is one of
// the limit phrases below, "{n}" in them its size), so the operator learns
// why instead of "cannot be read".
inline const QString kLimitReached = QStringLiteral(
    "%en[the file cannot be imported: %]en%"
    "%kk[файлды импорттау мүмкін емес: %]kk%"
    "%ru[файл нельзя импортировать: %]ru%"
    "%uk[файл не можна імпортувати: %]uk%");
// "{n}" is a different mark from the bare "%", so filling in the size cannot be confused with
// filling the sentence around it. With a size of 64, the English result is "the file cannot be
// imported: its parts unpack to more than 64 MB". The phrase has language parts of its own, so it
// needs the same language picked as kLimitReached.
inline const QString kLimitInflated = QStringLiteral(
    "%en[its parts unpack to more than {n} MB]en%"
    "%kk[оның бөліктері ашылғанда {n} МБ-тан асады]kk%"
    "%ru[его части распаковываются более чем в {n} МБ]ru%"
    "%uk[його частини розпаковуються у понад {n} МБ]uk%");
// The unit is in the words: "{n}" counts millions, so a limit of 5,000,000 characters must be
// passed as 5.
inline const QString kLimitText = QStringLiteral(
    "%en[it holds more than {n} million characters of text]en%"
    "%kk[онда {n} миллионнан астам мәтін таңбасы бар]kk%"
    "%ru[в нём больше {n} млн символов текста]ru%"
    "%uk[у ньому понад {n} млн символів тексту]uk%");
// Concerns the length of a single text or tag in megabytes, so a package can meet it while its
// total size is still within the other limits.
inline const QString kLimitToken = QStringLiteral(
    "%en[one text or tag in it is longer than {n} MB]en%"
    "%kk[ондағы бір мәтін немесе тег {n} МБ-тан ұзын]kk%"
    "%ru[один текст или тег в нём длиннее {n} МБ]ru%"
    "%uk[один текст або тег у ньому довший за {n} МБ]uk%");
// Takes the plain count, with no unit to divide by, unlike the phrases in MB or millions.
inline const QString kLimitCells = QStringLiteral(
    "%en[it holds more than {n} cells]en%"
    "%kk[онда {n} ұяшықтан көп]kk%"
    "%ru[в нём больше {n} ячеек]ru%"
    "%uk[у ньому понад {n} клітинок]uk%");
// Counts reading steps and not cells. Merged ranges add to them, so a workbook may reach this
// limit while its number of cells is still below the one in kLimitCells.
inline const QString kLimitCellVisits = QStringLiteral(
    "%en[its cells and merged ranges take more than {n} cell steps to read]en%"
    "%kk[оның ұяшықтары мен біріктірілген аумақтарын оқу {n} қадамнан асады]kk%"
    "%ru[чтение его ячеек и объединённых диапазонов требует больше {n} шагов]ru%"
    "%uk[читання його клітинок і об’єднаних діапазонів потребує понад {n} кроків]uk%");
// The rows of all sheets are added up: two sheets of 600 rows count as 1200, although neither is
// that long.
inline const QString kLimitRows = QStringLiteral(
    "%en[its sheets have more than {n} rows together]en%"
    "%kk[оның парақтарында барлығы {n} жолдан көп]kk%"
    "%ru[в его листах вместе больше {n} строк]ru%"
    "%uk[у його аркушах разом понад {n} рядків]uk%");
// Shared texts are the strings an XLSX package stores once in a common table and refers to by
// index from its cells.
inline const QString kLimitSharedStrings = QStringLiteral(
    "%en[it holds more than {n} shared texts]en%"
    "%kk[онда {n} ортақ мәтіннен көп]kk%"
    "%ru[в нём больше {n} общих строк]ru%"
    "%uk[у ньому понад {n} спільних рядків]uk%");
// The one limit phrase without "{n}", because these bounds belong to the XLSX format and not to a
// setting: 1,048,576 is 2 to the power of 20, and XFD is column 24 * 676 + 6 * 26 + 4 = 16,384.
inline const QString kLimitSheetSize = QStringLiteral(
    "%en[a sheet goes beyond row 1 048 576 or column XFD]en%"
    "%kk[парақ 1 048 576-жолдан немесе XFD бағанынан асады]kk%"
    "%ru[лист выходит за строку 1 048 576 или столбец XFD]ru%"
    "%uk[аркуш виходить за рядок 1 048 576 або стовпець XFD]uk%");

// Warnings of quorvista-cli check-sheet (the import's rules do not change).
inline const QString kNoDataPart = QStringLiteral(
    "%en[Warning: sheet \"%\" has no cell data part (no sheetData element)]en%"
    "%kk[Ескерту: \"%\" парағында ұяшық деректерінің бөлігі жоқ (sheetData элементі жоқ)]kk%"
    "%ru[Предупреждение: в листе \"%\" нет части с данными ячеек (нет элемента sheetData)]ru%"
    "%uk[Попередження: в аркуші \"%\" немає частини з даними клітинок (немає елемента sheetData)]uk%");
// A separate finding from kNoDataPart: a sheet whose XML breaks off may well have begun its
// sheetData element. The "%" takes the sheet name, and the text already starts with its own
// "Warning:", so no further prefix is needed.
inline const QString kCutShort = QStringLiteral(
    "%en[Warning: the XML of sheet \"%\" is cut short]en%"
    "%kk[Ескерту: \"%\" парағының XML мәтіні үзіліп қалған]kk%"
    "%ru[Предупреждение: XML листа \"%\" обрывается]ru%"
    "%uk[Попередження: XML аркуша \"%\" обривається]uk%");

} // namespace qv::importtext
