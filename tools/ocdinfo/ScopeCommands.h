// ocdinfo scopes: the scope forest as the loaders left it.
#ifndef DBGINFO_TOOLS_OCDINFO_SCOPECOMMANDS_H
#define DBGINFO_TOOLS_OCDINFO_SCOPECOMMANDS_H

#include <ostream>
#include <string>

#include "TypePrinter.h"
#include "database/Scope.h"

// "0:4000-0:7fff file 1 symbols 3": range, file index and symbol count.
std::string DescribeScope(const C_Scope& scope);
// root and its siblings with everything nested in them: a line "scope RANGE ..." for
// each, under it its own symbols sorted by name (as PrintSymbol writes them) and then its
// children; two blanks of indent per level.
void PrintScopeForest(std::ostream& out, const C_Scope* root, const TypeNames& names);

#endif
