/*
 * Opens an existing profile from a lock code and keeps its settings and database connection
 * together for the caller. open must return None before the database is used; it can be called
 * again, as it first closes the module and clears the values. The directory object works on the
 * same module and values, and it saves through a callback that writes those values to the settings
 * file.
 */
#include "services/ProfileAccess.h"

#include "files/DataFolder.h"
#include "platform/AccountIdentity.h"
#include "security/BCrypt.h"

#include <QDir>
#include <QFile>

namespace qv {

TProfileAccess::TProfileAccess(QString aDataFolder, TSettingsFile aSettings)
    : FDataFolder(std::move(aDataFolder)), FSettings(std::move(aSettings))
{
    // The callback captures this, so the object must stay at its address; the deleted copy
    // operations also rule out moving it. FLocal is declared after FModule and FValues and is
    // therefore destroyed before them.
    FLocal = std::make_unique<TLocalDirectory>(FModule, FDataFolder, FValues,
                                               [this] { return FSettings.write(FValues); });
}

std::unique_ptr<TProfileAccess> TProfileAccess::forCurrentAccount()
{
    // The qv:: prefix is needed because the member dataFolder() would otherwise hide the free
    // function.
    return std::make_unique<TProfileAccess>(qv::dataFolder(), TSettingsFile::forCurrentAccount());
}

TProfileRefusal TProfileAccess::open(const QString& aCode, bool aOperatorOnly)
{
    FModule.close();
    FValues = {};
    if (!QFile::exists(FSettings.path()) || !FLocal->databaseExists())
        return TProfileRefusal::NoProfile;
    // The lock view's order: the key store must answer before any code is
    // compared, and a wrong code is refused without saying more.
    const TKeyStore& keys = FSettings.keys();
    if (!keys.serviceRunning())
        return TProfileRefusal::KeyStoreDisabled;
    if (!keys.openProvider())
        return TProfileRefusal::KeyStoreRestart;
    // Read into a local first, so that a refused code or a damaged file leaves FValues empty.
    TSettingsValues values;
    // This first read only tests the code, and anything but CodeAccepted is a wrong code. The
    // second read, with true, loads the values, so a failure there can be told apart as damage.
    if (aCode.isEmpty() || FSettings.read(false, aCode, values) != TSettingsFile::ReadResult::CodeAccepted)
        return TProfileRefusal::WrongCode;
    switch (FSettings.read(true, aCode, values)) {
    case TSettingsFile::ReadResult::Loaded: break;
    case TSettingsFile::ReadResult::Unchanged: return TProfileRefusal::WrongCode;
    default: return TProfileRefusal::Damaged;
    }
    if (values.WebsiteAddress.isEmpty())
        return TProfileRefusal::Damaged;
    // Must precede the role check, because isOperator reads FValues. After NotOperator or
    // DatabaseFailed the values therefore stay filled, although the database is not open.
    FValues = values;
    if (aOperatorOnly && !isOperator())
        return TProfileRefusal::NotOperator;
    if (const TDbOpenResult opened = FLocal->open(); !opened) {
        FDatabaseError = opened.Status.Message;
        return TProfileRefusal::DatabaseFailed;
    }
    return TProfileRefusal::None;
}

bool TProfileAccess::isOperator() const
{
    // The marker is a bcrypt hash of the role letter, "b" for the operator, so it has to be
    // checked by hashing and not by comparing strings. An empty marker means no operator and never
    // reaches bcrypt.
    return !FValues.RoleMarker.isEmpty() && TBCrypt::CompareHash(QStringLiteral("b"), FValues.RoleMarker);
}

TExchangeAccount TProfileAccess::account() const
{
    TExchangeAccount account;
    account.Sid = currentSid();
    account.AccountCode = FValues.AccountCode;
    account.Password = FValues.Password;
    return account;
}

QString profileRefusalMessage(TProfileRefusal aRefusal)
{
    switch (aRefusal) {
    case TProfileRefusal::None: return {};
    case TProfileRefusal::NoProfile:
        return QStringLiteral("there is no profile in this account's data folder: set the program up first");
    case TProfileRefusal::KeyStoreDisabled: return keyStoreDisabledMessage();
    case TProfileRefusal::KeyStoreRestart: return keyStoreRestartMessage();
    case TProfileRefusal::WrongCode: return QStringLiteral("the lock code is not accepted");
    case TProfileRefusal::Damaged:
        return QStringLiteral(
            "the profile's settings file is damaged or belongs to another account or place; "
            "start the program to set it up again");
    case TProfileRefusal::NotOperator:
        return QStringLiteral("this profile is a user's: only the operator imports and publishes");
    case TProfileRefusal::DatabaseFailed: return QStringLiteral("the directory database cannot be opened");
    }
    return {};
}

} // namespace qv
