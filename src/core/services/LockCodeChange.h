#pragma once

#include "security/KeyStore.h"

#include <QDateTime>
#include <QString>

namespace qv {

class TAppContext;

// What a lock-code change came to. Only Changed touches anything: every
// other verdict leaves the stored lock code, the settings file and the
// backups as they were, so the old code keeps unlocking.
enum class TLockCodeVerdict {
    Changed,
    KeyStoreDisabled, // the key store's folder cannot be used
    KeyStoreRestart,  // the key cannot be loaded
    WrongCurrent,     // the typed current code is not the lock code
    EmptyNew,         // the new code is empty or only blanks
    TooLong,          // longer than the lock code field takes
    SameAsCurrent,
    SameAsAccountCode, // equal to the PIN (or the operator code)
    BackupsNotMoved,   // the old backups could not be set aside
    NotSaved,          // the settings file could not be written
};

// The settings frame's lock-code change: the typed current code must be the
// stored lock code, the new one must differ from it and from the account
// code. Then the backups, bound to the old code, move aside, the new code is
// encrypted by aKeys and the settings are saved through aContext; a failed
// save puts the old stored code and the backups back.
TLockCodeVerdict changeLockCode(TAppContext& aContext, const TKeyStore& aKeys, const QString& aCurrent,
                                const QString& aNew, const QDateTime& aNow);

// The typed code is the stored lock code of aContext's settings.
bool lockCodeMatches(const TAppContext& aContext, const TKeyStore& aKeys, const QString& aTyped);

// The message shown for a verdict (localized string); empty for the verdicts
// that are answered by shaking the field alone.
QString lockCodeMessage(TLockCodeVerdict aVerdict);

inline constexpr int kLockCodeMaxLength = 51;

} // namespace qv
