// quorvista-cli server-files: what the administrator's "Continue" produces,
// for setting a server up without the desktop program: the server script in
// DIR/quorvista/index.php and the operator's key file DIR/Operator.key.
#include "CliCommand.h"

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
    // The temporary stream is flushed when it is destroyed at the end of this statement, so the
    // message is out before the exit code is returned.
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
        // Picks the field that the next word will fill. A null target marks a word that is no
        // known option, so this command takes no positional arguments.
        QString* target = name == QLatin1String("--site")         ? &aOptions.site
                        : name == QLatin1String("--identifier") ? &aOptions.identifier
                        : name == QLatin1String("--out")        ? &aOptions.out
                        : name == QLatin1String("--lang")       ? &aOptions.language
                                                                : nullptr;
        if (!target)
            return QStringLiteral("unexpected argument %1").arg(name);
        // Checked before the index moves on. The value itself is not inspected: "--site --out"
        // would store "--out" as the site. A repeated option overwrites the earlier value.
        if (i + 1 >= aArgs.size())
            return name + QStringLiteral(" needs a value");
        *target = aArgs[++i];
    }
    // An option given with an empty value counts as missing too.
    if (aOptions.site.isEmpty() || aOptions.identifier.isEmpty() || aOptions.out.isEmpty())
        return QStringLiteral("--site, --identifier and --out are required");
    // An empty language is let through because runServerFiles then uses the one loadLanguage
    // returns.
    if (!aOptions.language.isEmpty() && !qv::isLanguageCode(aOptions.language))
        return QStringLiteral("--lang needs one of en, kk, ru, uk");
    return {};
}

int runServerFiles(const QStringList& aArgs)
{
    Options options;
    if (const QString error = parseArguments(aArgs, options); !error.isEmpty())
        return usageError(error);

    // The address and the identifier pass the same filters as in the program.
    const QString host = qv::settleWebsiteAddress(options.site, int(options.site.size())).Text;
    // The check applies to the filtered host, while the message quotes the address as it was
    // typed.
    if (!qv::isPlausibleHost(host))
        return usageError(QStringLiteral("%1 is no website address").arg(options.site));
    // From here on only the filtered identifier is used; the typed one serves just for the error
    // message.
    const QString identifier = qv::filterIdentifier(options.identifier, int(options.identifier.size())).Text;
    if (!qv::isValidIdentifier(identifier))
        return usageError(QStringLiteral("%1 is no account identifier").arg(options.identifier));
    const QString language = options.language.isEmpty() ? qv::loadLanguage() : options.language;

    const QString website = qv::websiteAddressOf(host);
    // Both texts are made in one call from the same website, identifier and language, after all
    // arguments have passed and before the disk is touched.
    const qv::TServerFiles files = qv::generateServerFiles(website, identifier, language);
    QTextStream err(stderr);
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(options.out)) {
        err << "quorvista-cli server-files: cannot create " << options.out << "\n";
        return 1;
    }
    // Both writers return an empty text on failure. Both are run before either result is tested,
    // so exit code 1 can mean that one of the two files was written.
    const QString script = qv::writeServerScript(options.out, files.ScriptText);
    const QString key = qv::writeOperatorKeyFile(options.out, files.KeyFileText);
    if (script.isEmpty() || key.isEmpty()) {
        err << "quorvista-cli server-files: cannot write into " << options.out << "\n";
        return 1;
    }
    QTextStream out(stdout);
    // The identifier is held without its prefix, which is added for display: 1-2-3-1001 prints as
    // S-1-5-21-1-2-3-1001. The last two lines are what the writers returned.
    out << "website " << website << "\noperator S-1-5-21-" << identifier << "\n" << script << "\n" << key << "\n";
    return 0;
}

// CliCommand holds plain pointers to the name and usage, so both must live as long as the
// registry; a literal and a file-scope array do.
const qv::cli::CliRegistration kRegistration({"server-files", kUsage, runServerFiles});

} // namespace
