/*
 * Ties a random operator code to one website address and one account SID, as text for a key file,
 * and gets it back. issueOperatorKey seals the code, pads it, masks it in two layers and adds a
 * digest; readOperatorKeyText removes these in the opposite order, so a change to the layout has
 * to be made in both. readOperatorKeyFiles checks the paths before it hands on the content, and
 * the first step that fails decides the status that message() puts into words. No state is kept
 * between calls.
 */
#include "security/OperatorKey.h"

#include "platform/SafeRead.h"
#include "platform/SafeWrite.h"
#include "security/UserAgentToken.h"
#include "security/BCrypt.h"
#include "security/Generators.h"
#include "security/Hashes.h"
#include "security/RandomSource.h"
#include "security/Sealing.h"
#include "text/CommonTexts.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace qv {

namespace {

// SHA-512 gives 64 bytes, which take 128 characters in hexadecimal.
constexpr int kCheckLength = 128;
// The cost is an exponent: 12 means 2^12 = 4096 rounds, and one more doubles the time of each
// hash.
constexpr int kHashCost = 12;
constexpr qint64 kOperatorKeyFileMaxBytes = 1 << 20; // a few kilobytes in practice

// The reader compares the digest as text, so writer and reader must agree on the letter case.
QString upperSha512(const QString& aText)
{
    return sha512Hex(aText).toUpper();
}

// The issuer gets the identifier without its prefix, the reader a whole SID; both must arrive at
// the same text, since it goes into the masks.
QString operatorSid(const QString& aIdentifier)
{
    return QString::fromLatin1(kSidPrefix) + aIdentifier;
}

// The random hexadecimal tail: its length is the first digit of a text both
// writer and reader derive from the website address.
QString tailSeed(const QString& aWebsiteAddress)
{
    return reverseText(sha512Hex(aWebsiteAddress + QStringLiteral("Quorvista")));
}

// A seed that starts with "af3" gives a tail of three characters; a first digit of 0, or no digit
// at all, gives none.
int tailLength(const QString& aWebsiteAddress)
{
    for (QChar c : tailSeed(aWebsiteAddress))
        if (c.isDigit())
            return c.digitValue();
    return 0;
}

bool isAsciiLetterOrDigit(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

TKeyFileResult failure(TKeyFileStatus aStatus)
{
    TKeyFileResult result;
    result.Status = aStatus;
    return result;
}

// All four parameters have one type, so a swapped pair still compiles and shows up under the wrong
// language. Each text is the first half of a sentence and needs no full stop.
QString askForNewKey(const QString& aEn, const QString& aKk, const QString& aRu, const QString& aUk)
{
    return QStringLiteral("%en[") + aEn
        + QStringLiteral(" — please ask your administrator to generate a new \"Operator.key\" file for you]en%%kk[") + aKk
        + QStringLiteral(" — әкімшіден сізге жаңа \"Operator.key\" файлын жасап беруін сұраңыз]kk%%ru[") + aRu
        + QStringLiteral(" — попросите администратора создать для вас новый файл \"Operator.key\"]ru%%uk[") + aUk
        + QStringLiteral(" — попросіть адміністратора створити для вас новий файл \"Operator.key\"]uk%");
}

} // namespace

TFilteredIdentifier filterIdentifier(const QString& aText, int aCaret)
{
    TFilteredIdentifier result{aText, aCaret};
    const QString prefix = QString::fromLatin1(kSidPrefix);
    for (qsizetype at = result.Text.indexOf(prefix); at >= 0; at = result.Text.indexOf(prefix)) {
        result.Text.remove(0, at + prefix.size());
        --result.Caret;
    }
    if (result.Text.contains(QStringLiteral("--"))) {
        // One pass makes "--" out of "---", so it repeats until no pair is left; the caret still
        // moves only once.
        while (result.Text.contains(QStringLiteral("--")))
            result.Text.replace(QStringLiteral("--"), QStringLiteral("-"));
        --result.Caret;
    }
    QString kept;
    for (QChar c : std::as_const(result.Text))
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            kept.append(c);
    if (kept.size() != result.Text.size()) {
        result.Text = kept;
        --result.Caret;
    }
    // The steps above count removals, not characters, so the caret can end up outside the text.
    // "S-1-5-21-1--2" with the caret at 13 becomes "1-2" with the caret at 11, which is brought
    // back to 3.
    result.Caret = std::clamp(result.Caret, 0, int(result.Text.size()));
    return result;
}

bool isValidIdentifier(const QString& aIdentifier)
{
    // The length test has to come first: front() and back() must not be called on an empty text.
    if (aIdentifier.size() <= 34 || !aIdentifier.front().isDigit() || !aIdentifier.back().isDigit())
        return false;
    for (QChar c : aIdentifier)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('-'))
            return false;
    return aIdentifier.count(QLatin1Char('-')) == 3;
}

