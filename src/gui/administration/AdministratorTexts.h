/*
 * Supplies the wording for TfAdministrator, with English, Kazakh, Russian and Ukrainian parts in
 * each string, one of which localizeText picks. The two arrays run in parallel: entry i of both
 * belongs to the step whose action stepChecked runs for index i. Reordering one array therefore
 * means reordering the other and that switch as well. The count of five is also written out in the
 * loops that build and label the steps.
 */
#pragma once

#include <QString>

// The administrator setup's texts, each a localized string.
namespace qv::administratortexts {

// Heads the address on the first stage and also serves as the accessible name of the address
// label.
inline const QString kWebsiteAddress = QStringLiteral(
    "%en[Website address]en%%kk[Веб-сайт мекенжайы]kk%%ru[Адрес веб-сайта]ru%%uk[Адреса веб-сайту]uk%");
// Used twice: above the first identifier field, and above the one where the same identifier is
// typed again for the check.
inline const QString kOperatorIdentifier =
    QStringLiteral("%en[Operator identifier]en%%kk[Оператор идентификаторы]kk%%ru[Идентификатор оператора]ru%"
                   "%uk[Ідентифікатор оператора]uk%");
// Label of the button that leaves the first stage; it is enabled only while the identifier is
// valid.
inline const QString kContinue =
    QStringLiteral("%en[Continue]en%%kk[Жалғастыру]kk%%ru[Продолжить]ru%%uk[Продовжити]uk%");
// In the English part the opening marker is at 0 and the closing one at 9, so localizeText returns
// the 5 characters from index 4.
inline const QString kCheck =
    QStringLiteral("%en[Check]en%%kk[Тексеру]kk%%ru[Проверить]ru%%uk[Перевірити]uk%");
// Label of the last stage's button, which closes the window.
inline const QString kComplete =
    QStringLiteral("%en[Complete]en%%kk[Аяқтау]kk%%ru[Завершить]ru%%uk[Завершити]uk%");

// The five steps: header and text.
inline const QString kStepHeaders[5] = {
    QStringLiteral("%en[Save operator key]en%%kk[Оператор кілтін сақтаңыз]kk%%ru[Сохраните ключ оператора]ru%"
                   "%uk[Збережіть ключ оператора]uk%"),
    QStringLiteral("%en[Create a backup of the \"quorvista\" directory]en%"
                   "%kk[\"quorvista\" каталогының сақтық көшірмесін жасаңыз]kk%"
                   "%ru[Создайте резервную копию каталога \"quorvista\"]ru%"
                   "%uk[Створіть резервну копію каталогу \"quorvista\"]uk%"),
    QStringLiteral("%en[Upload the \"quorvista\" directory to the website root]en%"
                   "%kk[\"quorvista\" каталогын веб-сайттың түбіріне жүктеңіз]kk%"
                   "%ru[Загрузите каталог \"quorvista\" в корень веб-сайта]ru%"
                   "%uk[Завантажте каталог \"quorvista\" до кореня веб-сайту]uk%"),
    QStringLiteral("%en[Set access rights to the \"quorvista\" directory]en%"
                   "%kk[\"quorvista\" каталогына қол жеткізу құқықтарын орнатыңыз]kk%"
                   "%ru[Настройте права доступа к каталогу \"quorvista\"]ru%"
                   "%uk[Налаштуйте права доступу до каталогу \"quorvista\"]uk%"),
    QStringLiteral("%en[Prevent the \"quorvista\" directory from being indexed]en%"
                   "%kk[\"quorvista\" каталогын индекстеуге тыйым салыңыз]kk%"
                   "%ru[Запретите индексацию каталога \"quorvista\"]ru%"
                   "%uk[Забороніть індексацію каталогу \"quorvista\"]uk%"),
};
// Entry 2 alone holds a "%1", once in each language. TfAdministrator::localize fills it with the
// website address after picking the part, so a translation that lost its "%1" would show no
// address.
inline const QString kStepTexts[5] = {
    QStringLiteral("%en[In corporate password manager]en%%kk[Корпоративтік құпиясөз менеджерінде]kk%"
                   "%ru[В корпоративном менеджере паролей]ru%%uk[У корпоративному менеджері паролів]uk%"),
    QStringLiteral("%en[In any secure location inaccessible to unauthorized persons]en%"
                   "%kk[Бөгде адамдар қол жеткізе алмайтын кез келген қауіпсіз жерде]kk%"
                   "%ru[В любом надёжном месте, недоступном посторонним]ru%"
                   "%uk[У будь-якому надійному місці, недоступному стороннім]uk%"),
    QStringLiteral("%en[To get this URL: %1/quorvista]en%%kk[Мына URL алу үшін: %1/quorvista]kk%"
                   "%ru[Чтобы получить этот URL: %1/quorvista]ru%%uk[Щоб отримати цей URL: %1/quorvista]uk%"),
    QStringLiteral("%en[In accordance with the organization's information security rules]en%"
                   "%kk[Ұйымның ақпараттық қауіпсіздік ережелеріне сәйкес]kk%"
                   "%ru[В соответствии с правилами информационной безопасности организации]ru%"
                   "%uk[Відповідно до правил інформаційної безпеки організації]uk%"),
    QStringLiteral("%en[To protect content from publication on the global network]en%"
                   "%kk[Мазмұнды ғаламдық желіде жариялаудан қорғау үшін]kk%"
                   "%ru[Чтобы защитить содержимое от публикации в глобальной сети]ru%"
                   "%uk[Щоб захистити вміст від публікації в глобальній мережі]uk%"),
};

} // namespace qv::administratortexts
