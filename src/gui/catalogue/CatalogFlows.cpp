#include "catalogue/CatalogFlows.h"

#include "database/Datamodule.h"
#include "platform/ShellState.h"
#include "services/AppContext.h"
#include "services/Installation.h"

namespace qv::catalogflows {

bool codeMatches(const TSettingsFile& aFile, const QString& aCode)
{
    TSettingsValues scratch;
    return !aCode.isEmpty() && aFile.read(false, aCode, scratch) == TSettingsFile::ReadResult::CodeAccepted;
}

TFirstStart firstStart(const TSettingsFile& aFile, TSettingsValues aValues, const QString& aCode,
                       bool aOperator, bool aDesktopDark)
{
    // Installing is a convenience: a program that cannot be copied still
    // runs, so its result does not stop the start.
    installAfterOnboarding(aOperator, aValues.WebsiteAddress);
    aValues.RoleMarker = makeRoleMarker(aOperator ? QStringLiteral("b") : QStringLiteral("a"));
    // Following the desktop, with white text on the selection.
    if (aValues.ThemeSettings.isEmpty())
        aValues.ThemeSettings = aDesktopDark ? QStringLiteral("111") : QStringLiteral("101");
    // The stored lock code is sealed with the machine-bound key, which a
    // first run has not needed before.
    const TMachineKey key = ensureMachineKey();
    const bool keyReady = key == TMachineKey::Ready || key == TMachineKey::Replaced;
    aValues.StoredLockCode = keyReady ? aFile.keys().encrypt(aCode) : QString();
    TFirstStart start;
    start.Saved = !aCode.isEmpty() && !aValues.StoredLockCode.isEmpty() && aFile.write(aValues);
    start.Values = std::move(aValues);
    return start;
}

TExchangeAccount exchangeAccount(const TAppContext& aContext, const QString& aSid)
{
    TExchangeAccount account;
    account.Sid = aSid;
    account.AccountCode = aContext.settings().AccountCode;
    account.Password = aContext.settings().Password;
    account.OperatorSecret = aContext.shell().OperatorSecret;
    return account;
}

bool isCredentialsMessage(const QString& aText)
{
    return aText.contains(QLatin1String("Quorvista")) && aText.contains(QStringLiteral("🔴"))
           && aText.contains(QStringLiteral("🟡")) && aText.contains(QStringLiteral("🟢"));
}

} // namespace qv::catalogflows
