/*
 * Builds the server script from a compiled-in template and writes it to disk with the operator's
 * key file. One issued key supplies the key file, the operator code and the two hashes put into
 * the script, so all these parts belong together and must come from the same call. Filling runs in
 * a fixed order, because the random names are derived from the text as filled so far.
 */
#include "exchange/ServerScript.h"

#include "exchange/ServerScriptComments.h"
#include "platform/SafeWrite.h"
#include "platform/VersionInfo.h"
#include "security/BCrypt.h"
#include "security/Generators.h"
#include "security/Hashes.h"
#include "security/OperatorKey.h"
#include "security/RandomSource.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QFile>

// The template lives in a resource of the static core library, which the
// linker keeps only when something names it.
static void initServerResource()
{
    // This must be called from a function outside any namespace, as the macro declares the
    // resource's initialiser itself.
    Q_INIT_RESOURCE(server);
}

namespace qv {

namespace {

constexpr int kRemovalWindow = 107;
constexpr int kMaxRemoval = 19;

QString commentMarker(int aNumber)
{
    // The first percent sign is literal and "%1" takes the number, so 7 gives "%07".
    return QStringLiteral("%%1").arg(aNumber, 2, 10, QLatin1Char('0'));
}

QString fillMarker(const QString& aMarker)
{
    return QStringLiteral("%-") + aMarker;
}

} // namespace

QString serverScriptTemplate()
{
    initServerResource();
    QFile file(QStringLiteral(":/server/index.php.template"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Existing CR LF pairs are reduced to LF first; otherwise the next step would turn them into
    // CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString utcStamp(const QDateTime& aUtcTime)
{
    return aUtcTime.toUTC().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral(" UTC+00:00");
}

QString randomServerName(const QString& aFilledSoFar)
{
    RandomSource& random = randomSource();
    QString name = sha512Hex(TBCrypt::GenerateHash(aFilledSoFar, 0));
    const int run = random.between(0, kMaxRemoval);
    // The start leaves room for the run, so the removal ends within the window: a run of 19 starts
    // at 88 at the latest.
    const int at = random.between(0, kRemovalWindow - run);
    name.remove(at, run);
    name += randomText(random.between(15, 24), true);
    return shuffleText(name);
}

TServerFiles generateServerFiles(const QString& aWebsiteAddress, const QString& aIdentifier,
                                 const QString& aLanguage, const QDateTime& aUtcTime)
{
    const TIssuedKey key = issueOperatorKey(aWebsiteAddress, aIdentifier);
    TServerFiles files;
    files.KeyFileText = key.KeyFileText;
    files.OperatorCode = key.OperatorCode;
    files.CodeHash = key.CodeHash;
    files.NameHash = key.NameHash;

    QString text = serverScriptTemplate();
    text.replace(fillMarker(QStringLiteral("0")), getVersion());
    for (int number = 1; number <= kServerScriptComments; ++number)
        text.replace(commentMarker(number), localizeText(serverScriptComment(number), aLanguage));
    text.replace(fillMarker(QStringLiteral("1")), utcStamp(aUtcTime));
    // Every occurrence gets the same name. Names hold only letters and digits, so they cannot form
    // a new marker.
    text.replace(fillMarker(QStringLiteral("2")), randomServerName(text));
    text.replace(fillMarker(QStringLiteral("3")), QString::fromLatin1("1"));
    // A new name is made per marker from the text already changed by the one before, so the names
    // must not be computed ahead of the loop.
    for (const char* marker : {"4", "5", "6"})
        text.replace(fillMarker(QLatin1String(marker)), randomServerName(text));
    text.replace(fillMarker(QStringLiteral("7")), key.CodeHash);
    text.replace(fillMarker(QStringLiteral("8")), key.NameHash);
    text.replace(fillMarker(QStringLiteral("9")), QString(QChar(0x00A7)));
    files.ScriptText = text;
    return files;
}

QString writeServerScript(const QString& aFolder, const QString& aScriptText)
{
    const QString folder = QDir(aFolder).filePath(QString::fromLatin1(kServerFolder));
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(QString::fromLatin1(kServerScriptFile));
    return writeFileSafely(path, aScriptText.toUtf8()) ? path : QString();
}

TServerFilesWritten writeServerFiles(const QString& aFolder, const TServerFiles& aFiles)
{
    TServerFilesWritten written;
    const QString folder = QDir(aFolder).filePath(QString::fromLatin1(kServerFolder));
    if (!QDir().mkpath(folder)) {
        written.Result = {false, QStringLiteral("cannot create %1").arg(folder)};
        return written;
    }
    const QString scriptPath = QDir(folder).filePath(QString::fromLatin1(kServerScriptFile));
    const QString keyPath = QDir(aFolder).filePath(QLatin1String(kOperatorKeyFileName));
    TSafeFile script(scriptPath);
    TSafeFile key(keyPath, TFileAccess::Private);
    // Both files are prepared before either is committed, so a failure here or with the key
    // returns while the earlier pair is still in place.
    if (!script.open() || !script.write(aFiles.ScriptText.toUtf8()) || !script.prepare()) {
        written.Result = script.result();
        return written;
    }
    if (!key.open() || !key.write(aFiles.KeyFileText.toUtf8()) || !key.prepare()) {
        written.Result = key.result();
        return written;
    }
    written.Result = TSafeFile::commitTogether({&script, &key});
    // The paths stay empty unless both files were committed.
    if (written.Result.Ok) {
        written.ScriptPath = scriptPath;
        written.KeyPath = keyPath;
    }
    return written;
}

} // namespace qv
