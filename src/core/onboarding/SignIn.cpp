/*
 * Filters what is typed or pasted as a PIN, scores the password, decides when both can be sent,
 * and then carries out the sign-in. The field rules depend on their arguments alone, so they can
 * be asked after every change. The sign-in itself is a chain whose order matters: reachability,
 * download, unpacking, database check. The first step that fails ends it with the message to show,
 * and the downloaded bytes pass from step to step in the shared download buffer.
 */
#include "onboarding/SignIn.h"

#include "exchange/DirectoryDownload.h"
#include "exchange/DownloadBuffer.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/LocalDirectory.h"
#include "exchange/ReplyCodes.h"
#include "exchange/WebClient.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace qv {

namespace {

QString withoutLeadingZeros(QString aText)
{
    qsizetype zeros = 0;
    while (zeros < aText.size() && aText.at(zeros) == QLatin1Char('0'))
        ++zeros;
    // A text of zeros alone, such as "000", runs the count to its end, and mid() then gives an
    // empty string.
    return aText.mid(zeros);
}

bool isDecimalDigit(QChar aCharacter)
{
    // ASCII digits only: QChar::isDigit() would also accept the digits of other scripts.
    return aCharacter >= QLatin1Char('0') && aCharacter <= QLatin1Char('9');
}

// The download replies that have a message of their own at sign-in.
bool isSignInReply(const QString& aResult)
{
    // Received as a reply, "0" gets its message from downloadReplyMessage() and no reload; signIn
    // returns the same text as kUnknownReply with Reload set.
    static const QStringList codes{QStringLiteral("0"),  QStringLiteral("a1"), QStringLiteral("a2"),
                                   QStringLiteral("a3"), QStringLiteral("a4"), QStringLiteral("a5"),
                                   QStringLiteral("a6")};
    return codes.contains(aResult);
}

} // namespace

QString cleanPinText(const QString& aText)
{
    return withoutLeadingZeros(aText.trimmed());
}

QString cleanPinPaste(const QString& aClipboard)
{
    QString digits;
    for (const QChar each : aClipboard.trimmed())
        if (isDecimalDigit(each))
            digits.append(each);
    // The cut comes before the zeros go, so leading zeros use up places: "0001234567" is cut to
    // "00012" and gives "12".
    return withoutLeadingZeros(digits.left(kPinLength));
}

bool pinKeyAccepted(QChar aCharacter, bool aFieldEmpty, bool aControlHeld)
{
    // Tested before the digits and before Ctrl, so holding Ctrl does not let the zero through.
    if (aCharacter == QLatin1Char('0') && aFieldEmpty)
        return false;
    if (isDecimalDigit(aCharacter) || aCharacter == QChar(0x08) || aCharacter == QLatin1Char('.'))
        return true;
    return aControlHeld;
}

int passwordScore(const QString& aPassword)
{
    if (aPassword.size() < 12)
        return 0;
    bool upper = false, lower = false, digit = false, other = false;
    for (const QChar each : aPassword) {
        // The classes exclude one another; a space, a letter without case or a digit of another
        // script ends up in the last one.
        if (each.isUpper())
            upper = true;
        else if (each.isLower())
            lower = true;
        else if (isDecimalDigit(each))
            digit = true;
        else
            other = true;
    }
    const int classes = int(upper) + int(lower) + int(digit) + int(other);
    const int pairs = classes * (classes - 1) / 2;
    // Four classes give 1 + 4 + 6 = 11, three give 1 + 3 + 3 = 7. Nothing lies between, so the ">
    // 10" in isStrongPassword demands all four.
    return std::min(11, 1 + classes + pairs);
}

bool isStrongPassword(const QString& aPassword)
{
    return passwordScore(aPassword) > 10;
}

bool signInEnabled(const QString& aPin, const QString& aPassword, TSignInChange aChange)
{
    const int least = aChange == TSignInChange::Password ? 12 : 10;
    // The length is taken from the trimmed password, the strength from the whole one. Ten
    // characters of all four classes with a space on each side count 12 for the score: enough
    // after a change of the PIN, too short after a change of the password.
    return !aPin.trimmed().isEmpty() && aPassword.trimmed().size() >= least && isStrongPassword(aPassword);
}

bool lockCodeAccepted(const QString& aLockCode, const QString& aPin, const QString& aPassword)
{
    return !aLockCode.isEmpty() && aLockCode != aPin && aLockCode != aPassword;
}

TSignInResult signIn(TLocalDirectory& aLocal, const QString& aSid, const QString& aPin,
                     const QString& aPassword)
{
    const TWebClient client(aLocal.websiteAddress(), aSid);
    const QString reachable = QLocale().toLower(client.reachability().text());
    // The reply was lower-cased for this comparison, so a failure text is also shown in lower
    // case.
    if (reachable != QLatin1String("ok"))
        return {false, reachable, false};

    // Lives until signIn returns, so it spans both the download and the unpacking that reads the
    // same buffer.
    const TDownloadBufferScope scope;
    QByteArray& buffer = downloadBuffer();
    const QString result = client.download(aPin, aPassword, QStringLiteral("-1"), buffer).text();
    if (result != QLatin1String("200")) {
        if (isSignInReply(result))
            return {false, downloadReplyMessage(result, TDownloadContext::SignIn), false};
        // An HTML page, an archive too small to be one, a broken transfer:
        // nothing the user can correct by typing.
        return {false, QString::fromLatin1(kUnknownReply), true};
    }
    // A reply of 200 may still bring no data. The empty test must come first, because front()
    // needs at least one byte.
    if (buffer.isEmpty() || buffer.front() == '\0')
        return {false, texts::downloadAgain(), false};
    if (!applyArchive(aLocal, buffer))
        return {false, texts::cannotDecompress(), false};
    // Checked only after unpacking, since an archive can be applied and still leave no database
    // behind.
    if (!aLocal.databaseExists())
        return {false, texts::fileNotFound(), false};
    return {true, {}, false};
}

} // namespace qv
