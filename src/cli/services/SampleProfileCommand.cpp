// quorvista-cli sample-profile: writes a local profile of invented people,
// so that the program started with XDG_DATA_HOME pointing at the output
// folder opens at the lock view, and the lock code unlocks it. Screenshots,
// demonstrations and manual tests start from it.
#include "../CliCommand.h"

#include "services/SampleProfile.h"

#include <QTextStream>

#include <optional>
#include <variant>

namespace {

const char kUsage[] =
    "sample-profile --out DIR --people N --role user|operator --lock-code CODE [--lang en|kk|ru|uk]  "
    "(writes DIR/Quorvista and DIR/quorvista-keys for XDG_DATA_HOME=DIR; refuses a folder that already "
    "holds a profile)";

int usageError(const QString& aMessage)
{
    QTextStream(stderr) << "quorvista-cli sample-profile: " << aMessage << "\nusage: quorvista-cli " << kUsage
                        << "\n";
    return qv::cli::kUsageError;
}

// Gives the complete request or the text of the first error found. The loop only collects the
// values; apart from repeats and missing values they are judged after it, so the order of the
// options does not matter.
std::variant<qv::TSampleProfileRequest, QString> parseArguments(const QStringList& aArgs)
{
    qv::TSampleProfileRequest request;
    // Optional, so that an option that was not given differs from one given with an empty value.
    std::optional<QString> out, people, role, code;
    for (qsizetype i = 0; i < aArgs.size(); ++i) {
        const QString& name = aArgs[i];
        // Stays null for --lang alone, which is how the code below recognises it; an unknown name
        // has returned by then.
        std::optional<QString>* target = nullptr;
        std::optional<QString> language;
        if (name == QLatin1String("--out"))
            target = &out;
        else if (name == QLatin1String("--people"))
            target = &people;
        else if (name == QLatin1String("--role"))
            target = &role;
        else if (name == QLatin1String("--lock-code"))
            target = &code;
        else if (name != QLatin1String("--lang"))
            return QStringLiteral("unknown argument \"%1\"").arg(name);
        if (i + 1 >= aArgs.size())
            return name + QStringLiteral(" needs a value");
        const QString& value = aArgs[++i];
        // The language goes straight into the request, so --lang may be repeated and the last one
        // counts, unlike the other options, which are refused when given twice.
        if (!target) {
            request.Options.Language = value;
            continue;
        }
        if (target->has_value())
            return name + QStringLiteral(" is given twice");
        *target = value;
    }
    // An empty folder is refused here. An empty --people or --role gets past the presence checks
    // but fails its own check further down.
    if (!out || out->isEmpty())
        return QStringLiteral("--out DIR is required");
    if (!people)
        return QStringLiteral("--people N is required");
    if (!role)
        return QStringLiteral("--role user|operator is required");
    if (!code)
        return QStringLiteral("--lock-code CODE is required");

    bool ok = false;
    request.Options.People = people->toInt(&ok);
    // The conversion must succeed and the number be in range: "0", "12x" and "1000001" all end
    // here.
    if (!ok || request.Options.People < 1 || request.Options.People > 1000000)
        return QStringLiteral("--people must be a whole number from 1 to 1000000");
    if (*role != QLatin1String("user") && *role != QLatin1String("operator"))
        return QStringLiteral("--role must be user or operator");
    // Anything but "operator" would count as user, so this relies on the check above having
    // refused other words.
    request.Operator = *role == QLatin1String("operator");
    if (!qv::isSampleLockCode(*code))
        return QStringLiteral("--lock-code must be 1 to 51 characters without blanks");
    static const QStringList languages{QStringLiteral("en"), QStringLiteral("kk"), QStringLiteral("ru"),
                                       QStringLiteral("uk")};
    // Checks the request's field, not the argument, so the default that stands when --lang is
    // missing passes through here as well.
    if (!languages.contains(request.Options.Language))
        return QStringLiteral("--lang must be en, kk, ru or uk");
    request.DataHome = *out;
    request.LockCode = *code;
    return request;
}

int runSampleProfile(const QStringList& aArgs)
{
    const auto parsed = parseArguments(aArgs);
    if (const QString* message = std::get_if<QString>(&parsed))
        return usageError(*message);
    // A reference into parsed, which therefore has to stay alive to the end of the function.
    const qv::TSampleProfileRequest& request = std::get<qv::TSampleProfileRequest>(parsed);
    const qv::TSampleProfileResult result = qv::writeSampleProfile(request);
    // Exits 1 with the writer's own message and without the usage line, since the arguments were
    // in order.
    if (!result.Ok) {
        QTextStream(stderr) << "quorvista-cli sample-profile: " << result.Message << "\n";
        return 1;
    }
    // The lock code was typed by the caller; it is not echoed back.
    QTextStream out(stdout);
    out << "profile written: " << result.DataFolder << "\n"
        << "people: " << request.Options.People << " (" << request.Options.Language << ")\n"
        << "role: " << (request.Operator ? "operator" : "user") << "\n"
        << "website: " << result.Website << "\n";
    // The PIN is printed for the user role only; an operator's profile gets no such line.
    if (!request.Operator)
        out << "signed in as PIN " << result.AccountCode << "\n";
    // Prints the folder as the result reports it, not as it was typed after --out.
    out << "start with: XDG_DATA_HOME=" << result.DataHome << " quorvista\n";
    return 0;
}

// Ties the command's name to its usage text and function; constructing this object is the only use
// of them in this file.
const qv::cli::CliRegistration kRegistration({"sample-profile", kUsage, runSampleProfile});

} // namespace
