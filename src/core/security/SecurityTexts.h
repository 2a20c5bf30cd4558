/*
 * Password rule messages for display, each a single string that carries its English, Kazakh,
 * Russian and Ukrainian wording between markers of the form %en[ ... ]en%. An opening and closing
 * tag must stay paired when a text is edited. As inline constants they are one object each for the
 * whole program, however many sources include them.
 */
#pragma once

#include <QString>

// Shown texts of the security area, as localized strings.
namespace qv::texts {

// One arg() call with the minimum fills %1 in all four languages, since QString::arg replaces each
// occurrence of the lowest-numbered marker and leaves %en[ alone.
inline const QString passwordMinimumLength = QStringLiteral(
    "%en[Minimum number of characters in password: %1]en%"
    "%kk[Құпиясөздегі таңбалардың ең аз саны: %1]kk%"
    "%ru[Минимальное количество символов в пароле: %1]ru%"
    "%uk[Мінімальна кількість символів у паролі: %1]uk%");

inline const QString passwordNeedsLowercase = QStringLiteral(
    "%en[Must contain at least one lowercase letter]en%"
    "%kk[Кемінде бір кіші әріп болуы керек]kk%"
    "%ru[Должен содержать хотя бы одну строчную букву]ru%"
    "%uk[Має містити щонайменше одну малу літеру]uk%");

inline const QString passwordNeedsUppercase = QStringLiteral(
    "%en[Must contain at least one uppercase letter]en%"
    "%kk[Кемінде бір бас әріп болуы керек]kk%"
    "%ru[Должен содержать хотя бы одну заглавную букву]ru%"
    "%uk[Має містити щонайменше одну велику літеру]uk%");

inline const QString passwordNeedsDigit = QStringLiteral(
    "%en[Must contain at least one digit]en%"
    "%kk[Кемінде бір цифр болуы керек]kk%"
    "%ru[Должен содержать хотя бы одну цифру]ru%"
    "%uk[Має містити щонайменше одну цифру]uk%");

inline const QString passwordNeedsSpecial = QStringLiteral(
    "%en[Must contain at least one special character]en%"
    "%kk[Кемінде бір арнайы таңба болуы керек]kk%"
    "%ru[Должен содержать хотя бы один специальный символ]ru%"
    "%uk[Має містити щонайменше один спеціальний символ]uk%");

} // namespace qv::texts
