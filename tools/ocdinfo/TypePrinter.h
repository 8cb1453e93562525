// How the tool spells types: every command that shows a type goes through here.
#ifndef DBGINFO_TOOLS_OCDINFO_TYPEPRINTER_H
#define DBGINFO_TOOLS_OCDINFO_TYPEPRINTER_H

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "database/Type.h"
#include "database/TypeTable.h"

// What the spelling of one record learns from the rest of its table; built once per
// command (one pass over the table), then asked in constant time per record. It refers
// to the table's records and names, and lives no longer than the table.
//
// Typedef names. The stab reader gives no name to a range defined inside another type
// string ("clamp:f(0,1)=r(0,1);..."); the typedef that names it later ("int:t(0,1)")
// becomes a named record of the same make-up, with nothing that links the two. A
// nameless range (an integer or floating record without a base) is spelled by the name
// of the named records of its make-up (kind, size in bits, flags) in its own stab
// section, when they all spell one name; when two names share the make-up ("int" and
// "long int" are both signed 32-bit), it keeps its placeholder ("<signed 32-bit>"). A
// stab section's records follow the eleven built-in records that begin it; the
// built-ins name nothing, since they describe the target rather than the program.
//
// A record the reader made a typedef of ("counter_t:t(0,9)" after "(0,9)" was defined
// nameless) is spelled by the typedef's name, which the type table notes.
//
// Cross references. One made inside another type string has no name of its own; it is
// spelled by the kind word and name it was written with ("struct CallInfo"). One that
// carries a name (a typedef of one, such as "CallInfo:t(0,5)") is spelled "struct NAME",
// "union NAME" or "enum NAME" when the complete records of that name in the table are
// all of that kind; else "<incomplete NAME>".
class TypeNames {
 public:
  // Knows no table: every record is spelled from itself.
  TypeNames() = default;
  explicit TypeNames(C_TypeTable& table);
  static const TypeNames& None();

  // The named record whose name spells this nameless record, or null: the typedef the
  // stab reader made of it, else for a range the named one of its make-up.
  I_Type* TypedefOf(I_Type& record) const;
  // The kind word and name a nameless cross reference was written with, or null.
  const C_TypeTable::CrossReference* WrittenCrossReference(I_Type& record) const;
  // "struct", "union" or "enum" for a name whose complete records agree on it; empty
  // when there are none or they disagree.
  std::string KeywordOf(const char* name) const;
  // The first structure, union or enumeration of that name in table order, as a host
  // finds the definition of a cross reference; null when there is none.
  struct Definition {
    I_Type* type = nullptr;
    uint32_t index = 0;
  };
  Definition DefinitionOf(const char* name) const;

 private:
  const C_TypeTable* m_Table = nullptr;
  std::unordered_map<const I_Type*, I_Type*> m_Typedefs;
  struct Tagged {
    Definition first;
    std::string keyword;  // empty when the records of the name disagree
  };
  std::unordered_map<std::string_view, Tagged> m_Tagged;
};

// A type as C would write it without a declared name: "unsigned int", "struct shape *",
// "short [3][4]", "int (*)()". A record with a name is spelled by it ("struct", "union"
// or "enum" before the names of those kinds; "unsigned " before an unsigned integer's
// name when the name is made of C's integer words, as "int" or "short int", and the
// size is whole bytes: a 7-bit "char" is the compiler's plain char, 0 to 127). Records
// without one are spelled by the name that names finds for them, else from what they
// hold: "<signed 32-bit>", "<float 64-bit>", "<incomplete>", "struct <anonymous>", and
// pointers, arrays and functions around the spelling of their base. "<...>" stands for
// a base met again (a cycle) or nested too deep; "<none>" for no type at all.
std::string TypeName(I_Type* type, const TypeNames& names = TypeNames::None());
// The C declaration of name as a thing of that type: "short grid[3][4]",
// "struct shape *next", "int (*measure)()". An empty name gives TypeName.
std::string Declaration(I_Type* type, const std::string& name,
                        const TypeNames& names = TypeNames::None());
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
// " = " and what they are made of when the spelling hides it ("int = <signed 32-bit>").
// Then kind, size, flags, base type, bounds and member count, one a line.
// With expand, after a blank line each, the definition found by name (DefinitionOf) of
// every named cross reference that type is, or that a member's type is or is built on,
// once each and in member order, under a line "definition of NAME (index N):"; a name
// without one gets the line "definition of NAME: none in the type table". The
// definitions' own members are not followed further.
void PrintTypeDetails(std::ostream& out, C_Type& type, const TypeNames& names = TypeNames::None(),
                      bool expand = false);

#endif
