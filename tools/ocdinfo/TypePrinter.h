// How the tool spells types: every command that shows a type goes through here.
#ifndef DBGINFO_TOOLS_OCDINFO_TYPEPRINTER_H
#define DBGINFO_TOOLS_OCDINFO_TYPEPRINTER_H

#include <cstdint>
#include <ostream>
#include <string>

#include "database/Type.h"
#include "database/TypeTable.h"

// A type as C would write it without a declared name: "unsigned int", "struct shape *",
// "short [3][4]", "int (*)()". A record with a name is spelled by it ("struct", "union"
// or "enum" before the names of those kinds; "unsigned " before an unsigned integer's
// name when the name is made of C's integer words, as "int" or "short int"). Records
// without one are spelled from what they hold: "<signed 32-bit>", "<float 64-bit>",
// "<incomplete>", "struct <anonymous>", and pointers, arrays and functions around the
// spelling of their base. "<...>" stands for a base met again (a cycle) or nested too
// deep; "<none>" for no type at all.
std::string TypeName(I_Type* type);
// The C declaration of name as a thing of that type: "short grid[3][4]",
// "struct shape *next", "int (*measure)()". An empty name gives TypeName.
std::string Declaration(I_Type* type, const std::string& name);
// "struct", "union" or "enum", the word C writes before the names of records of those
// kinds; empty for every other record.
std::string TagKeyword(I_Type& type);
// The kind's name and code, such as "struct(16)"; "?(9)" for a code without a name.
std::string KindText(uint16_t kind);
// Every record of the table from index 0, one line each under a header: index, kind,
// size in bits, flags, then the spelling last (spellings hold blanks).
void PrintTypeTable(std::ostream& out, C_TypeTable& table);
// One record in full: structures and unions as a C definition with one member a line
// and its bit offset and bit count; other records by their spelling, followed by
// " = " and what they are made of when their name hides it ("int = <signed 32-bit>").
// Then kind, size, flags, base type, bounds and member count, one a line.
void PrintTypeDetails(std::ostream& out, C_Type& type);

#endif
