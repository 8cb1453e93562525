// ocdinfo symbols: symbols as the host finds them from a scope.
#ifndef DBGINFO_TOOLS_OCDINFO_SYMBOLCOMMANDS_H
#define DBGINFO_TOOLS_OCDINFO_SYMBOLCOMMANDS_H

#include <ostream>
#include <string>
#include <vector>

#include "database/Scope.h"

// The symbols of scope alone, sorted by name (the hash table's own order is not stable
// from one build of the table to the next).
std::vector<C_Symbol*> SymbolsByName(const C_Scope& scope);
// "count 0:0100 class 2 space 0x10040000 bit 0 size 16 type unsigned int": name, stored
// address pair, storage class, memory-space code, bit offset, the type's size in bits,
// then the type's spelling (TypeName).
void PrintSymbol(std::ostream& out, C_Symbol& symbol);
// The symbols of from and of every scope that encloses it, innermost first, each scope
// under a header line.
void PrintVisibleSymbols(std::ostream& out, const C_Scope& from);
// Each name looked up from `from` as the host does (enclosing scopes, then the case
// retry). A name not found is reported on err; answers whether every name was found.
bool PrintNamedSymbols(std::ostream& out, std::ostream& err, C_Scope& from,
                       const std::vector<std::string>& names);

#endif