TIssuedKey issueOperatorKey(const QString& aWebsiteAddress, const QString& aIdentifier)
{
    const QString& w = aWebsiteAddress;
    const QString d = operatorSid(aIdentifier);
    TIssuedKey issued;
    // bcrypt takes in no more than 72 bytes, so with one-byte characters even the longest code
    // counts in full in CodeHash.
    issued.OperatorCode = randomText(randomSource().between(62, 72));

    const QString sealed = seal(issued.OperatorCode, w);
    const QString masked = mask(sealed, sha512Hex(w + d));
    // Fillers as long as the address and the SID surround the masked code. The reader finds the
    // code by these two lengths alone, and the fillers are hexadecimal like the code, so the whole
    // text passes its test for letters and digits.
    const QString first = shuffleText(mask(sealed, QStringLiteral("-1"))).left(w.size());
    const QString second = shuffleText(mask(sealed, QStringLiteral("-1"))).left(d.size());
    const QString inner = mask(first + masked + second, plainKeyForm(d));
    const QString body = mask(inner, plainKeyForm(w));

    // The layout is a lead of w.size() characters that the reader skips, the digest, the body it
    // covers, and the random tail.
    issued.KeyFileText = inner.left(w.size()) + upperSha512(body) + body + randomHex(tailSeed(w));
    issued.CodeHash = TBCrypt::GenerateHash(issued.OperatorCode, kHashCost);
    issued.NameHash = TBCrypt::GenerateHash(userAgentToken(w, d), kHashCost);
    return issued;
}

TKeyFileResult readOperatorKeyText(const QString& aText, const QString& aWebsiteAddress, const QString& aSid)
{
    // The tail is cut off by count, so a line break at the end of the file would shift the end of
    // the body.
    const QString text = aText.trimmed();
    const qsizetype l = aWebsiteAddress.size();
    const qsizetype t = tailLength(aWebsiteAddress);
    const QString check = text.mid(l, kCheckLength);
    // With an address of 20 characters and a tail of 3, the digest is at 20 to 147 and the body
    // runs from 148 to three before the end. The bounds keep chopped() within its valid range when
    // the text is too short.
    const QString body = text.mid(l + kCheckLength).chopped(qMin(t, qMax<qsizetype>(0, text.size() - l - kCheckLength)));
    if (body.isEmpty() || upperSha512(body) != check)
        return failure(TKeyFileStatus::ContentMismatch);

    // The website layer was put on last, so it comes off first.
    const std::optional<QString> inner = tryUnmask(body, plainKeyForm(aWebsiteAddress));
    const std::optional<QString> plain = inner ? tryUnmask(*inner, plainKeyForm(aSid)) : std::nullopt;
    if (!plain)
        return failure(TKeyFileStatus::KeyDataNotFound);
    // With the right SID only hexadecimal digits appear here; another SID is likely to leave other
    // characters, which is how a foreign account is told from damaged data.
    if (!std::all_of(plain->begin(), plain->end(), isAsciiLetterOrDigit))
        return failure(TKeyFileStatus::AccountMismatch);

    const qsizetype middle = plain->size() - l - aSid.size();
    const std::optional<QString> sealed =
        middle > 0 ? tryUnmask(plain->mid(l, middle), sha512Hex(aWebsiteAddress + aSid)) : std::nullopt;
    // A key that decodes but does not unseal holds no usable code either.
    const QString code = sealed ? unseal(*sealed, aWebsiteAddress) : QString();
    if (code.isEmpty())
        return failure(TKeyFileStatus::KeyDataNotFound);
    TKeyFileResult result;
    result.OperatorCode = code;
    return result;
}

