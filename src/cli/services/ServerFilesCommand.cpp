// quorvista-cli server-files: what the administrator's "Continue" produces,
// for setting a server up without the desktop program: the server script in
// DIR/quorvista/index.php and the operator's key file DIR/Operator.key.
#include "../CliCommand.h"

#include "exchange/ServerScript.h"
#include "exchange/WebsiteAddress.h"
#include "files/LanguageFile.h"
#include "security/OperatorKey.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace {

const char kUsage[] =
    "server-files --site ADDRESS --identifier ID --out DIR [--lang en|kk|ru|uk]  (writes DIR/quorvista/index.php "
    "and DIR/Operator.key for the website and the operator's account identifier, the part after S-1-5-21-; "
    "exits 0 on success, 1 when a file cannot be written)";

int usageError(const QString& aMessage)
{
    QTextStream(stderr) << "quorvista-cli server-files: " << aMessage << "\nusage: quorvista-cli " << kUsage << "\n";
    return qv::cli::kUsageError;
}

struct Options {
    QString site;
    QString identifier;
    QString out;
    QString language;
};

// The error message, or empty when the arguments are complete.
QString parseArguments(const QStringList& aArgs, Options& aOptions)
{
    for (qsizetype i = 0; i < aArgs.size(); ++i) {
        const QString& name = aArgs[i];
        QString* target = name == QLatin1String("--site")         ? &aOptions.site
                        : name == QLatin1String("--identifier") ? &aOptions.identifier
                        : name == QLatin1String("--out")        ? &aOptions.out
                        : name == QLatin1String("--lang")       ? &aOptions.language
                                                                : nullptr;
        if (!target)
            return QStringLiteral("unexpected argument %1").arg(name);
        if (i + 1 >= aArgs.size())
            return name + QStringLiteral(" needs a value");
        *target = aArgs[++i];
    }
    if (aOptions.site.isEmpty() || aOptions.identifier.isEmpty() || aOptions.out.isEmpty())
        return QStringLiteral("--site, --identifier and --out are required");
    if (!aOptions.language.isEmpty() && !qv::isLanguageCode(aOptions.language))
        return QStringLiteral("--lang needs one of en, kk, ru, uk");
    return {};
}

// Why the site as typed is not the host the files would be made for, or
// empty. Normalising is fine: case, surrounding blanks, an "http://" or
// "https://" in front, a path after the host (the script's folder).
QString siteProblem(const QString& aSite, const QString& aHost)
{
    QString rest = aSite.trimmed();
    for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")})
        if (rest.startsWith(scheme, Qt::CaseInsensitive)) {
            rest.remove(0, scheme.size());
            break;
        }
    const QString typed = rest.left(rest.indexOf(QLatin1Char('/'))).toLower();
    if (typed.contains(QLatin1Char(':')))
        return QStringLiteral("%1: a port cannot be given, the script is reached at https://HOST/quorvista/")
            .arg(aSite);
    if (typed != aHost)
        return QStringLiteral("%1: not a host name (it would become %2)").arg(aSite, aHost);
    // DNS: at most 253 characters, labels of at most 63, in the ASCII form
    // the requests use.
    const QString ascii = qv::requestUrl(aHost);
    if (ascii.size() > 253)
        return QStringLiteral("%1: the host name is longer than 253 characters").arg(aSite);
    for (const QString& label : ascii.split(QLatin1Char('.')))
        if (label.size() > 63)
            return QStringLiteral("%1: a part of the host name is longer than 63 characters").arg(aSite);
    return {};
}

// Why the identifier as typed is not the account the key would be made
// for, or empty. An "S-1-5-21-" in front is fine.
QString identifierProblem(const QString& aTyped, const QString& aIdentifier)
{
    QString typed = aTyped.trimmed();
    if (typed.startsWith(QLatin1String(qv::kSidPrefix)))
        typed.remove(0, qsizetype(qstrlen(qv::kSidPrefix)));
    if (typed != aIdentifier)
        return QStringLiteral("%1: not an account identifier (it would become %2)").arg(aTyped, aIdentifier);
    for (const QString& part : aIdentifier.split(QLatin1Char('-'))) {
        bool ok = false;
        const qulonglong value = part.toULongLong(&ok);
        if (!ok || part.size() > 10 || value > 0xFFFFFFFFull)
            return QStringLiteral("%1: the part %2 is above 4294967295, which no account identifier has")
                .arg(aTyped, part);
    }
    return {};
}

int runServerFiles(const QStringList& aArgs)
{
    Options options;
    if (const QString error = parseArguments(aArgs, options); !error.isEmpty())
        return usageError(error);

    // The address and the identifier pass the same filters as in the program,
    // but what the filters would rewrite (rather than merely normalise) is
    // refused: the files would be made for another site or account.
    const QString host = qv::settleWebsiteAddress(options.site, int(options.site.size())).Text;
    if (!qv::isPlausibleHost(host))
        return usageError(QStringLiteral("%1 is no website address").arg(options.site));
    if (const QString problem = siteProblem(options.site, host); !problem.isEmpty())
        return usageError(problem);
    const QString identifier = qv::filterIdentifier(options.identifier, int(options.identifier.size())).Text;
    if (!qv::isValidIdentifier(identifier))
        return usageError(QStringLiteral("%1 is no account identifier").arg(options.identifier));
    if (const QString problem = identifierProblem(options.identifier, identifier); !problem.isEmpty())
        return usageError(problem);
    const QString language = options.language.isEmpty() ? qv::loadLanguage() : options.language;

    const QString website = qv::websiteAddressOf(host);
    const qv::TServerFiles files = qv::generateServerFiles(website, identifier, language);
    QTextStream err(stderr);
    if (!QDir().mkpath(options.out)) {
        err << "quorvista-cli server-files: cannot create " << options.out << "\n";
        return 1;
    }
    const qv::TServerFilesWritten written = qv::writeServerFiles(options.out, files);
    if (!written.Result.Ok) {
        err << "quorvista-cli server-files: " << written.Result.Error << " (nothing written)\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "website " << website << "\noperator S-1-5-21-" << identifier << "\n" << written.ScriptPath << "\n"
        << written.KeyPath << "\n";
    return 0;
}

const qv::cli::CliRegistration kRegistration({"server-files", kUsage, runServerFiles});

} // namespace
