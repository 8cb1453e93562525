// ocdinfo functions: the function table, bank by bank.
#ifndef DBGINFO_TOOLS_OCDINFO_FUNCTIONCOMMANDS_H
#define DBGINFO_TOOLS_OCDINFO_FUNCTIONCOMMANDS_H

#include <ostream>
#include <regex>

#include "database/DBGInfoDB.h"

// One line per function, banks in order and entries in address order: name with its
// parameters, begin-end, body range, line, local and frame size (signed: the stab
// section reader stores the end of the locals, an offset below the frame base, there),
// frame flag, file index
// and path (last: paths may hold blanks). With a filter, only the functions whose name
// it matches somewhere.
void PrintFunctions(std::ostream& out, C_DBGInfoDB& db, const std::regex* filter);

#endif
