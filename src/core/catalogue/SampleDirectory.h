#pragma once

#include "database/Datamodule.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qv {

// What a sample directory holds: a number of invented people in one
// language, drawn from a fixed seed so that the same options give the same
// people every time. Dates follow aToday: a few people have their birthday
// today and a few on each of the six days after it.
struct TSampleOptions {
    int People = 300;
    QString Language = QStringLiteral("en"); // en, kk, ru, uk
    quint64 Seed = 20240229;
    QDate Today; // the clock's date when invalid
    // An account whose password is known beforehand (the demonstration
    // account): the person with this PIN signs in with AccountPassword and
    // is never blocked. 0 for none.
    qint64 AccountPin = 0;
    QString AccountPassword;
};

// One invented employee record; NULL columns are null texts.
struct TSamplePerson {
    QString First, Middle, Last;
    QString Position, WorkPhone, WorkPhone2, Fax, Mobile, Mobile2, Email, Division, Location;
    QString Hired, Born; // yyyy-mm-dd
    QString Status;
    qint64 Pin = 0;
    int Kind = 1;     // 0 blocked, 1 employee, 2 the operator
    QString Password; // the sign-in password in clear

    bool operator==(const TSamplePerson&) const = default;
};

// The people of a sample directory, PINs 1 … People. PIN 1 is the
// operator (kind 2); about one in fifty is blocked (at least one from five
// people on); Kazakh, Russian and Ukrainian names carry a patronymic,
// English ones none. Empty for an unknown language or a count below 1.
QList<TSamplePerson> samplePeople(const TSampleOptions& aOptions);

// The website address of the sample: the demo domain under the language,
// "https://ru.demo.quorvista.test".
QString sampleWebsite(const QString& aLanguage);

// Writes the people into a freshly created, open directory database as a
// publication leaves it: records, organisation (with the operator's identity
// hash), snapshot table x equal to u, counters a3 = a4 = 1 and a5 = the
// number of records. Passwords are stored masked and hashed as the import
// stores them (bcrypt cost 4, so large samples stay quick to build).
TDbStatus writeSampleDirectory(TmDatamodule& aModule, const QList<TSamplePerson>& aPeople,
                               const TSampleOptions& aOptions, const QString& aWebsite);

// The largest sample.
inline constexpr int kSampleMaxPeople = 1000000;

// Birthdays are placed on today and the days after it, a week in all.
inline constexpr int kSampleBirthdayDays = 7;

// True for the languages a sample can be drawn in (en, kk, ru, uk).
bool isSampleLanguage(const QString& aLanguage);

// The operator code of an operator's sample profile, from the sample's seed.
QString sampleOperatorCode(quint64 aSeed);

} // namespace qv
