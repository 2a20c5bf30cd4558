#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// Word pools of the sample directory in one language: invented combinations
// of common given names and family names, never a real person's record.
struct TSampleNames {
    QString Language;           // en, kk, ru, uk
    QStringList MaleFirst;
    QStringList FemaleFirst;
    // Per entry of FathersNames: the son's and the daughter's patronymic;
    // empty for a language without patronymics.
    QStringList FathersNames;
    QStringList SonPatronymics;
    QStringList DaughterPatronymics;
    QStringList MaleLast;       // the female form is derived (femaleLastName)
    QStringList Positions;
    QStringList Divisions;
    QStringList Locations;
    QStringList Statuses;
    QString Organisation;
    QString Address;
    // Telephone forms: "#" is a random digit.
    QStringList WorkPhones;
    QStringList MobilePhones;
};

// The pools of a language (en, kk, ru, uk); null for any other code.
const TSampleNames* sampleNames(const QString& aLanguage);

// The family name of a woman: Иванов → Иванова, Покровский → Покровская,
// Яворський → Яворська; names without gender forms stay as they are.
QString femaleLastName(const QString& aMaleLast);

// Latin letters for the local part of an e-mail address.
QString latinLetters(const QString& aText);

} // namespace qv
