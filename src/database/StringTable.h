// The database's string pool: byte storage that lives exactly as long as the
// database. Names are copied in once and referred to by pointer; nothing is freed
// before the pool itself.
#ifndef DBGINFO_DATABASE_STRINGTABLE_H
#define DBGINFO_DATABASE_STRINGTABLE_H

#include <cstdint>
#include <string_view>

#include "memory/MemAlloc.h"

class C_StringTable {
 public:
  static constexpr uint32_t kDefaultBlockSize = C_MemAlloc::kDefaultBlockSize;
  static constexpr uint32_t kDefaultKeepThreshold = C_MemAlloc::kDefaultKeepThreshold;

  C_StringTable() = default;
  C_StringTable(const C_StringTable&) = delete;
  C_StringTable& operator=(const C_StringTable&) = delete;
  virtual ~C_StringTable();

  // size bytes of pool storage (adjacent to the previous allocation of the same
  // block), or null when none can be obtained.
  void* AllocMemory(uint32_t size) { return m_Pool.AllocMemory(size); }
  // A pooled copy of text with a NUL after it, or null.
  char* AllocString(std::string_view text);

  uint32_t SetBlockSize(uint32_t size) { return m_Pool.SetBlockSize(size); }
  uint32_t SetKeepThreshold(uint32_t bytes) { return m_Pool.SetKeepThreshold(bytes); }

 private:
  C_MemAlloc m_Pool;
};

#endif
