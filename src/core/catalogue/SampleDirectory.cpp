/*
 * Invents a directory of people from a seed and a language and writes it to the database.
 * samplePeople draws the persons and returns them as a plain list; writeSampleDirectory then
 * stores that list, the organisation and the counts in one transaction and copies the snapshot
 * afterwards. The first person of the list is the operator, and both steps rely on that. Numbers
 * come from TDraw in a fixed sequence, so adding, removing or moving a draw changes everything
 * drawn after it.
 */
#include "catalogue/SampleDirectory.h"

#include "BuildSettings.h"
#include "catalogue/SampleNames.h"
#include "database/PersonIdentity.h"
#include "database/Statements.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "platform/AccountIdentity.h"
#include "platform/Clock.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"
#include "security/KeyStore.h"
#include "security/PasswordPreHash.h"
#include "security/Sealing.h"
#include "security/SplitMix64.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimeZone>

namespace qv {

namespace {

// People share this many passwords. Hashing is done once per distinct password, so a large sample
// needs at most 32 hashes, or 33 with a known account.
constexpr int kPasswordPool = 32;
// The BCrypt cost is an exponent: 4 means 2^4 = 16 rounds of key setup per hash.
constexpr int kSampleCost = 4;
const QString kEmailDomain = QStringLiteral("example.org");

// Draws of the sample: SplitMix64 gives the same numbers on every platform.
class TDraw {
public:
    explicit TDraw(quint64 aSeed) : FRandom(aSeed) {}
    // A bound of zero or less gives 0 without taking a number from the generator.
    int below(int aBound) { return aBound <= 0 ? 0 : int(FRandom.next() % quint64(aBound)); }
    // True once in aOneIn draws on average, so chance(5) holds for about a fifth of the people.
    bool chance(int aOneIn) { return below(aOneIn) == 0; }
    // The list must not be empty: below(0) gives 0, and at(0) needs an element there.
    const QString& pick(const QStringList& aList) { return aList.at(below(int(aList.size()))); }
    // "#" becomes a digit.
    QString fill(const QString& aPattern)
    {
        QString text = aPattern;
        for (QChar& c : text)
            if (c == u'#')
                c = QChar(u'0' + below(10));
        return text;
    }
    QString text(int aLength, const char* aAlphabet)
    {
        const QString alphabet = QString::fromLatin1(aAlphabet);
        QString text;
        for (int i = 0; i < aLength; ++i)
            text += alphabet.at(below(int(alphabet.size())));
        return text;
    }

private:
    SplitMix64 FRandom;
};

// Reads the language code as a number in base 131: "en" gives 101 * 131 + 110 = 13341. A long code
// wraps around, which is well defined for an unsigned type.
quint64 languageSeed(const QString& aLanguage)
{
    quint64 seed = 0;
    for (const QChar c : aLanguage)
        seed = seed * 131 + c.unicode();
    return seed;
}

// Upper case, lower case, digits and a sign, as the strength rule wants.
QString samplePassword(TDraw& aDraw)
{
    // Twelve characters in all. The alphabets leave out I, O, l, o, 0 and 1, which are easily
    // mistaken for one another when typed from a screen.
    return aDraw.text(3, "ABCDEFGHJKLMNPQRSTUVWXYZ") + aDraw.text(1, "-#$%!")
           + aDraw.text(4, "abcdefghijkmnpqrstuvwxyz") + aDraw.text(4, "23456789");
}

QString isoText(const QDate& aDate)
{
    return aDate.toString(QStringLiteral("yyyy-MM-dd"));
}

// The same month and day in the year of aDate (29 February moves to a leap year).
QDate sameDayIn(const QDate& aDay, int aYear)
{
    int year = aYear;
    // For 29 February and 2023 this steps back over 2022 and 2021 to 2020. aDay must be a valid
    // date, or no year would end the loop.
    while (!QDate::isValid(year, aDay.month(), aDay.day()))
        --year;
    return QDate(year, aDay.month(), aDay.day());
}

QDate today(const TSampleOptions& aOptions)
{
    if (aOptions.Today.isValid())
        return aOptions.Today;
    // The clock already gives local seconds, so reading them as UTC yields the local date without
    // a second shift.
    return QDateTime::fromSecsSinceEpoch(clock().nowLocalSeconds(), QTimeZone::utc()).date();
}

TDbValue orNull(const QString& aText)
{
    // Tests for a null string, not an empty one: a field that samplePeople() left unset is stored
    // as NULL, while an empty text stays a text.
    return aText.isNull() ? TDbValue() : TDbValue(aText);
}

} // namespace

QString sampleWebsite(const QString& aLanguage)
{
    return QStringLiteral("https://") + aLanguage + QLatin1Char('.')
           + QString::fromLatin1(build::kDemoDomain);
}

QList<TSamplePerson> samplePeople(const TSampleOptions& aOptions)
{
    const TSampleNames* names = sampleNames(aOptions.Language);
    if (!names || aOptions.People < 1 || aOptions.People > kSampleMaxPeople)
        return {};
    const QDate day = today(aOptions);
    // Mixing in the language gives each one its own sequence for the same seed.
    TDraw draw(aOptions.Seed ^ languageSeed(aOptions.Language));

    QStringList passwords;
    for (int i = 0; i < kPasswordPool; ++i)
        passwords.append(samplePassword(draw));

    const int count = aOptions.People;
    // A few birthdays today and on each day of the coming week, a few
    // blocked accounts, spread out: the birthday notice always has someone
    // to show, and so do the next days.
    const int celebrating = std::max(1, count / 100);
    // Fewer than five people have nobody blocked; 250 people have 250 / 50 = 5.
    const int blocked = count >= 5 ? std::max(1, count / 50) : 0;
    const int birthdayStep = std::max(1, count / celebrating);
    QHash<int, int> birthdayOffset; // person index → days from today
    for (int group = 0; group < celebrating; ++group)
        for (int offset = 0; offset < kSampleBirthdayDays; ++offset) {
            // The 1 keeps the operator at index 0 out. With 250 people there are two groups 125
            // apart, starting at 1 and 126. The test below keeps a group from running into the
            // next one and past the end of the list.
            const int index = group * birthdayStep + 1 + offset;
            if (offset < birthdayStep && index < count && !birthdayOffset.contains(index))
                birthdayOffset.insert(index, offset);
        }

    QList<TSamplePerson> people;
    people.reserve(count);
    // Names and dates joined with U+0001. The snapshot is matched by the same four values, so two
    // equal people could not be told apart there.
    QSet<QString> identities;
    QHash<QString, int> mailboxes;
    for (int i = 0; i < count; ++i) {
        TSamplePerson person;
        person.Pin = i + 1;
        const bool female = draw.chance(2);
        person.First = draw.pick(female ? names->FemaleFirst : names->MaleFirst);
        if (!names->FathersNames.isEmpty()) {
            // One index serves both patronymic lists, so each must be at least as long as
            // FathersNames.
            const int father = draw.below(int(names->FathersNames.size()));
            person.Middle = (female ? names->DaughterPatronymics : names->SonPatronymics).at(father);
        }
        // Last names are drawn in the male form for everyone and changed afterwards for women.
        const QString last = draw.pick(names->MaleLast);
        person.Last = female ? femaleLastName(last) : last;
        person.Position = draw.pick(names->Positions);
        person.Division = draw.pick(names->Divisions);
        person.Location = draw.pick(names->Locations);
        person.WorkPhone = draw.fill(draw.pick(names->WorkPhones));
        if (draw.chance(5))
            person.WorkPhone2 = draw.fill(draw.pick(names->WorkPhones));
        if (draw.chance(8))
            person.Fax = draw.fill(draw.pick(names->WorkPhones));
        if (!draw.chance(10))
            person.Mobile = draw.fill(draw.pick(names->MobilePhones));
        if (draw.chance(10))
            person.Mobile2 = draw.fill(draw.pick(names->MobilePhones));
        if (draw.chance(15))
            person.Status = draw.pick(names->Statuses);

        // Goes back 21 to 63 years and up to 364 days more.
        QDate born = day.addYears(-(21 + draw.below(43))).addDays(-draw.below(365));
        // A planned birthday replaces month and day but keeps the drawn year. The draws above have
        // been made by then, so the sequence goes on as for anyone else.
        if (const auto offset = birthdayOffset.constFind(i); offset != birthdayOffset.cend())
            born = sameDayIn(day.addDays(*offset), born.year());
        // Nobody is hired before turning 20 or before 9 January 1995.
        const QDate earliest = std::max(born.addYears(20), QDate(1995, 1, 9));
        // The span ends 30 days before today and is at least 1, so that someone whose earliest day
        // is later than that is hired on exactly that day.
        const qint64 span = std::max<qint64>(1, earliest.daysTo(day.addDays(-30)));
        QDate hired = earliest.addDays(draw.below(int(std::min<qint64>(span, 1 << 30))));
        person.Born = isoText(born);
        // The identity (names and both dates) must be unique.
        while (identities.contains(person.First + u'\1' + person.Last + u'\1' + isoText(hired) + u'\1'
                                   + person.Born))
            hired = hired.addDays(1);
        person.Hired = isoText(hired);
        identities.insert(person.First + u'\1' + person.Last + u'\1' + person.Hired + u'\1' + person.Born);

        const QString mailbox =
            latinLetters(person.First).left(1) + QLatin1Char('.') + latinLetters(person.Last);
        // Counts the people with the same initial and last name: the first gets the plain mailbox,
        // the second the same with 2 appended, the third with 3.
        const int seen = mailboxes.value(mailbox);
        mailboxes.insert(mailbox, seen + 1);
        person.Email =
            mailbox + (seen ? QString::number(seen + 1) : QString()) + QLatin1Char('@') + kEmailDomain;

        person.Password = passwords.at(draw.below(kPasswordPool));
        person.Kind = i == 0 ? 2 : 1;
        people.append(person);
    }
    const qint64 account = aOptions.AccountPin;
    // A PIN outside the list or an empty password means there is no known account, and both are
    // then ignored.
    const bool hasAccount = account >= 1 && account <= count && !aOptions.AccountPassword.isEmpty();
    for (int j = 0; j < blocked; ++j) {
        // Counts back from the end in steps of 50: 120 people have indexes 119 and 69 blocked. The
        // lowest index this can reach is 4, so the operator is never blocked, not even when the
        // account's neighbour is taken.
        const int index = count - 1 - j * 50;
        // The known account signs in; its neighbour is blocked instead.
        people[hasAccount && index == account - 1 ? index - 1 : index].Kind = 0;
    }
    if (hasAccount)
        people[account - 1].Password = aOptions.AccountPassword;
    return people;
}

TDbStatus writeSampleDirectory(TmDatamodule& aModule, const QList<TSamplePerson>& aPeople,
                               const TSampleOptions& aOptions, const QString& aWebsite)
{
    const TSampleNames* names = sampleNames(aOptions.Language);
    if (!names || aPeople.isEmpty())
        return TDbStatus::failure(1, QStringLiteral("no sample people"));
    TDbConnection& db = aModule.connection();
    const qint64 now = clock().nowLocalSeconds();
    // The masked password column depends on this key, so the same people written with another
    // website get other values there.
    const QString siteKey = md5Hex(aWebsite);

    // One hash per distinct password, with salts from the sample's own draws
    // so that the same options write the same file contents.
    TDraw draw(aOptions.Seed ^ 0x5A17ull);
    // Salts are drawn as new passwords turn up, so the order of the people matters. A BCrypt salt
    // has 22 characters for 128 bits: 21 carry six bits each, the last just two, and the fixed "."
    // stands for zero.
    QHash<QString, QString> hashes;
    for (const TSamplePerson& person : aPeople)
        if (!hashes.contains(person.Password))
            hashes.insert(
                person.Password,
                TBCrypt::HashWithSalt(
                    passwordPreHash(person.Password), kSampleCost,
                    draw.text(21, "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                        + QStringLiteral(".")));

    {
        // The inserts and the counts all run before the commit, and a failure returns ahead of it.
        // The block ends the transaction object's life before the snapshot is copied.
        TDbTransaction transaction(db);
        if (!transaction.status())
            return transaction.status();
        auto insert = db.prepare(QString::fromLatin1(sql::kInsertPerson));
        if (!insert)
            return insert.Status;
        for (const TSamplePerson& person : aPeople) {
            // Records are 30 to 729 days old. A change follows less than 29 days after creation,
            // so it always lies in the past.
            const qint64 created = now - 86400 * (30 + draw.below(700));
            const qint64 changed = created + 86400 * draw.below(29) + draw.below(86400);
            const TDbParams row{{QStringLiteral("fn"), person.First},
                                {QStringLiteral("mn"), orNull(person.Middle)},
                                {QStringLiteral("ln"), person.Last},
                                {QStringLiteral("pn"), person.Position},
                                {QStringLiteral("fw"), orNull(person.WorkPhone)},
                                {QStringLiteral("sw"), orNull(person.WorkPhone2)},
                                {QStringLiteral("fx"), orNull(person.Fax)},
                                {QStringLiteral("fm"), orNull(person.Mobile)},
                                {QStringLiteral("sm"), orNull(person.Mobile2)},
                                {QStringLiteral("em"), orNull(person.Email)},
                                {QStringLiteral("sn"), person.Division},
                                {QStringLiteral("lc"), person.Location},
                                {QStringLiteral("hd"), person.Hired},
                                {QStringLiteral("bd"), person.Born},
                                {QStringLiteral("ss"), orNull(person.Status)},
                                {QStringLiteral("pc"), person.Pin},
                                {QStringLiteral("pw"), mask(person.Password, siteKey)},
                                {QStringLiteral("ph"), hashes.value(person.Password)},
                                {QStringLiteral("pa"), created},
                                {QStringLiteral("ty"), person.Kind},
                                {QStringLiteral("tc"), created},
                                {QStringLiteral("tu"), changed}};
            // The statement is prepared once and gets new values for each person.
            if (TDbStatus status = insert.Value.bind(row); !status)
                return status;
            if (TDbStatus status = insert.Value.run(); !status)
                return status;
        }
        // The organisation row stores the hash of the first person's identity, the one
        // samplePeople() gave kind 2. A list in another order would name someone else here.
        const TSamplePerson& operatorPerson = aPeople.first();
        const TPersonIdentity identity{operatorPerson.First, operatorPerson.Last, operatorPerson.Hired,
                                       operatorPerson.Born};
        if (TDbStatus status = db.exec(QString::fromLatin1(sql::kInsertOrganisation),
                                       {{QStringLiteral("na"), names->Organisation},
                                        {QStringLiteral("ad"), names->Address},
                                        {QStringLiteral("ou"), personIdentityHash(identity)}});
            !status)
            return status;
        // The people are counted from the list just inserted, and the time is the same one the
        // records' ages were reckoned from.
        if (TDbStatus status = db.exec(QString::fromLatin1(sql::kUpdateStateCounts),
                                       {{QStringLiteral("a3"), 1},
                                        {QStringLiteral("a4"), 1},
                                        {QStringLiteral("a5"), qint64(aPeople.size())},
                                        {QStringLiteral("a9"), now}});
            !status)
            return status;
        if (TDbStatus status = transaction.commit(); !status)
            return status;
    }
    // As a publication leaves it: the snapshot equals the records.
    return db.execBatch(sql::snapshotBatch());
}

bool isSampleLanguage(const QString& aLanguage)
{
    return sampleNames(aLanguage) != nullptr;
}

// The code depends on the seed alone, so it can be worked out again without the people. The
// constant keeps its sequence apart from the one that draws them.
QString sampleOperatorCode(quint64 aSeed)
{
    TDraw draw(aSeed ^ 0xC0DEull);
    return draw.text(32, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
}

} // namespace qv
