// The commands of this module register themselves in the module's own
// registry as they load; the program takes them from here.
#include "../CliCommand.h"

extern "C" Q_DECL_EXPORT const std::vector<qv::cli::CliCommand>* quorvistaCliServiceCommands()
{
    return &qv::cli::CliRegistry::instance().commands();
}
