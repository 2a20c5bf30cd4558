/*
 * Reads and changes a single employee record, found by its PIN, and writes the message with the
 * employee's sign-in data. Both changes take the same path: read the record to be sure it exists,
 * open a transaction, update the row, note the change for the directory, commit. A new password is
 * prepared first, without the database, and stored in a second call. The masked form is turned
 * back into text for the message, so preparing and reading must use the same website address.
 */
#include "onboarding/EmployeeAccount.h"

#include "BuildSettings.h"
#include "database/Datamodule.h"
#include "database/DirectoryRevision.h"
#include "database/Statements.h"
#include "security/BCrypt.h"
#include "security/Hashes.h"
#include "security/PasswordPreHash.h"
#include "security/Sealing.h"
#include "text/LocalizedText.h"

namespace qv {

namespace {

// "%1" first name, "%2" website, "%3" PIN, "%4" password, "%5" … "%7" the
// store links (none of the texts names them yet), "%8" the vendor website.
const QString kCredentials = QStringLiteral(
    "%en[Hello, %1!\r\n\r\n\r\n"
    "🔴 Your personal authorization data for Quorvista application\r\n\r\n"
    "— Website:\t%2\r\n— PIN:\t\t%3\r\n— Password:\t%4\r\n\r\n\r\n"
    "🟡 This data should be known only to you — please never disclose it to anyone, even if colleagues, "
    "management and/or outsiders ask for it, presenting themselves as \"operators\", \"administrators\", "
    "\"developers\" and/or \"support specialists\"\r\n\r\n\r\n"
    "🟢 The application is currently available on the Microsoft Store and on the official website %8]en%"
    "%kk[Сәлеметсіз бе, %1!\r\n\r\n\r\n"
    "🔴 Quorvista қолданбасына кіруге арналған жеке деректеріңіз\r\n\r\n"
    "— Веб-сайт:\t%2\r\n— PIN:\t\t%3\r\n— Құпиясөз:\t%4\r\n\r\n\r\n"
    "🟡 Бұл деректерді тек сіз білуіңіз керек — әріптестер, басшылық және/немесе бөгде адамдар "
    "өздерін "
    "\"операторлар\", \"әкімшілер\", \"әзірлеушілер\" және/немесе \"қолдау мамандары\" деп таныстырып "
    "сұраса да, оларды ешкімге ешқашан бермеңіз\r\n\r\n\r\n"
    "🟢 Қолданба қазір Microsoft Store дүкенінде және ресми сайтта қолжетімді: "
    "%8]kk%"
    "%ru[Здравствуйте, %1!\r\n\r\n\r\n"
    "🔴 Ваши персональные данные для входа в приложение Quorvista\r\n\r\n"
    "— Веб-сайт:\t%2\r\n— PIN:\t\t%3\r\n— Пароль:\t%4\r\n\r\n\r\n"
    "🟡 Эти данные должны быть известны только вам — никогда и никому их не сообщайте, даже если "
    "их "
    "спрашивают коллеги, руководство и/или посторонние, представляясь \"операторами\", "
    "\"администраторами\", \"разработчиками\" и/или \"специалистами поддержки\"\r\n\r\n\r\n"
    "🟢 Приложение сейчас доступно в Microsoft Store и на официальном сайте "
    "%8]ru%"
    "%uk[Вітаємо, %1!\r\n\r\n\r\n"
    "🔴 Ваші персональні дані для входу в застосунок Quorvista\r\n\r\n"
    "— Вебсайт:\t%2\r\n— PIN:\t\t%3\r\n— Пароль:\t%4\r\n\r\n\r\n"
    "🟡 Ці дані мають бути відомі лише вам — ніколи й нікому їх не повідомляйте, навіть якщо "
    "їх "
    "запитують колеги, керівництво та/або сторонні особи, називаючи себе \"операторами\", "
    "\"адміністраторами\", \"розробниками\" та/або \"фахівцями підтримки\"\r\n\r\n\r\n"
    "🟢 Застосунок зараз доступний у Microsoft Store та на офіційному сайті "
    "%8]uk%");

// Fills "%1" … "%9" in one pass, so a value that holds "%" (a password may)
// is never filled again.
QString fillOnce(const QString& aText, const QStringList& aValues)
{
    QString result;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        // A placeholder is "%" and exactly one digit, so "%10" is read as "%1" followed by "0".
        // "%0" and numbers beyond the list are copied as they stand, as is a "%" before a letter.
        if (c == QLatin1Char('%') && i + 1 < aText.size() && aText.at(i + 1).isDigit()) {
            const int index = aText.at(i + 1).digitValue() - 1;
            if (index >= 0 && index < aValues.size()) {
                result += aValues.at(index);
                // Steps over the digit; the loop's own increment then moves past it.
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

TDbResult<TRecordSet> selectByPin(TmDatamodule& aModule, qint64 aPin)
{
    // The statement ends with the PIN: a number, written by us.
    return aModule.connection().query(QString::fromLatin1(sql::kSelectByPin) + QString::number(aPin));
}

TDbStatus missing(qint64 aPin)
{
    return TDbStatus::failure(-1, QStringLiteral("no record with PIN %1").arg(aPin));
}

} // namespace

TDbResult<TAccountRecord> readAccount(TmDatamodule& aModule, qint64 aPin)
{
    const TDbResult<TRecordSet> found = selectByPin(aModule, aPin);
    if (!found)
        return found.Status;
    // A query that finds no row still succeeds, so the unknown PIN has to be turned into an error
    // here, before row 0 is read.
    if (found.Value.isEmpty())
        return missing(aPin);
    const TRecordSet& row = found.Value;
    TAccountRecord account;
    account.Pin = row.text(0, u"pc");
    account.First = row.text(0, u"fn");
    account.Middle = row.text(0, u"mn");
    account.Last = row.text(0, u"ln");
    account.Kind = int(row.value(0, u"ty").toInteger());
    account.PasswordTime = row.value(0, u"pa").toInteger();
    return account;
}

TDbStatus setAccountAccess(TmDatamodule& aModule, qint64 aPin, bool aAvailable, qint64 aNow)
{
    const TDbResult<TAccountRecord> account = readAccount(aModule, aPin);
    if (!account)
        return account.Status;
    // The column "ty" holds both the operator's mark and the availability. Writing 0 or 1 over the
    // 2 would erase the mark, so this is refused before a transaction is opened.
    if (account.Value.Kind == 2)
        return TDbStatus::failure(-1, QStringLiteral("the operator's own account has no access switch"));
    TDbTransaction transaction(aModule.connection());
    const TDbStatus updated = aModule.connection().exec(
        QString::fromLatin1(sql::kUpdateAccess) + QString::number(aPin),
        {{QStringLiteral("ty"), TDbValue(aAvailable ? 1 : 0)}, {QStringLiteral("tu"), TDbValue(aNow)}});
    if (!updated)
        return updated;
    // The note is made inside the transaction, so the new access and the raised revision are
    // committed together. A failure on either step returns before the commit.
    if (const TDbStatus noted = noteAccountChange(aModule); !noted)
        return noted;
    // The commit's own status is the result: an update that ran but could not be committed is
    // reported as a failure.
    return transaction.commit();
}

QString passwordKey(const QString& aWebsiteAddress)
{
    // The address goes in as it stands, with no trimming or change of case here, so callers must
    // pass the same spelling each time.
    return md5Hex(aWebsiteAddress);
}

TPasswordChange preparePassword(const QString& aPassword, const QString& aWebsiteAddress, int aCost)
{
    // The same password is kept in two forms: the masked one can be turned back into text for
    // credentialsMessage, the bcrypt hash cannot. Whoever checks a password against the hash must
    // apply passwordPreHash first. aCost is the exponent of bcrypt's work: 12 means 4096 rounds,
    // and each step up doubles the time.
    return {mask(aPassword, passwordKey(aWebsiteAddress)),
            TBCrypt::GenerateHash(passwordPreHash(aPassword), aCost)};
}

TDbStatus storePassword(TmDatamodule& aModule, qint64 aPin, const TPasswordChange& aChange, qint64 aTime)
{
    // Both forms must be there, since they are written in one statement and an empty one would
    // overwrite the stored value.
    if (aChange.Masked.isEmpty() || aChange.Hash.isEmpty())
        return TDbStatus::failure(-1, QStringLiteral("the password could not be prepared"));
    // The values read are not used. In SQL an update that matches no row is not an error, so
    // without this step an unknown PIN would look like a stored password. Unlike the access
    // switch, this accepts a record of any kind.
    const TDbResult<TAccountRecord> account = readAccount(aModule, aPin);
    if (!account)
        return account.Status;
    TDbTransaction transaction(aModule.connection());
    const TDbStatus updated =
        aModule.connection().exec(QString::fromLatin1(sql::kUpdatePassword) + QString::number(aPin),
                                  {{QStringLiteral("pw"), TDbValue(aChange.Masked)},
                                   {QStringLiteral("ph"), TDbValue(aChange.Hash)},
                                   {QStringLiteral("pa"), TDbValue(aTime)},
                                   {QStringLiteral("tu"), TDbValue(aTime)}});
    if (!updated)
        return updated;
    if (const TDbStatus noted = noteAccountChange(aModule); !noted)
        return noted;
    return transaction.commit();
}

TDbResult<QString> credentialsMessage(TmDatamodule& aModule, qint64 aPin, const QString& aWebsiteAddress)
{
    // Reads the row directly because TAccountRecord does not carry the masked password.
    const TDbResult<TRecordSet> found = selectByPin(aModule, aPin);
    if (!found)
        return found.Status;
    if (found.Value.isEmpty())
        return missing(aPin);
    const std::optional<QString> password =
        tryUnmask(found.Value.text(0, u"pw"), passwordKey(aWebsiteAddress));
    // Unmasking can fail, and the value may be dereferenced only after this test. No message is
    // built without a password.
    if (!password)
        return TDbStatus::failure(-1, QStringLiteral("the stored password cannot be read"));
    // The language is picked before the values go in, so a name or password that happens to
    // contain a language mark such as "]en%" is not taken for one. The position in the list is the
    // number in the text: the vendor's website has to stay eighth for "%8", even though the text
    // uses none of the three values before it.
    return fillOnce(localizeText(kCredentials),
                    {found.Value.text(0, u"fn"), aWebsiteAddress, found.Value.text(0, u"pc"), *password,
                     QString::fromUtf8(build::kAppStoreLink), QString::fromUtf8(build::kGooglePlayLink),
                     QString(), QString::fromUtf8(build::kVendorSite)});
}

} // namespace qv
