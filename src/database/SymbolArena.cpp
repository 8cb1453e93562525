#include "database/SymbolArena.h"

#include <new>

// The copies are never destroyed: a symbol owns nothing, and the storage goes with the
// arena.
C_Symbol* C_SymbolArena::Copy(const C_Symbol& symbol) {
  void* run = m_Storage.Allocate(sizeof(C_Symbol));
  return run != nullptr ? new (run) C_Symbol(symbol) : nullptr;
}

void C_SymbolArena::Unmake(const C_Symbol* symbol) {
  m_Storage.GiveBackLast(symbol, sizeof(C_Symbol));
}