TKeyFileResult readOperatorKeyFiles(const QStringList& aPaths, const QString& aWebsiteAddress, const QString& aSid)
{
    if (aPaths.size() > 1)
        return failure(TKeyFileStatus::MultipleFiles);
    // value(0) gives an empty path for an empty list, so this line may run before the test for
    // emptiness.
    const QFileInfo info(aPaths.value(0));
    if (aPaths.isEmpty() || !info.isFile() || info.size() == 0
        || info.fileName().compare(QLatin1String(kOperatorKeyFileName), Qt::CaseInsensitive) != 0)
        return failure(TKeyFileStatus::WrongFile);
    const std::optional<QByteArray> bytes = readRegularFile(info.filePath(), kOperatorKeyFileMaxBytes);
    if (!bytes)
        return failure(TKeyFileStatus::ReadFailed);
    return readOperatorKeyText(QString::fromUtf8(*bytes), aWebsiteAddress, aSid);
}

QString writeOperatorKeyFile(const QString& aFolder, const QString& aKeyFileText)
{
    if (!QDir().mkpath(aFolder))
        return {};
    const QString path = QDir(aFolder).filePath(QLatin1String(kOperatorKeyFileName));
    // The file holds the operator code in recoverable form, hence the private access mode.
    return writeFileSafely(path, aKeyFileText.toUtf8(), TFileAccess::Private) ? path : QString();
}

QString TKeyFileResult::message() const
{
    // There is no default case: a status added without a text of its own ends at the empty return
    // below.
    switch (Status) {
    case TKeyFileStatus::Ok:
    case TKeyFileStatus::ReadFailed:
        return {};
    case TKeyFileStatus::MultipleFiles:
        return QStringLiteral("%en[There cannot be multiple key files]en%"
                              "%kk[Кілт файлдары бірнешеу болмауы керек]kk%"
                              "%ru[Файлов ключа не может быть несколько]ru%"
                              "%uk[Файлів ключа не може бути кілька]uk%");
    case TKeyFileStatus::WrongFile:
        return fillPlaceholders(texts::onlyFor(), {QLatin1String(kOperatorKeyFileName)});
    case TKeyFileStatus::ContentMismatch:
        return askForNewKey(QStringLiteral("File contents do not match source"),
                            QStringLiteral("Файл мазмұны түпнұсқаға сәйкес келмейді"),
                            QStringLiteral("Содержимое файла не соответствует источнику"),
                            QStringLiteral("Вміст файлу не відповідає джерелу"));
    case TKeyFileStatus::AccountMismatch:
        return askForNewKey(QStringLiteral("Operator identifier does not match your system account"),
                            QStringLiteral("Оператор идентификаторы жүйелік тіркелгіңізге сәйкес келмейді"),
                            QStringLiteral("Идентификатор оператора не соответствует вашей системной учётной записи"),
                            QStringLiteral("Ідентифікатор оператора не відповідає вашому системному обліковому запису"));
    case TKeyFileStatus::KeyDataNotFound:
        return askForNewKey(QStringLiteral("Key data not found"), QStringLiteral("Кілт деректері табылмады"),
                            QStringLiteral("Данные ключа не найдены"), QStringLiteral("Дані ключа не знайдено"));
    }
    return {};
}

QString invalidSidMessage()
{
    return QStringLiteral("%en[Please enter valid SID]en%%kk[Жарамды SID енгізіңіз]kk%"
                          "%ru[Пожалуйста, введите действительный SID]ru%%uk[Будь ласка, введіть дійсний SID]uk%");
}

} // namespace qv
