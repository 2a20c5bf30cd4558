#include "CliCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>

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
    const qv::cli::CliCommand* command =
        argc > 1 ? qv::cli::CliRegistry::instance().find(QString::fromLocal8Bit(argv[1])) : nullptr;
#ifdef QUORVISTA_CLI_HAS_GUI
    // Commands that render images need a GUI application, but never a
    // display: they run on the offscreen platform.
    std::unique_ptr<QCoreApplication> app;
    if (command && command->needsGui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
#else
    auto app = std::make_unique<QCoreApplication>(argc, argv);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("quorvista-cli"));

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help")) {
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? qv::cli::kUsageError : 0;
    }
    if (!command) {
        QTextStream(stderr) << "quorvista-cli: unknown command \"" << args.first() << "\"\n";
        printUsage(stderr);
        return qv::cli::kUsageError;
    }
    return command->run(args.mid(1));
}
