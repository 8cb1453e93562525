// How the tool names and describes types: the one place that ptype's printer grows in.
#ifndef DBGINFO_TOOLS_OCDINFO_TYPEPRINTER_H
#define DBGINFO_TOOLS_OCDINFO_TYPEPRINTER_H

#include <cstdint>
#include <ostream>
#include <string>

#include "database/Type.h"
#include "database/TypeTable.h"

// The name as the host shows it: "unsigned " before it when the flags have the unsigned
// bit set; "<anonymous>" for a record without a name; "<none>" for no type at all.
std::string TypeName(I_Type* type);
// The kind's name and code, such as "struct(16)"; "?(9)" for a code without a name.
std::string KindText(uint16_t kind);
// Every record of the table from index 0, one line each under a header: index, kind,
// size in bits, flags, then the record's own name last (names may hold blanks).
void PrintTypeTable(std::ostream& out, C_TypeTable& table);
// Everything the record holds: kind, size, flags, base-type chain, bounds and fields.
void PrintTypeDetails(std::ostream& out, C_Type& type);

#endif
