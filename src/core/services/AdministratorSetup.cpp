/*
 * Does the file and website work behind the administrator's guided setup: writes the server script
 * and robots.txt, asks the website for its state, and clears up at the end. Each website check
 * builds its own client, tests reachability first and stops at the first answer that is not "ok",
 * giving a message for it. Nothing is remembered between calls: checkUpload returns the robots
 * result in its step, and adviceAfterRights takes it as an argument.
 */
#include "services/AdministratorSetup.h"

#include "services/Installation.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/ReplyCodes.h"
#include "exchange/ServerScript.h"
#include "exchange/WebClient.h"
#include "platform/SafeWrite.h"
#include "security/OperatorKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

const QString kRobotsName = QStringLiteral("robots.txt");
// The messages below spell this rule out again, so a change here must be made there too.
const QString kRule = QStringLiteral("Disallow: /quorvista/");

// All four arguments are plain const char*, so a swapped pair still compiles; keep the order
// English, Kazakh, Russian, Ukrainian.
QString localized(const char* aEn, const char* aKk, const char* aRu, const char* aUk)
{
    return QStringLiteral("%en[") + QString::fromUtf8(aEn) + QStringLiteral("]en%%kk[")
           + QString::fromUtf8(aKk) + QStringLiteral("]kk%%ru[") + QString::fromUtf8(aRu)
           + QStringLiteral("]ru%%uk[") + QString::fromUtf8(aUk) + QStringLiteral("]uk%");
}

TWebClient clientFor(const QString& aWebsiteAddress, const QString& aIdentifier)
{
    return TWebClient(aWebsiteAddress, QString::fromLatin1(kSidPrefix) + aIdentifier);
}

bool answers(const TWebReply& aReply)
{
    return aReply.text().toLower() == QLatin1String("ok");
}

} // namespace

QString robotsLineIncorrect()
{
    return localized("The line \"<b>Disallow: /quorvista/</b>\" in robots.txt is incorrect",
                     "robots.txt файлындағы \"<b>Disallow: /quorvista/</b>\" жолы дұрыс емес",
                     "Строка \"<b>Disallow: /quorvista/</b>\" в robots.txt указана неверно",
                     "Рядок \"<b>Disallow: /quorvista/</b>\" у robots.txt вказано неправильно");
}

QString robotsLineNotFound()
{
    return localized("The line \"<b>Disallow: /quorvista/</b>\" in robots.txt not found",
                     "robots.txt файлында \"<b>Disallow: /quorvista/</b>\" жолы табылмады",
                     "Строка \"<b>Disallow: /quorvista/</b>\" в robots.txt не найдена",
                     "Рядок \"<b>Disallow: /quorvista/</b>\" у robots.txt не знайдено");
}

QString robotsFileNotFound()
{
    return localized("File robots.txt not found on website", "Веб-сайтта robots.txt файлы табылмады",
                     "Файл robots.txt на веб-сайте не найден", "Файл robots.txt на веб-сайті не знайдено");
}

QString saveScriptForUpload(const QString& aFolder, const QString& aScriptText)
{
    // Removed first, whether or not the script can then be written; a failed removal is not
    // reported.
    QFile::remove(QDir(aFolder).filePath(QLatin1String(kOperatorKeyFileName)));
    return writeServerScript(aFolder, aScriptText);
}

// A folder that is already absent counts as removed, so the step can be repeated.
bool removeUploadFolder(const QString& aFolder)
{
    QDir upload(QDir(aFolder).filePath(QLatin1String(kServerFolder)));
    return !upload.exists() || upload.removeRecursively();
}

TSetupStep checkUpload(const QString& aWebsiteAddress, const QString& aIdentifier)
{
    const TWebClient client = clientFor(aWebsiteAddress, aIdentifier);
    TSetupStep step;
    const TWebReply folder = client.reachability(client.scriptUrl());
    if (!answers(folder)) {
        step.Message =
            folder.text() == QLatin1String("-") ? texts::configurationNotFound() : folder.text().toLower();
        return step;
    }
    // Stored before the status is looked at, so a step refused for its status carries it too; when
    // the folder did not answer, Robots stays 0.
    step.Robots = client.robots();
    const QString status = client.status().text();
    if (isConfigurationCode(status)) {
        step.Done = true;
        return step;
    }
    step.Message = setupStatusMessage(status);
    return step;
}

// Results other than 1, 2 and 200 share the last return: 404 gives the full file, and so does 0,
// the value left when the check never ran.
TRobotsAdvice adviceAfterRights(int aRobots)
{
    if (aRobots == 1)
        return {};
    if (aRobots == 2)
        return {TRobotsFile::RuleOnly, robotsLineIncorrect()};
    if (aRobots == 200)
        return {TRobotsFile::RuleOnly, robotsLineNotFound()};
    return {TRobotsFile::Full, QString()};
}

TIndexingCheck checkIndexing(const QString& aWebsiteAddress, const QString& aIdentifier)
{
    const TWebClient client = clientFor(aWebsiteAddress, aIdentifier);
    TIndexingCheck check;
    // The address is tried before the script folder, and the first failure ends the check without
    // asking for robots.txt.
    for (const QString& url : {aWebsiteAddress, client.scriptUrl()}) {
        const TWebReply reply = client.reachability(url);
        if (!answers(reply)) {
            check.Message = reply.text().toLower();
            return check;
        }
    }
    switch (const int robots = client.robots()) {
    case 1: check.Done = true; return check;
    case 200:
        check.Message = robotsLineNotFound();
        check.File = TRobotsFile::RuleOnly;
        return check;
    // Here 2 brings a message without a file, whereas adviceAfterRights pairs it with RuleOnly.
    case 2: check.Message = robotsLineIncorrect(); return check;
    case 404:
        check.Message = robotsFileNotFound();
        check.File = TRobotsFile::Full;
        return check;
    default: check.Message = QString::number(robots); return check;
    }
}

QString writeRobotsFile(const QString& aFolder, TRobotsFile aKind)
{
    // None is tested before mkpath, so that no folder is created for it.
    if (aKind == TRobotsFile::None || !QDir().mkpath(aFolder))
        return {};
    const QString text = aKind == TRobotsFile::Full ? QStringLiteral("User-agent: *\r\n") + kRule : kRule;
    const QString path = QDir(aFolder).filePath(kRobotsName);
    return writeFileSafely(path, text.toUtf8()) ? path : QString();
}

bool installedForAccount()
{
    // Only the program's own menu entry counts (one of the same name that
    // it did not write does not).
    return TInstallation::current().installed();
}

// aFolder has to be the data folder itself, since the last step can delete it with all its
// contents. On a computer with the program installed, only the three named items are removed and
// the rest stays. Failed deletions are not reported.
void finishSetup(const QString& aFolder)
{
    const QDir folder(aFolder);
    QFile::remove(folder.filePath(QLatin1String(kOperatorKeyFileName)));
    removeUploadFolder(aFolder);
    QFile::remove(folder.filePath(kRobotsName));
    if (!installedForAccount())
        QDir(aFolder).removeRecursively();
}

} // namespace qv
