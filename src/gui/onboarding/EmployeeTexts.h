/*
 * Holds what the account card says as strings that each carry English, Kazakh, Russian and
 * Ukrainian at once. A language block opens with its code as in %en[ and closes with the code
 * reversed around the bracket as in ]en%, and the blocks follow each other with nothing between
 * them. The constants therefore have to go through localization before they are shown. The short
 * ones are labels and button captions; the long ones are messages about a change just made or data
 * just copied, and some carry colour markup.
 */
#pragma once

#include <QString>

// The texts of the employee account card (localized strings).
namespace qv::employeetexts {

inline const QString kAccount =
    QStringLiteral("%en[Account]en%%kk[Есептік жазба]kk%%ru[Учётная запись]ru%%uk[Обліковий запис]uk%");
// The Russian and Ukrainian words are the same here, yet each language keeps its own block, so
// that one can change without the other.
inline const QString kStatus = QStringLiteral("%en[Status]en%%kk[Күйі]kk%%ru[Статус]ru%%uk[Статус]uk%");
inline const QString kAvailable = QStringLiteral(
    "%en[User is available]en%%kk[Пайдаланушы қолжетімді]kk%%ru[Пользователь доступен]ru%%uk[Користувач "
    "доступний]uk%");
// Pairs with kAvailable: the two describe the opposite states of one status, so a change of
// wording belongs in both.
inline const QString kUnavailable = QStringLiteral(
    "%en[User is unavailable]en%%kk[Пайдаланушы қолжетімсіз]kk%%ru[Пользователь недоступен]ru%%uk[Користувач "
    "недоступний]uk%");
inline const QString kOpenAccess = QStringLiteral(
    "%en[Open access]en%%kk[Қолжетімділікті ашу]kk%%ru[Открыть доступ]ru%%uk[Відкрити доступ]uk%");
// The onboarding texts define a kPassword too, in their own namespace. The two are separate
// strings, and a source file that opens both namespaces with using-directives has to qualify the
// name.
inline const QString kPassword =
    QStringLiteral("%en[Password]en%%kk[Құпиясөз]kk%%ru[Пароль]ru%%uk[Пароль]uk%");
inline const QString kCopy = QStringLiteral("%en[Copy]en%%kk[Көшіру]kk%%ru[Копировать]ru%%uk[Копіювати]uk%");
inline const QString kChange = QStringLiteral("%en[Change]en%%kk[Өзгерту]kk%%ru[Изменить]ru%%uk[Змінити]uk%");
// The leading asterisk and the closing colon are part of the text in all four languages, so code
// that shows it adds neither.
inline const QString kNew = QStringLiteral("%en[*new:]en%%kk[*жаңа:]kk%%ru[*новый:]ru%%uk[*новий:]uk%");
inline const QString kGenerate =
    QStringLiteral("%en[Generate]en%%kk[Жасау]kk%%ru[Сгенерировать]ru%%uk[Згенерувати]uk%");
inline const QString kSave = QStringLiteral("%en[Save]en%%kk[Сақтау]kk%%ru[Сохранить]ru%%uk[Зберегти]uk%");
inline const QString kCancel =
    QStringLiteral("%en[Cancel]en%%kk[Бас тарту]kk%%ru[Отмена]ru%%uk[Скасувати]uk%");
inline const QString kShowPassword = QStringLiteral(
    "%en[Show or hide]en%%kk[Көрсету немесе жасыру]kk%%ru[Показать или скрыть]ru%%uk[Показати або "
    "приховати]uk%");

// The colour tag opens and closes inside each language block, so the markup stays balanced
// whichever block is picked. The adjacent literals are joined with nothing between them: a piece
// that breaks between words must keep its trailing space, or the words run together.
inline const QString kMadeAvailable = QStringLiteral(
    "%en[User is <c=$00009600>available</c> — after synchronization their data will be added to the database "
    "and they will be able to use the application]en%"
    "%kk[Пайдаланушы <c=$00009600>қолжетімді</c> — синхрондаудан кейін оның деректері дерекқорға қосылады "
    "және "
    "ол қолданбаны пайдалана алады]kk%"
    "%ru[Пользователь <c=$00009600>доступен</c> — после синхронизации его данные будут добавлены в базу "
    "данных, "
    "и он сможет пользоваться приложением]ru%"
    "%uk[Користувач <c=$00009600>доступний</c> — після синхронізації його дані буде додано до бази даних, і "
    "він "
    "зможе користуватися застосунком]uk%");
// The counterpart of kMadeAvailable, with another colour. The digits run blue, green, red:
// $001E1EE6 is #E61E1E, a red, while $00009600 above is #009600, a green.
inline const QString kMadeUnavailable = QStringLiteral(
    "%en[User is <c=$001E1EE6>unavailable</c> — after synchronization their data will be removed from the "
    "database and they will not be able to use the application]en%"
    "%kk[Пайдаланушы <c=$001E1EE6>қолжетімсіз</c> — синхрондаудан кейін оның деректері дерекқордан жойылады "
    "және ол қолданбаны пайдалана алмайды]kk%"
    "%ru[Пользователь <c=$001E1EE6>недоступен</c> — после синхронизации его данные будут удалены из базы "
    "данных, и он не сможет пользоваться приложением]ru%"
    "%uk[Користувач <c=$001E1EE6>недоступний</c> — після синхронізації його дані буде видалено з бази даних, "
    "і "
    "він не зможе користуватися застосунком]uk%");
// Reminds of two steps, synchronizing and copying the new password for its user.
// kOwnPasswordChanged is the variant without the second step.
inline const QString kPasswordChanged = QStringLiteral(
    "%en[Account password has been changed — don't forget to synchronize the database to apply changes and "
    "copy the new password to provide it to the user]en%"
    "%kk[Есептік жазбаның құпиясөзі өзгертілді — өзгерістерді қолдану үшін дерекқорды синхрондауды және жаңа "
    "құпиясөзді пайдаланушыға беру үшін көшіруді ұмытпаңыз]kk%"
    "%ru[Пароль учётной записи изменён — не забудьте синхронизировать базу данных, чтобы применить "
    "изменения, "
    "и скопировать новый пароль, чтобы передать его пользователю]ru%"
    "%uk[Пароль облікового запису змінено — не забудьте синхронізувати базу даних, щоб застосувати зміни, і "
    "скопіювати новий пароль, щоб передати його користувачеві]uk%");
// For the reader's own account: there is nobody to hand the password to, so only the
// synchronization is mentioned.
inline const QString kOwnPasswordChanged = QStringLiteral(
    "%en[Account password has been changed — don't forget to synchronize the database to apply changes]en%"
    "%kk[Есептік жазбаның құпиясөзі өзгертілді — өзгерістерді қолдану үшін дерекқорды синхрондауды "
    "ұмытпаңыз]kk%"
    "%ru[Пароль учётной записи изменён — не забудьте синхронизировать базу данных, чтобы применить "
    "изменения]ru%"
    "%uk[Пароль облікового запису змінено — не забудьте синхронізувати базу даних, щоб застосувати "
    "зміни]uk%");
inline const QString kCopied = QStringLiteral(
    "%en[User's authorization data (PIN and password) has been copied to clipboard]en%"
    "%kk[Пайдаланушының авторизация деректері (PIN және құпиясөз) алмасу буферіне көшірілді]kk%"
    "%ru[Данные авторизации пользователя (PIN и пароль) скопированы в буфер обмена]ru%"
    "%uk[Дані авторизації користувача (PIN і пароль) скопійовано до буфера обміну]uk%");
// Says the same as kCopied but addresses the reader as the owner of the data. Both name the PIN
// and the password, so they hold only while both of these are copied.
inline const QString kOwnCopied =
    QStringLiteral("%en[Your authorization data (PIN and password) has been copied to clipboard]en%"
                   "%kk[Сіздің авторизация деректеріңіз (PIN және құпиясөз) алмасу буферіне көшірілді]kk%"
                   "%ru[Ваши данные авторизации (PIN и пароль) скопированы в буфер обмена]ru%"
                   "%uk[Ваші дані авторизації (PIN і пароль) скопійовано до буфера обміну]uk%");

} // namespace qv::employeetexts
