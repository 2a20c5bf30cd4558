#include "CliCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#ifdef QUORVISTA_CLI_HAS_GUI
#include <QGuiApplication>
#endif

namespace qv::cli {

CliRegistry& CliRegistry::instance()
{
    static CliRegistry registry;
    return registry;
}

void CliRegistry::add(CliCommand aCommand)
{
    FCommands.push_back(std::move(aCommand));
    std::sort(FCommands.begin(), FCommands.end(),
              [](const CliCommand& a, const CliCommand& b) { return qstrcmp(a.name, b.name) < 0; });
}

const CliCommand* CliRegistry::find(const QString& aName) const
{
    for (const CliCommand& command : FCommands)
        if (aName == QLatin1String(command.name))
            return &command;
    return nullptr;
}

} // namespace qv::cli

namespace {

void printUsage(FILE* aOut)
{
    QTextStream out(aOut);
    out << "usage: quorvista-cli COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const qv::cli::CliCommand& command : qv::cli::CliRegistry::instance().commands())
        out << "  " << command.usage << "\n";
}

} // namespace

int main(int argc, char* argv[])
{
    // QImage needs no display, but some commands render fonts: the offscreen
    // platform keeps them independent of any desktop session.
#ifdef QUORVISTA_CLI_HAS_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("quorvista-cli"));

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help")) {
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? qv::cli::kUsageError : 0;
    }
    const qv::cli::CliCommand* command = qv::cli::CliRegistry::instance().find(args.first());
    if (!command) {
        QTextStream(stderr) << "quorvista-cli: unknown command \"" << args.first() << "\"\n";
        printUsage(stderr);
        return qv::cli::kUsageError;
    }
    return command->run(args.mid(1));
}
