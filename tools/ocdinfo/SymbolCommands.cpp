/*
 * Answers the symbols command: it picks a scope, either the root or the one that holds a given
 * address, and prints either every symbol visible from it or just the symbols asked for by name.
 * Symbols are listed in name order, one line each, as PrintSymbol writes them, and types are named
 * through the TypeNames built once per run. Lookups that find nothing report on the error stream
 * and lead to kExitNotFound. PrintVariable writes a declaration followed by the type's details,
 * for commands that show one variable.
 */
#include "SymbolCommands.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>

#include "Address.h"
#include "Commands.h"
#include "ScopeCommands.h"
#include "TypePrinter.h"

// Without an address the answer is the root. The message is only a report: the null root is still
// returned, and RunSymbols turns it into kExitNotFound.
C_Scope* LookupScope(C_DBGInfoDB& db, const std::optional<TargetAddress>& at, std::ostream& err) {
  if (!at) {
    if (db.m_ScopeTable.Root() == nullptr) err << "ocdinfo: the database has no scopes\n";
    return db.m_ScopeTable.Root();
  }
  auto* scope = static_cast<C_Scope*>(db.m_ScopeTable.FindScope(at->bank, at->offset));
  if (scope == nullptr) err << "ocdinfo: no scope holds " << FormatPair(at->bank, at->offset) << '\n';
  return scope;
}

std::vector<C_Symbol*> SymbolsByName(const C_Scope& scope) {
  std::vector<C_Symbol*> symbols;
  symbols.reserve(scope.SymbolCount());
  scope.ForEachSymbol([&](C_Symbol* symbol) { symbols.push_back(symbol); });
  // A symbol with no name sorts as the empty string, so it comes before all named ones. std::sort
  // is not stable, so symbols with equal names can come out in any order.
  std::sort(symbols.begin(), symbols.end(), [](const C_Symbol* a, const C_Symbol* b) {
    return std::strcmp(a->m_Name != nullptr ? a->m_Name : "",
                       b->m_Name != nullptr ? b->m_Name : "") < 0;
  });
  return symbols;
}

void PrintSymbol(std::ostream& out, C_Symbol& symbol, const TypeNames& names) {
  // A symbol with no type shows size 0.
  out << (symbol.m_Name != nullptr ? symbol.m_Name : "<anonymous>") << ' '
      << FormatPair(symbol.m_AddressHigh, symbol.m_AddressLow) << " class " << symbol.m_StorageClass
      << " space " << FormatHex(symbol.m_MemSpace) << " bit " << symbol.m_BitOffset << " size "
      << (symbol.m_Type != nullptr ? symbol.m_Type->GetSize() : 0) << " type "
      << TypeName(symbol.m_Type, names) << '\n';
}

void PrintVisibleSymbols(std::ostream& out, const C_Scope& from, const TypeNames& names) {
  // Walks from the scope outward through m_Parent: innermost first and the root last. Siblings of
  // those scopes and their children are not printed.
  for (const C_Scope* scope = &from; scope != nullptr; scope = scope->m_Parent) {
    out << "scope " << DescribeScope(*scope) << '\n';
    for (C_Symbol* symbol : SymbolsByName(*scope)) {
      out << "  ";
      PrintSymbol(out, *symbol, names);
    }
  }
}

void PrintVariable(std::ostream& out, C_Symbol& symbol, const TypeNames& names, bool expand) {
  out << "variable: "
      << Declaration(symbol.m_Type, symbol.m_Name != nullptr ? symbol.m_Name : "", names) << '\n';
  // Without a type there are no details to print, only the declaration line.
  if (symbol.m_Type == nullptr) return;
  // Every record the tables hold is a C_Type.
  PrintTypeDetails(out, *static_cast<C_Type*>(symbol.m_Type), names, expand);
}

bool PrintNamedSymbols(std::ostream& out, std::ostream& err, C_Scope& from,
                       const std::vector<std::string>& names, const TypeNames& typeNames) {
  // A missing name does not stop the loop: each one is reported, and any miss makes the result
  // false.
  bool all = true;
  for (const std::string& name : names) {
    // Every symbol the tables hold is a C_Symbol.
    if (auto* symbol = static_cast<C_Symbol*>(from.FindSymbol(name.c_str()))) {
      PrintSymbol(out, *symbol, typeNames);
    } else {
      err << "ocdinfo: no symbol '" << name << "'\n";
      all = false;
    }
  }
  return all;
}

int RunSymbols(const Options& options) {
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;

  const std::vector<std::string>& names = options.operands;
  C_Scope* from = LookupScope(*db, options.at, std::cerr);
  if (from == nullptr) return kExitNotFound;
  const TypeNames typeNames(db->m_TypeTable);
  // With no names given, every symbol visible from the chosen scope is printed, and this always
  // exits with kExitOk.
  if (names.empty()) {
    PrintVisibleSymbols(std::cout, *from, typeNames);
    return kExitOk;
  }
  return PrintNamedSymbols(std::cout, std::cerr, *from, names, typeNames) ? kExitOk
                                                                           : kExitNotFound;
}
