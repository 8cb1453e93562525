// One address range of the program and the symbols visible in it. Scopes form a
// forest of first-child/next-sibling lists with parent links.
#ifndef DBGINFO_DATABASE_SCOPE_H
#define DBGINFO_DATABASE_SCOPE_H

#include <cstddef>
#include <cstdint>

#include "database/Symbol.h"
#include "database/SymbolTable.h"
#include "dbginfo/dbginfo.h"

// An address pair: bank first, then offset; compared in that order.
struct AddressPair {
  uint32_t bank = 0;
  uint32_t offset = 0;
  friend bool operator<=(const AddressPair& a, const AddressPair& b) {
    return a.bank < b.bank || (a.bank == b.bank && a.offset <= b.offset);
  }
  friend bool operator==(const AddressPair& a, const AddressPair& b) {
    return a.bank == b.bank && a.offset == b.offset;
  }
};

class C_ScopeTable;
class C_SymbolArena;

class C_Scope : public I_Scope {
 public:
  // The scope's symbols are copies in arena, which outlives it.
  C_Scope(AddressPair begin, AddressPair end, uint16_t fileIndex, C_SymbolArena& arena);
  C_Scope(const C_Scope&) = delete;
  C_Scope& operator=(const C_Scope&) = delete;

  I_Symbol* FindSymbol(const char* name) override;
  uint32_t Contains(uint32_t bank, uint32_t offset) override;
  // The table frees the forest without recursion.
  virtual ~C_Scope() = default;

  // Files symbol in this scope, which then owns it: 0xFFFF when inserted (the scope
  // keeps a copy of its own and frees symbol), 1 when a symbol of that name is already
  // there, 0 when it could not be filed; on 1 and 0 the caller keeps it.
  uint16_t InsertSymbol(C_Symbol* symbol);
  // Files a copy of symbol, whose name hashes to hash (C_SymbolTable::HashOf): a caller
  // that files one symbol in many scopes hashes its name once. Answers as InsertSymbol.
  uint16_t InsertCopy(const C_Symbol& symbol, uint32_t hash);
  // The symbol of exactly that name in this scope alone, or null.
  C_Symbol* FindOwnSymbol(const char* name) const { return m_Symbols.FindByName(name); }
  std::size_t SymbolCount() const { return m_SymbolCount; }
  // Visits this scope's symbols in the symbol table's iteration order.
  template <typename Visit>
  void ForEachSymbol(Visit&& visit) const {
    m_Symbols.ForEachSymbol(visit);
  }

  AddressPair m_Begin;
  AddressPair m_End;  // changed only through the scope table, which indexes long sibling lists
  uint16_t m_FileIndex;
  C_Scope* m_Parent = nullptr;
  C_Scope* m_FirstChild = nullptr;
  C_Scope* m_NextSibling = nullptr;
  uint32_t m_SiblingPosition = 0;  // place in its sibling list, from 0; set by the table

 private:
  static constexpr uint32_t kSymbolTableSize = 100;
  static constexpr uint16_t kSymbolLoadFactor = 2;

  C_SymbolArena& m_Arena;
  // Its symbols, buckets and chains lie in the arena: the table holds them without
  // owning them.
  C_SymbolTable m_Symbols;
  std::size_t m_SymbolCount = 0;  // the hash table keeps no count
};

#endif
