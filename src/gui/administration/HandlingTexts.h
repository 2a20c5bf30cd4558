/*
 * Gathers labels and explanations in four languages, to be cut down to one by localizeText. Each
 * is an inline const QString, so all source files that include the header share one object. The
 * markers must stay exact, since localizeText finds a part by them alone and does not turn to
 * another language when they are absent.
 */
#pragma once

#include <QString>

// The texts of maintenance mode's tool box, each a localized string.
namespace qv::handlingtexts {

inline const QString kLocalization =
    QStringLiteral("%en[Localization]en%%kk[Тілдік баптау]kk%%ru[Локализация]ru%%uk[Локалізація]uk%");
inline const QString kSystemLanguage =
    QStringLiteral("%en[System language]en%%kk[Жүйе тілі]kk%%ru[Язык системы]ru%%uk[Мова системи]uk%");
// The same name exists in administratortexts. A source file that opens both namespaces with using
// directives has to qualify it, or the name is ambiguous.
inline const QString kWebsiteAddress = QStringLiteral(
    "%en[Website address]en%%kk[Веб-сайт мекенжайы]kk%%ru[Адрес веб-сайта]ru%%uk[Адреса веб-сайту]uk%");
// The literals join without a gap: "]ru%" ends one and "%uk[" starts the next. Both percent signs
// are needed, one for each marker.
inline const QString kOperatorIdentifier =
    QStringLiteral("%en[Operator identifier]en%%kk[Оператор идентификаторы]kk%%ru[Идентификатор оператора]ru%"
                   "%uk[Ідентифікатор оператора]uk%");
inline const QString kEnterSid = QStringLiteral(
    "%en[Enter operator account SID]en%%kk[Оператор тіркелгісінің SID енгізіңіз]kk%"
    "%ru[Введите SID учётной записи оператора]ru%%uk[Введіть SID облікового запису оператора]uk%");
inline const QString kGenerate =
    QStringLiteral("%en[Generate]en%%kk[Жасау]kk%%ru[Сгенерировать]ru%%uk[Згенерувати]uk%");
// The Russian and Ukrainian parts read alike but both must stay, because each language is looked
// up by its own markers.
inline const QString kKeyFile =
    QStringLiteral("%en[Key file]en%%kk[Кілт файлы]kk%%ru[Файл ключа]ru%%uk[Файл ключа]uk%");
inline const QString kBcryptInfo =
    QStringLiteral("%en[To avoid compromise, never use third-party bcrypt services]en%"
                   "%kk[Қауіпсіздікті бұзбау үшін үшінші тараптың bcrypt қызметтерін ешқашан қолданбаңыз]kk%"
                   "%ru[Во избежание компрометации никогда не используйте сторонние сервисы bcrypt]ru%"
                   "%uk[Щоб уникнути компрометації, ніколи не використовуйте сторонні сервіси bcrypt]uk%");
inline const QString kSecureString = QStringLiteral(
    "%en[Secure string]en%%kk[Қауіпсіз жол]kk%%ru[Безопасная строка]ru%%uk[Безпечний рядок]uk%");
inline const QString kSecureInfo = QStringLiteral(
    "%en[To complicate brute-force, always use large strings of different lengths]en%"
    "%kk[Іріктеп табуды қиындату үшін әрқашан әртүрлі ұзындықтағы үлкен жолдарды қолданыңыз]kk%"
    "%ru[Чтобы усложнить перебор, всегда используйте длинные строки разной длины]ru%"
    "%uk[Щоб ускладнити перебір, завжди використовуйте довгі рядки різної довжини]uk%");
inline const QString kServerSide =
    QStringLiteral("%en[Server-side]en%%kk[Сервер бөлігі]kk%%ru[Серверная часть]ru%%uk[Серверна частина]uk%");
// For "kk" the opening marker is at 12 and the closing one at 19, so p is 13, q is 20 and the
// count is 20 - 13 - 4 = 3, taken from index 16.
inline const QString kOpen = QStringLiteral("%en[Open]en%%kk[Ашу]kk%%ru[Открыть]ru%%uk[Відкрити]uk%");
inline const QString kTableTemplate =
    QStringLiteral("%en[Table template]en%%kk[Кесте үлгісі]kk%%ru[Шаблон таблицы]ru%%uk[Шаблон таблиці]uk%");
inline const QString kLocalProfile = QStringLiteral(
    "%en[Local profile]en%%kk[Жергілікті профиль]kk%%ru[Локальный профиль]ru%%uk[Локальний профіль]uk%");
// One long string cut into adjoining literals. The blank at the end of a piece is the only gap
// between the words on either side of the cut, so it must survive any rewrapping.
inline const QString kProfileInfo = QStringLiteral(
    "%en[Profile deletion occurs locally and does not affect the account — for global deletion of personal "
    "data "
    "from the general employee list, please contact your organization's operator]en%"
    "%kk[Профильді жою жергілікті түрде орындалады және тіркелгіге әсер етпейді — жеке деректерді жалпы "
    "қызметкерлер тізімінен толық жою үшін ұйымыңыздың операторына хабарласыңыз]kk%"
    "%ru[Удаление профиля происходит локально и не затрагивает учётную запись — для глобального удаления "
    "персональных данных из общего списка сотрудников обратитесь к оператору вашей организации]ru%"
    "%uk[Видалення профілю відбувається локально і не зачіпає обліковий запис — для глобального видалення "
    "персональних даних із загального списку співробітників зверніться до оператора вашої організації]uk%");
inline const QString kRemove = QStringLiteral("%en[Remove]en%%kk[Жою]kk%%ru[Удалить]ru%%uk[Видалити]uk%");
// The "%1" stands in all four parts. Filling it with fillPlaceholders before a part is picked
// keeps the result usable in every language; filling it afterwards leaves text in one language
// only.
inline const QString kHelpLocalization = QStringLiteral(
    "%en[Help with localization: %1]en%%kk[Аударуға көмек: %1]kk%%ru[Помощь с локализацией: %1]ru%"
    "%uk[Допомога з локалізацією: %1]uk%");

} // namespace qv::handlingtexts
