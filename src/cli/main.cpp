#include "CliCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTextStream>

#include <cstdio>

namespace {

void printUsage(FILE* aOut)
{
    QTextStream out(aOut);
    out << "usage: quorvista-cli COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const qv::cli::CliCommand& command : qv::cli::CliRegistry::instance().commands())
        out << "  " << command.usage << "\n";
}

// Adds the commands of the services module, which lies beside the program
// (or, installed, in its private library folder).
// The sheet check and the QR code are built in: they start without loading
// the database, network and OpenSSL libraries the module brings, which cost
// more than a small sheet's whole check.
bool loadServiceCommands()
{
    using TCommands = const std::vector<qv::cli::CliCommand>* (*)();
    const QDir own(QCoreApplication::applicationDirPath());
    QString path = own.filePath(QStringLiteral(QV_CLI_SERVICES_MODULE));
    // Installed, the module lives in the program's private library folder.
    if (!QFileInfo::exists(path))
        path = QDir::cleanPath(own.filePath(QStringLiteral(QV_CLI_SERVICES_INSTALLED "/" QV_CLI_SERVICES_MODULE)));
    QLibrary module(path);
    // The module stays loaded: its commands run from it.
    const auto commands = reinterpret_cast<TCommands>(module.resolve("quorvistaCliServiceCommands"));
    if (!commands) {
        QTextStream(stderr) << "quorvista-cli: cannot load the services module: " << module.errorString() << "\n";
        return false;
    }
    for (const qv::cli::CliCommand& command : *commands())
        qv::cli::CliRegistry::instance().add(command);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvista-cli"));

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help")) {
        loadServiceCommands();
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? qv::cli::kUsageError : 0;
    }
    const qv::cli::CliCommand* command = qv::cli::CliRegistry::instance().find(args.first());
    if (!command && loadServiceCommands())
        command = qv::cli::CliRegistry::instance().find(args.first());
    if (!command) {
        QTextStream(stderr) << "quorvista-cli: unknown command \"" << args.first() << "\"\n";
        printUsage(stderr);
        return qv::cli::kUsageError;
    }
    return command->run(args.mid(1));
}
