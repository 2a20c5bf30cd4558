// quorvista-cli bcrypt: hashes secrets for the server values, or checks one
// against a hash. Secrets come from standard input only, never from the
// arguments, so they do not show in the process list.
#include "../CliCommand.h"

#include "security/BCrypt.h"

#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <string>
#include <variant>

namespace {

constexpr int kDefaultCost = 12;
constexpr int kMinVerifiableCost = 4; // PHP and crypt(3) refuse lower costs

constexpr int kDataError = 65; // sysexits.h: a secret that cannot be hashed as PHP would check it
// Longer lines are refused unread: the secrets of the program are below 200
// characters, and bcrypt uses the first 72 bytes only.
constexpr std::size_t kMaxLineBytes = 4096;

const char kUsage[] =
    "bcrypt [--cost N] | bcrypt --verify HASH  (secrets from standard input, one per line of at most 4096 bytes "
    "of UTF-8 without NUL; prints one $2y$ hash per line; N is 4..31, default 12, or 0 for markers that PHP "
    "cannot verify; --verify takes $2y$, $2a$ and $2b$ hashes and exits 0 on a match, 1 otherwise; "
    "exits 65 on a secret that is not UTF-8, holds NUL or is too long)";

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

// One line of standard input.
struct Line {
    bool End = false;   // nothing more to read
    QString Secret;
    QString Problem;    // why the line cannot be a secret
};

// One line of standard input without its line break (and a trailing CR),
// read at most kMaxLineBytes at a time: an overlong line is skipped to its
// end without being held.
Line readSecret(int aNumber)
{
    Line line;
    std::string bytes;
    bool overlong = false;
    int c = 0;
    bool any = false;
    while ((c = std::getchar()) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (bytes.size() <= kMaxLineBytes)
            bytes.push_back(char(c));
        else
            overlong = true;
    }
    if (!any) {
        line.End = true;
        return line;
    }
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    const QString where = QStringLiteral("line %1: ").arg(aNumber);
    if (overlong || bytes.size() > kMaxLineBytes) {
        line.Problem = where + QStringLiteral("longer than %1 bytes").arg(kMaxLineBytes);
        return line;
    }
    if (bytes.find('\0') != std::string::npos) {
        line.Problem = where + QStringLiteral("holds a NUL byte, which PHP would never verify");
        return line;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    line.Secret = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        line.Problem = where + QStringLiteral("is not UTF-8, which PHP would never verify");
    return line;
}

int badSecret(const QString& aProblem)
{
    QTextStream(stderr) << "quorvista-cli bcrypt: " << aProblem << "\n";
    return kDataError;
}

// PHP's password_verify takes $2a$ and $2b$ as well: for the secrets bcrypt
// reads (at most 72 bytes) they compute what $2y$ computes.
QString asY(const QString& aHash)
{
    if (aHash.startsWith(QLatin1String("$2a$")) || aHash.startsWith(QLatin1String("$2b$")))
        return QStringLiteral("$2y$") + aHash.mid(4);
    return aHash;
}

int verify(const QString& aHash)
{
    if (aHash.size() != qv::TBCrypt::kHashLength)
        QTextStream(stderr) << "quorvista-cli bcrypt: the hash is not 60 characters long\n";
    const Line line = readSecret(1);
    if (!line.Problem.isEmpty())
        return badSecret(line.Problem);
    return qv::TBCrypt::CompareHash(line.Secret, asY(aHash)) ? 0 : 1;
}

int hashAll(int aCost)
{
    QTextStream out(stdout);
    for (int number = 1;; ++number) {
        const Line line = readSecret(number);
        if (line.End)
            return 0;
        if (!line.Problem.isEmpty())
            return badSecret(line.Problem);
        out << qv::TBCrypt::GenerateHash(line.Secret, aCost) << '\n';
        out.flush();
    }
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
