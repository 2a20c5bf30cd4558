/*
 * Keeps every registered command in one process-wide list sorted by name, so help prints in order
 * and lookup by exact name is a plain scan.
 */
#include "CliCommand.h"

#include <algorithm>

namespace qv::cli {

CliRegistry& CliRegistry::instance()
{
    // Built on first use, so file-scope registrations may run in any order.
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
