/*
 * Packs the settings into one line of text and gives them back only for the right lock code, path
 * and account. The parts stand without separators: stored lock code (256 characters), reversed
 * body hash (128), masked body, tail hash (128). Writing masks each value with the path key, joins
 * them, masks the result with the lock key and hashes that; reading checks the hashes and undoes
 * the masks in reverse. write(), readFile() and condition() each rely on this layout, so a change
 * to it has to be made in all three.
 */
#include "files/SettingsFile.h"

#include "files/DataFolder.h"
#include "platform/AccountIdentity.h"
#include "platform/SafeRead.h"
#include "platform/SafeWrite.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"
#include "security/Sealing.h"
#include "text/LineBreak.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QStringList>

#include <optional>

namespace qv {

namespace {

constexpr int kStoredCodeLength = 256;
constexpr int kHashLength = 128;
constexpr int kSidCost = 12;
constexpr qint64 kSettingsFileMaxBytes = 1 << 20; // a few kilobytes in practice

// What the keys of the check value and of the body are derived for.
constexpr char kCheckPurpose[] = "quorvista settings check";
constexpr char kBodyPurpose[] = "quorvista settings body";

QString upperSha512(const QString& aText)
{
    return sha512Hex(aText).toUpper();
}

QByteArray keyedHash(QCryptographicHash::Algorithm aAlgorithm, const QByteArray& aKey, const QString& aText)
{
    return QMessageAuthenticationCode::hash(aText.toUtf8(), aKey, aAlgorithm).toHex();
}

// The order here is the line order in the file, for writing and reading alike. Reordering it would
// load existing files' values into the wrong members, and adding a member changes the line count
// readFile insists on, so existing files would end in CleanRestart. StoredLockCode is left out
// because it stands at the head of the file, outside the body.
QList<QString TSettingsValues::*> valueLines()
{
    return {&TSettingsValues::WebsiteAddress,   &TSettingsValues::AccountCode,
            &TSettingsValues::Password,         &TSettingsValues::RoleMarker,
            &TSettingsValues::DatabasePassword, &TSettingsValues::ThemeSettings};
}

// Lines 1..6 unmasked with the path key; nullopt when one does not decode.
std::optional<TSettingsValues> readValueLines(const QStringList& aLines, const QString& aPathKey)
{
    TSettingsValues values;
    const QList<QString TSettingsValues::*> members = valueLines();
    for (qsizetype i = 0; i < members.size(); ++i) {
        const std::optional<QString> value = tryUnmask(aLines.at(i + 1), aPathKey);
        if (!value)
            return std::nullopt;
        values.*members.at(i) = *value;
    }
    return values;
}

} // namespace

TSettingsFile::TSettingsFile(QString aPath, QString aSid, TKeyStore aKeys)
    : FPath(std::move(aPath)), FSid(std::move(aSid)), FKeys(std::move(aKeys))
{}

TSettingsFile TSettingsFile::forCurrentAccount()
{
    return TSettingsFile(localFile(kSettingsFile), currentSid(), TKeyStore::forCurrentAccount());
}

QString TSettingsFile::tailHash(const QString& aLockCode, TForm aForm) const
{
    if (aForm == TForm::Fast)
        return upperSha512(FPath + FSid + aLockCode);
    const QByteArray key = FKeys.derivedKey(kCheckPurpose);
    // An empty hash stops write(), while in readFile it cannot equal a 128-character tail, so a
    // missing key falls through to the earlier form's check.
    if (key.isEmpty())
        return {};
    return QString::fromLatin1(
        keyedHash(QCryptographicHash::Sha512, key, FPath + FSid + aLockCode).toUpper());
}

QString TSettingsFile::lockKey(const QString& aLockCode, TForm aForm) const
{
    if (aForm == TForm::Fast)
        return sha256Hex(aLockCode);
    const QByteArray key = FKeys.derivedKey(kBodyPurpose);
    if (key.isEmpty())
        return {};
    return QString::fromLatin1(keyedHash(QCryptographicHash::Sha256, key, aLockCode));
}

bool TSettingsFile::write(const TSettingsValues& aValues) const
{
    const QString lock = FKeys.decrypt(aValues.StoredLockCode);
    // readFile cuts the code off at exactly 256 characters, so a code of another length would
    // shift every part after it.
    if (lock.isEmpty() || aValues.StoredLockCode.size() != kStoredCodeLength)
        return false;
    const QString tail = tailHash(lock, TForm::Keyed);
    const QString lockMask = lockKey(lock, TForm::Keyed);
    if (tail.isEmpty() || lockMask.isEmpty())
        return false;
    const QString key = pathKey(FPath);
    QStringList lines{mask(TBCrypt::GenerateHash(FSid, kSidCost), key)};
    for (QString TSettingsValues::*member : valueLines())
        lines.append(mask(aValues.*member, key));
    const QString body = mask(lines.join(kLineBreak), lockMask);
    // The hash covers the masked body, not the plain values, which lets condition() verify it
    // without a lock code.
    const QString text = aValues.StoredLockCode + reverseText(upperSha512(body)) + body + tail;

    return bool(writeFileSafely(FPath, text.toUtf8(), TFileAccess::Private));
}

TSettingsFile::ReadResult TSettingsFile::read(bool aAll, const QString& aCode, TSettingsValues& aValues) const
{
    const TUncheckedRead unchecked = readFile(aAll, aCode);
    if (unchecked.Result == ReadResult::CodeAccepted)
        aValues.StoredLockCode = unchecked.Values.StoredLockCode;
    if (unchecked.Result != ReadResult::Loaded)
        return unchecked.Result;
    const ReadResult result = checkAccount(unchecked);
    if (result == ReadResult::Loaded)
        aValues = unchecked.Values;
    return result;
}

TSettingsFile::TUncheckedRead TSettingsFile::readUnchecked(const QString& aCode) const
{
    return readFile(true, aCode);
}

TSettingsFile::ReadResult TSettingsFile::checkAccount(const TUncheckedRead& aRead) const
{
    // The result is tested first, so the slow comparison runs only for a complete read. Every
    // other result becomes CleanRestart here, which is why read() returns those itself beforehand.
    if (aRead.Result != ReadResult::Loaded || !TBCrypt::CompareHash(FSid, aRead.AccountCheck))
        return ReadResult::CleanRestart;
    // Carried over: the earlier form is never read again once this write is
    // done; a failed write leaves it for the next unlock.
    if (aRead.EarlierForm)
        write(aRead.Values);
    return ReadResult::Loaded;
}

TSettingsFile::TUncheckedRead TSettingsFile::readFile(bool aAll, const QString& aCode) const
{
    TUncheckedRead read;
    auto done = [&read](ReadResult aResult) {
        read.Result = aResult;
        return read;
    };
    // exists() follows links and is false for a dangling one; the isSymLink() test sends such a
    // link on to the read instead of reporting Absent.
    if (!QFileInfo::exists(FPath) && !QFileInfo(FPath).isSymLink())
        return done(ReadResult::Absent);
    const std::optional<QByteArray> bytes = readRegularFile(FPath, kSettingsFileMaxBytes);
    if (!bytes)
        return done(ReadResult::CleanRestart);
    const QString text = QString::fromUtf8(*bytes).trimmed();
    if (text.size() < kStoredCodeLength)
        return done(ReadResult::CleanRestart);

    // The stored lock code is taken only when it decrypts to the typed code
    // and the file also belongs here (the tail check below).
    const QString storedCode = text.left(kStoredCodeLength);
    // An empty decryption counts as failure in write() and condition(), so without the isEmpty()
    // test an empty typed code would match a stored code that does not decrypt.
    const bool codeMatches = !aCode.isEmpty() && FKeys.decrypt(storedCode) == aCode;
    const QString remainder = codeMatches ? text.mid(kStoredCodeLength).trimmed() : text;
    if (!codeMatches || remainder.size() < 2 * kHashLength)
        return done(ReadResult::Unchanged);
    // A file written before the check value was keyed still opens once and
    // is then written again in the keyed form.
    const QString tail = remainder.right(kHashLength);
    TForm form = TForm::Keyed;
    if (tail != tailHash(aCode, TForm::Keyed)) {
        if (tail != tailHash(aCode, TForm::Fast))
            return done(ReadResult::Unchanged);
        form = TForm::Fast;
    }
    // CodeAccepted rests on the code and the tail alone; the body has not been looked at yet.
    if (!aAll) {
        read.Values.StoredLockCode = storedCode;
        return done(ReadResult::CodeAccepted);
    }

    // With a remainder of 300 characters, the body is the 300 - 256 = 44 characters from position
    // 128.
    const QString body = remainder.mid(kHashLength, remainder.size() - 2 * kHashLength);
    if (upperSha512(body) != reverseText(remainder.left(kHashLength)))
        return done(ReadResult::Unchanged);
    const std::optional<QString> joined = tryUnmask(body, lockKey(aCode, form));
    if (!joined)
        return done(ReadResult::CleanRestart);
    const QStringList lines = joined->split(kLineBreak);
    // One account line plus six values makes 7 lines, checked before any line is taken by index.
    if (lines.size() != 1 + valueLines().size())
        return done(ReadResult::CleanRestart);
    const QString key = pathKey(FPath);
    const std::optional<QString> accountCheck = tryUnmask(lines.first(), key);
    if (!accountCheck)
        return done(ReadResult::CleanRestart);
    read.AccountCheck = *accountCheck;
    std::optional<TSettingsValues> values = readValueLines(lines, key);
    if (!values)
        return done(ReadResult::CleanRestart);
    // checkAccount may pass these values to write(), which fails without the stored code.
    values->StoredLockCode = storedCode;
    read.Values = *values;
    read.EarlierForm = form == TForm::Fast;
    return done(ReadResult::Loaded);
}

TSettingsFile::Condition TSettingsFile::condition() const
{
    if (!QFileInfo::exists(FPath) && !QFileInfo(FPath).isSymLink())
        return Condition::Absent;
    const std::optional<QByteArray> bytes = readRegularFile(FPath, kSettingsFileMaxBytes);
    if (!bytes)
        return Condition::Damaged;
    // The shortest text let through is 256 + 2 * 128 + 7 = 519 characters; 518 is Damaged before
    // anything is hashed.
    const QString text = QString::fromUtf8(*bytes).trimmed();
    // Stored code, body hash, at least the seven masked lines, tail hash.
    if (text.size() < kStoredCodeLength + 2 * kHashLength + 7)
        return Condition::Damaged;
    const QString storedCode = text.left(kStoredCodeLength);
    const QString remainder = text.mid(kStoredCodeLength).trimmed();
    const QString body = remainder.mid(kHashLength, remainder.size() - 2 * kHashLength);
    if (upperSha512(body) != reverseText(remainder.left(kHashLength)))
        return Condition::Damaged;
    // A whole file whose stored code does not open was written under
    // another key (the key file was replaced or lost).
    return FKeys.decrypt(storedCode).isEmpty() ? Condition::Foreign : Condition::Sound;
}

bool TSettingsFile::remove() const
{
    return !QFile::exists(FPath) || QFile::remove(FPath);
}

TSettingsValues& settingsValues()
{
    static TSettingsValues values;
    return values;
}

// Fails until the shared values hold a stored lock code, such as read() puts into the values it is
// given.
bool writeSettingsFile()
{
    return TSettingsFile::forCurrentAccount().write(settingsValues());
}

} // namespace qv
