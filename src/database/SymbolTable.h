// The symbols of one scope, hashed by name (exact, case-sensitive).
#ifndef DBGINFO_DATABASE_SYMBOLTABLE_H
#define DBGINFO_DATABASE_SYMBOLTABLE_H

#include <cstdint>

#include "database/Symbol.h"
#include "memory/DyLHashT.h"

class C_SymbolTable : public C_DyLHashT {
 public:
  C_SymbolTable(uint32_t initialSize, uint16_t loadFactor, Deleter deleter,
                C_BlockArena* storage = nullptr)
      : C_DyLHashT(initialSize, loadFactor, deleter, storage) {}

  // ElfHash of the name, characters signed.
  uint32_t Hash(const void* element) const override;
  // Names equal byte for byte.
  bool IsEqual(const void* stored, const void* key) const override;
  ~C_SymbolTable() override = default;

  // The 16-bit status of Insert: kInsertFiled, kInsertDuplicate or kInsertRefused.
  uint16_t InsertSymbol(C_Symbol* symbol) { return static_cast<uint16_t>(Insert(symbol)); }
  // The same with hash = HashOf(symbol->m_Name).
  uint16_t InsertSymbol(C_Symbol* symbol, uint32_t hash) {
    return static_cast<uint16_t>(Insert(symbol, hash));
  }
  // The hash of a symbol of that name (a null name hashes as "").
  static uint32_t HashOf(const char* name);
  // The stored symbol of exactly that name, or null; the name is not kept.
  C_Symbol* FindByName(const char* name) const;

  // Visits the symbols in the table's iteration order.
  template <typename Visit>
  void ForEachSymbol(Visit&& visit) const {
    ForEachElement([&](void* element) { visit(static_cast<C_Symbol*>(element)); });
  }

  // Prints name, type and stored address of symbol on the standard output.
  static void Dump(const C_Symbol& symbol);
};

#endif
