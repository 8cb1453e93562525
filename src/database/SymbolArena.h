// Storage for the symbols of every scope of a database: blocks of symbols that live as
// long as the scope table and go with it in one step, instead of a heap block per
// symbol freed one by one.
#ifndef DBGINFO_DATABASE_SYMBOLARENA_H
#define DBGINFO_DATABASE_SYMBOLARENA_H

#include <cstdint>
#include <memory>
#include <vector>

#include "database/Symbol.h"

class C_SymbolArena {
 public:
  // A copy of symbol in the arena; null when no memory is left.
  C_Symbol* Copy(const C_Symbol& symbol);
  // Gives back the storage of symbol, which must be the last copy made.
  void Unmake(const C_Symbol* symbol);

 private:
  static constexpr uint32_t kBlockSize = 1024;

  std::vector<std::unique_ptr<C_Symbol[]>> m_Blocks;
  uint32_t m_UsedInLast = kBlockSize;
};

#endif
