#include "commands.h"
namespace spider::maps {
int RateFiles(const RateArgs&, std::ostream&, std::ostream&) { return 2; }
int BuildTables(const TablesArgs&, std::ostream&) { return 2; }
int CheckContent(const CheckArgs&, std::ostream&) { return 2; }
}
