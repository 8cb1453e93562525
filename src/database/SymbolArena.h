// Storage for the symbols of every scope of a database, and for the scopes' symbol
// tables: it lives as long as the scope table and goes with it in one step, instead of
// a heap block per symbol freed one by one.
#ifndef DBGINFO_DATABASE_SYMBOLARENA_H
#define DBGINFO_DATABASE_SYMBOLARENA_H

#include "database/Symbol.h"
#include "memory/BlockArena.h"

class C_SymbolArena {
 public:
  // A copy of symbol in the arena; null when no memory is left.
  C_Symbol* Copy(const C_Symbol& symbol);
  // Gives back the storage of symbol, which must be the last copy made.
  void Unmake(const C_Symbol* symbol);
  // The storage itself, for the tables that hold the copies.
  C_BlockArena& Storage() { return m_Storage; }

 private:
  C_BlockArena m_Storage;
};

#endif
