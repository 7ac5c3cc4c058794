/*
 * Does no work and returns status 2; it cannot be linked together with commands_check.cpp or
 * commands_tables.cpp, which define the same functions.
 */
#include "commands.h"
namespace spider::maps {
int BuildTables(const TablesArgs&, std::ostream&) { return 2; }
int CheckContent(const CheckArgs&, std::ostream&) { return 2; }
}
