/*
 * Writes the operator, the organisation and the operator's identity hash into the directory
 * database. updateBase() opens the database, draws a random password, runs storeAccount() and
 * closes the connection whether or not that succeeded. A first onboarding inserts the operator as
 * number 1; a later one rebuilds the snapshot before other changes and, when an organisation is
 * already stored, hands over to placeOperator(). The first failed statement ends the work, and its
 * message reaches the caller.
 */
#include "exchange/OperatorAccount.h"

#include "database/DirectoryRevision.h"
#include "database/PersonIdentity.h"
#include "database/Statements.h"
#include "exchange/ExchangeTexts.h"
#include "platform/Clock.h"
#include "security/BCrypt.h"
#include "security/Generators.h"
#include "security/Hashes.h"
#include "security/PasswordPreHash.h"
#include "security/Sealing.h"

namespace qv {

namespace {

// The bcrypt cost is an exponent: 12 means 2^12 = 4096 rounds of key setup, and 13 would double
// the time of each hash.
constexpr int kHashCost = 12;


// The parameters of the operator's own row with number aPin.
TDbParams operatorRow(const TOperatorProfile& aProfile, const QString& aLocation, qint64 aPin,
                      const QString& aPassword, const QString& aWebsiteAddress, qint64 aNow)
{
    // The password goes in twice. pw is masked with a key derived from the website address and can
    // be turned back into clear text; ph is a bcrypt hash of the pre-hash, against which a
    // password can only be checked.
    return {{QStringLiteral("fn"), aProfile.FirstName},
            {QStringLiteral("ln"), aProfile.LastName},
            {QStringLiteral("pn"), aProfile.Position},
            {QStringLiteral("lc"), aLocation},
            {QStringLiteral("hd"), aProfile.HireDate},
            {QStringLiteral("bd"), aProfile.BirthDate},
            {QStringLiteral("pc"), aPin},
            {QStringLiteral("pw"), mask(aPassword, md5Hex(aWebsiteAddress))},
            {QStringLiteral("ph"), TBCrypt::GenerateHash(passwordPreHash(aPassword), kHashCost)},
            {QStringLiteral("pa"), aNow},
            {QStringLiteral("ty"), 2},
            {QStringLiteral("tc"), aNow},
            {QStringLiteral("tu"), aNow}};
}

// The lookup uses the same four fields that storeAccount() gives to personIdentityHash(). Position
// is not among them, so a person whose position has changed is still found.
TDbParams personKey(const TOperatorProfile& aProfile)
{
    return {{QStringLiteral("fn"), aProfile.FirstName},
            {QStringLiteral("ln"), aProfile.LastName},
            {QStringLiteral("hd"), aProfile.HireDate},
            {QStringLiteral("bd"), aProfile.BirthDate}};
}

// A later onboarding: the operator takes over an existing record with the
// same identity, or gets the smallest free number.
TDbStatus placeOperator(TmDatamodule& aModule, const TOperatorProfile& aProfile, const QString& aLocation,
                        const QString& aPassword, const QString& aWebsiteAddress, qint64 aNow)
{
    TDbConnection& db = aModule.connection();
    if (TDbStatus demoted = db.exec(QString::fromLatin1(sql::kDemoteOperator)); !demoted)
        return demoted;
    auto found = db.query(QString::fromLatin1(sql::kSelectPerson), personKey(aProfile));
    if (!found)
        return found.Status;
    if (!found.Value.isEmpty()) {
        // tu moves to aNow only when the position differs. With "Clerk" stored and "Clerk" given,
        // the old tu is written back; with "Manager" given, it becomes aNow.
        const bool changed = found.Value.text(0, u"pn") != aProfile.Position;
        const TDbParams mark{{QStringLiteral("pn"), aProfile.Position},
                             {QStringLiteral("tu"), changed ? TDbValue(aNow) : found.Value.value(0, u"tu")},
                             {QStringLiteral("pc"), found.Value.value(0, u"pc")}};
        if (TDbStatus marked = db.exec(QString::fromLatin1(sql::kMarkOperator), mark); !marked)
            return marked;
        return noteLaterOnboarding(aModule, true);
    }
    auto pin = aModule.freePin();
    if (!pin)
        return pin.Status;
    if (TDbStatus inserted = db.exec(QString::fromLatin1(sql::kInsertOperator),
                                     operatorRow(aProfile, aLocation, pin.Value, aPassword, aWebsiteAddress, aNow));
        !inserted)
        return inserted;
    return noteLaterOnboarding(aModule, false);
}

TDbStatus storeAccount(TLocalDirectory& aLocal, const TOperatorProfile& aProfile, bool aFirst,
                       const QString& aPassword)
{
    TmDatamodule& module = aLocal.module();
    TDbConnection& db = module.connection();
    const qint64 now = clock().nowLocalSeconds();
    const QString website = aLocal.websiteAddress();
    const QString identity =
        personIdentityHash({aProfile.FirstName, aProfile.LastName, aProfile.HireDate, aProfile.BirthDate});
    auto organisation = module.selectAll('c');
    if (!organisation)
        return organisation.Status;
    const bool hasOrganisation = !organisation.Value.isEmpty();
    // A stored organisation decides the location; the address from the profile counts only when
    // there is none.
    const QString location = hasOrganisation ? organisation.Value.text(0, u"ad") : aProfile.CompanyAddress;

    if (aFirst) {
        TDbStatus status = db.exec(QString::fromLatin1(sql::kInsertOperator),
                                   operatorRow(aProfile, location, 1, aPassword, website, now));
        if (status)
            status = db.exec(QString::fromLatin1(sql::kCreateX));
        if (status)
            status = noteFirstOnboarding(module);
        if (!status)
            return status;
    } else if (TDbStatus rebuilt = rebuildSnapshot(module); !rebuilt) {
        return rebuilt;
    }

    if (!hasOrganisation)
        return db.exec(QString::fromLatin1(sql::kInsertOrganisation), {{QStringLiteral("na"), aProfile.CompanyName},
                                                                        {QStringLiteral("ad"), aProfile.CompanyAddress},
                                                                        {QStringLiteral("ou"), identity}});
    // A first onboarding ends here because its operator row was inserted above. The same return
    // carries the error when the update failed.
    if (TDbStatus updated = db.exec(QString::fromLatin1(sql::kUpdateOperatorHash), {{QStringLiteral("ou"), identity}});
        !updated || aFirst)
        return updated;
    return placeOperator(module, aProfile, location, aPassword, website, now);
}

} // namespace

TUpdateBaseResult updateBase(TLocalDirectory& aLocal, const TOperatorProfile& aProfile, bool aFirst)
{
    if (!aLocal.databaseExists())
        return {false, texts::fileNotFound(), {}};
    if (const TDbOpenResult opened = aLocal.open(); !opened)
        return {false, opened.Status.Message, {}};
    const QString password = randomPassword();
    const TDbStatus stored = storeAccount(aLocal, aProfile, aFirst, password);
    // Closed before the status is examined, so a failed statement does not leave the database
    // open.
    aLocal.module().close();
    if (!stored)
        return {false, stored.Message, {}};
    return {true, {}, password};
}

// A database that cannot be opened or read comes back as a status, not as false, so callers have
// to check the status before the value. True means that selectAll('u') returned no rows.
TDbResult<bool> directoryHasNoEmployees(TLocalDirectory& aLocal)
{
    if (const TDbOpenResult opened = aLocal.open(); !opened)
        return opened.Status;
    auto users = aLocal.module().selectAll('u');
    // The rows are examined after the close, so they must not depend on an open connection.
    aLocal.module().close();
    if (!users)
        return users.Status;
    return users.Value.isEmpty();
}

} // namespace qv
