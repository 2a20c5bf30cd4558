/*
 * Holds texts in four languages, each packed into one string as %xx[text]xx% sections that
 * localizeText resolves.
 */
#pragma once

#include <QString>

// Localized texts shared by several parts of the program.
namespace qv::texts {

inline QString base()
{
    return QStringLiteral("%en[Base]en%%kk[База]kk%%ru[База]ru%%uk[База]uk%");
}

inline QString localVersion()
{
    return QStringLiteral("%en[Local version]en%%kk[Жергілікті нұсқа]kk%%ru[Локальная версия]ru%%uk[Локальна версія]uk%");
}

inline QString dateModified()
{
    return QStringLiteral("%en[Date modified]en%%kk[Өзгертілген күні]kk%%ru[Дата изменения]ru%%uk[Дата зміни]uk%");
}

inline QString numberOfRecords()
{
    return QStringLiteral("%en[Number of records]en%%kk[Жазбалар саны]kk%%ru[Количество записей]ru%%uk[Кількість записів]uk%");
}

// Once localized, this ends the folder name built in LockCodeChange.cpp, so no language's text may
// contain a slash.
inline QString oldLockCode()
{
    return QStringLiteral("%en[old lock code]en%%kk[ескі бұғаттау коды]kk%%ru[старый код блокировки]ru%%uk[старий код блокування]uk%");
}

// One arg() call fills all four sections, since it replaces every occurrence of %1.
inline QString onlyFor()
{
    return QStringLiteral("%en[Only for %1]en%%kk[Тек %1 үшін]kk%%ru[Только для %1]ru%%uk[Тільки для %1]uk%");
}

} // namespace qv::texts
