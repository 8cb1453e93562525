// ocdinfo symbols: symbols as the host finds them from a scope.
#ifndef DBGINFO_TOOLS_OCDINFO_SYMBOLCOMMANDS_H
#define DBGINFO_TOOLS_OCDINFO_SYMBOLCOMMANDS_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Address.h"
#include "TypePrinter.h"
#include "database/DBGInfoDB.h"
#include "database/Scope.h"

// Where the host's lookups by name start: the innermost scope at an address, or
// without one the first top-level scope (the one the host's search answers for 0:0,
// which holds a copy of every global symbol). Null, reported on err, when no scope
// holds the address.
C_Scope* LookupScope(C_DBGInfoDB& db, const std::optional<TargetAddress>& at, std::ostream& err);
// The symbols of scope alone, sorted by name (the hash table's own order is not stable
// from one build of the table to the next).
std::vector<C_Symbol*> SymbolsByName(const C_Scope& scope);
// "count 0:0100 class 2 space 0x10040000 bit 0 size 16 type unsigned int": name, stored
// address pair, storage class, memory-space code, bit offset, the type's size in bits,
// then the type's spelling (TypeName).
void PrintSymbol(std::ostream& out, C_Symbol& symbol, const TypeNames& names);
// The symbols of from and of every scope that encloses it, innermost first, each scope
// under a header line.
void PrintVisibleSymbols(std::ostream& out, const C_Scope& from, const TypeNames& names);
// ptype of a variable: "variable: " and its declaration ("variable: double ratios[2][3]"),
// then its type as ptype shows a type (PrintTypeDetails); nothing more for a symbol
// without a type.
void PrintVariable(std::ostream& out, C_Symbol& symbol, const TypeNames& names, bool expand);
// Each name looked up from `from` as the host does (enclosing scopes, then the case
// retry). A name not found is reported on err; answers whether every name was found.
bool PrintNamedSymbols(std::ostream& out, std::ostream& err, C_Scope& from,
                       const std::vector<std::string>& names, const TypeNames& typeNames);

#endif
