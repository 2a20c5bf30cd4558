/*
 * Holds the shell's fixed texts as inline constants, which the including sources share. A
 * translated text carries its four languages in one string, each part between %xx[ and ]xx% with
 * its language code, so the wanted part has to be picked out before the text is shown.
 */
#pragma once

#include <QString>

namespace qv::shelltexts {

// The window caption of maintenance mode.
inline const QString kMaintenanceCaption = QStringLiteral(
    "%en[Application is running in maintenance mode]en%"
    "%kk[Қолданба қызмет көрсету режимінде жұмыс істейді]kk%"
    "%ru[Приложение работает в режиме обслуживания]ru%"
    "%uk[Додаток працює в режимі обслуговування]uk%");

// The close button's name.
inline const QString kClose = QStringLiteral("%en[Close]en%%kk[Жабу]kk%%ru[Закрыть]ru%%uk[Закрити]uk%");

// The banner's titles.
inline const QString kTitleError = QStringLiteral("%en[Error]en%%kk[Қате]kk%%ru[Ошибка]ru%%uk[Помилка]uk%");
inline const QString kTitleAttention =
    QStringLiteral("%en[Attention]en%%kk[Назар аударыңыз]kk%%ru[Внимание]ru%%uk[Увага]uk%");
// Russian and Ukrainian share this word, yet each keeps its own marked part, as in the other
// texts.
inline const QString kTitleDone = QStringLiteral("%en[Done]en%%kk[Дайын]kk%%ru[Готово]ru%%uk[Готово]uk%");
inline const QString kTitleBase = QStringLiteral("%en[Base]en%%kk[База]kk%%ru[База]ru%%uk[База]uk%");
inline const QString kTitleEmployee =
    QStringLiteral("%en[Employee]en%%kk[Қызметкер]kk%%ru[Сотрудник]ru%%uk[Співробітник]uk%");
inline const QString kTitleToday = QStringLiteral("%en[Today]en%%kk[Бүгін]kk%%ru[Сегодня]ru%%uk[Сьогодні]uk%");
// The name is not translated, so it carries no language marks.
inline const QString kTitleProduct = QStringLiteral("Quorvista");

} // namespace qv::shelltexts
