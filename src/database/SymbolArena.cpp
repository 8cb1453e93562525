#include "database/SymbolArena.h"

#include <new>

C_Symbol* C_SymbolArena::Copy(const C_Symbol& symbol) {
  if (m_UsedInLast == kBlockSize) {
    std::unique_ptr<C_Symbol[]> block(new (std::nothrow) C_Symbol[kBlockSize]);
    if (block == nullptr) return nullptr;
    try {
      m_Blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    m_UsedInLast = 0;
  }
  C_Symbol* copy = &m_Blocks.back()[m_UsedInLast++];
  *copy = symbol;
  return copy;
}

void C_SymbolArena::Unmake(const C_Symbol* symbol) {
  if (m_UsedInLast > 0 && symbol == &m_Blocks.back()[m_UsedInLast - 1]) --m_UsedInLast;
}
