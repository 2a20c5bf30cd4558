// quorvista-cli bcrypt: hashes secrets for the server values, or checks one
// against a hash. Secrets come from standard input only, never from the
// arguments, so they do not show in the process list.
#include "CliCommand.h"

#include "security/BCrypt.h"

#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

namespace {

constexpr int kDefaultCost = 12;
constexpr int kMinVerifiableCost = 4; // PHP and crypt(3) refuse lower costs

const char kUsage[] =
    "bcrypt [--cost N] | bcrypt --verify HASH  (secrets from standard input, one per line; "
    "prints one $2y$ hash per line; N is 4..31, default 12, or 0 for markers that PHP cannot "
    "verify; --verify exits 0 on a match, 1 otherwise)";

struct Options {
    int cost = kDefaultCost;
    std::optional<QString> verifyHash;
};

int usageError(const QString& aMessage)
{
    QTextStream err(stderr);
    err << "quorvista-cli bcrypt: " << aMessage << "\nusage: quorvista-cli " << kUsage << "\n";
    return qv::cli::kUsageError;
}

std::optional<int> parseCost(const QString& aText)
{
    bool ok = false;
    const int cost = aText.toInt(&ok);
    if (!ok || (cost != 0 && (cost < kMinVerifiableCost || cost > qv::TBCrypt::kMaxCost)))
        return std::nullopt;
    return cost;
}

// Returns the options, or an error message.
std::variant<Options, QString> parseArguments(const QStringList& aArgs)
{
    Options options;
    bool costGiven = false;
    for (qsizetype i = 0; i < aArgs.size(); ++i) {
        const QString& arg = aArgs[i];
        if (arg != QLatin1String("--cost") && arg != QLatin1String("--verify"))
            return QStringLiteral("unexpected argument (secrets are read from standard input only)");
        if (i + 1 >= aArgs.size())
            return arg + QStringLiteral(" needs a value");
        const QString& value = aArgs[++i];
        if (arg == QLatin1String("--cost")) {
            const std::optional<int> cost = parseCost(value);
            if (!cost)
                return QStringLiteral("the cost must be 0 or 4..31");
            options.cost = *cost;
            costGiven = true;
        } else {
            options.verifyHash = value;
        }
    }
    if (costGiven && options.verifyHash)
        return QStringLiteral("--verify takes the cost from the hash");
    return options;
}

// One line of standard input without its line break (and a trailing CR);
// nothing at the end of the input.
std::optional<QString> readSecret()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

int verify(const QString& aHash)
{
    if (aHash.size() != qv::TBCrypt::kHashLength)
        QTextStream(stderr) << "quorvista-cli bcrypt: the hash is not 60 characters long\n";
    const QString secret = readSecret().value_or(QString());
    return qv::TBCrypt::CompareHash(secret, aHash) ? 0 : 1;
}

int hashAll(int aCost)
{
    QTextStream out(stdout);
    while (const std::optional<QString> secret = readSecret()) {
        out << qv::TBCrypt::GenerateHash(*secret, aCost) << '\n';
        out.flush();
    }
    return 0;
}

int runBcrypt(const QStringList& aArgs)
{
    const std::variant<Options, QString> parsed = parseArguments(aArgs);
    if (const QString* message = std::get_if<QString>(&parsed))
        return usageError(*message);
    const Options& options = std::get<Options>(parsed);
    return options.verifyHash ? verify(*options.verifyHash) : hashAll(options.cost);
}

const qv::cli::CliRegistration kRegistration({"bcrypt", kUsage, runBcrypt});

} // namespace
