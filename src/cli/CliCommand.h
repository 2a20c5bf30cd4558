#pragma once

#include <QStringList>

#include <functional>
#include <vector>

namespace qv::cli {

// One sub-command of quorvista-cli. Each command file registers itself with
// a file-scope CliRegistration, so main.cpp never needs to know the list.
// Commands that need more than QtCore, zlib and minizip (the database, the
// network, OpenSSL) live in the services module, loaded only when one of
// them or the full list is asked for.
struct CliCommand {
    const char* name;
    const char* usage;    // one line, shown by "quorvista-cli help"
    std::function<int(const QStringList& aArgs)> run; // arguments after the name
};

class CliRegistry {
public:
    static CliRegistry& instance();
    void add(CliCommand aCommand);
    const CliCommand* find(const QString& aName) const;
    const std::vector<CliCommand>& commands() const { return FCommands; }

private:
    std::vector<CliCommand> FCommands;
};

struct CliRegistration {
    explicit CliRegistration(CliCommand aCommand) { CliRegistry::instance().add(std::move(aCommand)); }
};

// Exit code of a command line that cannot be understood.
inline constexpr int kUsageError = 64;

} // namespace qv::cli
