/*
 * Replaces the lock code that guards the settings and maps each outcome to a message.
 * changeLockCode first runs checks that alter nothing, then encrypts the new code, sets the
 * backups aside and saves, undoing the last two steps if the save fails. It works on the context's
 * live settings, so a failed save must also restore the value in memory. lockCodeMatches supplies
 * the check of the typed current code, and lockCodeMessage turns the verdict into text.
 */
#include "services/LockCodeChange.h"

#include "files/Backups.h"
#include "files/DataFolder.h"
#include "files/SettingsFile.h"
#include "services/AppContext.h"
#include "text/CommonTexts.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

namespace {

// Where retireForNewLockCode puts the backups at aNow.
QString retiredFolder(const QString& aDataFolder, const QDateTime& aNow)
{
    return aDataFolder + QStringLiteral("/backup ") + timeStampName(aNow) + QStringLiteral(" — ")
           + localizeText(texts::oldLockCode());
}

} // namespace

// Decrypts the stored code and compares the result with the typed text. Because an empty typed
// code is refused first, a decryption that yields an empty string can never count as a match.
bool lockCodeMatches(const TAppContext& aContext, const TKeyStore& aKeys, const QString& aTyped)
{
    const QString stored = aContext.settings().StoredLockCode;
    return !aTyped.isEmpty() && !stored.isEmpty() && aKeys.decrypt(stored) == aTyped;
}

TLockCodeVerdict changeLockCode(TAppContext& aContext, const TKeyStore& aKeys, const QString& aCurrent,
                                const QString& aNew, const QDateTime& aNow)
{
    // The key store is checked before any code is compared, since both lockCodeMatches and encrypt
    // below go through aKeys.
    if (!aKeys.serviceRunning())
        return TLockCodeVerdict::KeyStoreDisabled;
    if (!aKeys.openProvider())
        return TLockCodeVerdict::KeyStoreRestart;
    // Trimming serves this test alone: a code such as " 12 " passes and is stored with its blanks.
    if (aNew.trimmed().isEmpty())
        return TLockCodeVerdict::EmptyNew;
    // The size is in UTF-16 units, so 51 of them pass and 52 are refused.
    if (aNew.size() > kLockCodeMaxLength)
        return TLockCodeVerdict::TooLong;
    if (aCurrent == aNew)
        return TLockCodeVerdict::SameAsCurrent;
    TSettingsValues& values = aContext.settings();
    if (aNew == values.AccountCode)
        return TLockCodeVerdict::SameAsAccountCode;
    if (!lockCodeMatches(aContext, aKeys, aCurrent))
        return TLockCodeVerdict::WrongCurrent;
    // Encrypting comes before the backups move, so a failure here leaves nothing to undo.
    const QString encrypted = aKeys.encrypt(aNew);
    if (encrypted.isEmpty())
        return TLockCodeVerdict::KeyStoreRestart;

    const TBackups backups(dataFolder());
    // Must be read before the backups are retired: afterwards it would no longer tell whether
    // there was a folder to bring back.
    const bool hadBackups = QFileInfo(backups.folder()).isDir();
    if (!backups.retireForNewLockCode(aNow))
        return TLockCodeVerdict::BackupsNotMoved;
    // Kept in its encrypted form, so the rollback can put it back without using the key store
    // again.
    const QString previous = values.StoredLockCode;
    values.StoredLockCode = encrypted;
    if (aContext.saveSettings())
        return TLockCodeVerdict::Changed;
    // The file on disk was replaced atomically or not at all: the old code
    // still opens it, and the backups go back to where they belong to it.
    values.StoredLockCode = previous;
    // retiredFolder has to be given the same aNow as retireForNewLockCode, because the time stamp
    // is part of the folder name.
    if (hadBackups)
        QDir().rename(retiredFolder(dataFolder(), aNow), backups.folder());
    return TLockCodeVerdict::NotSaved;
}

QString lockCodeMessage(TLockCodeVerdict aVerdict)
{
    switch (aVerdict) {
    case TLockCodeVerdict::Changed:
        return QStringLiteral("%en[Lock code successfully changed]en%%kk[Құлыптау коды сәтті өзгертілді]kk%"
                              "%ru[Код блокировки успешно изменён]ru%%uk[Код блокування успішно змінено]uk%");
    case TLockCodeVerdict::SameAsAccountCode:
        return QStringLiteral("%en[Lock code and PIN must be different]en%"
                              "%kk[Құлыптау коды мен ПИН әртүрлі болуы керек]kk%"
                              "%ru[Код блокировки и ПИН должны быть разными]ru%"
                              "%uk[Код блокування та ПІН повинні бути різними]uk%");
    case TLockCodeVerdict::KeyStoreDisabled: return keyStoreDisabledMessage();
    case TLockCodeVerdict::KeyStoreRestart: return keyStoreRestartMessage();
    // Both failures share one text, as in either case the old code stays in force.
    case TLockCodeVerdict::BackupsNotMoved:
    case TLockCodeVerdict::NotSaved:
        return QStringLiteral("%en[The settings could not be saved — the lock code stays unchanged]en%"
                              "%kk[Баптауларды сақтау мүмкін болмады — бұғаттау коды өзгеріссіз қалды]kk%"
                              "%ru[Не удалось сохранить настройки — код блокировки не изменён]ru%"
                              "%uk[Не вдалося зберегти налаштування — код блокування не змінено]uk%");
    case TLockCodeVerdict::WrongCurrent:
    case TLockCodeVerdict::EmptyNew:
    case TLockCodeVerdict::TooLong:
    case TLockCodeVerdict::SameAsCurrent: return {};
    }
    return {};
}

} // namespace qv
