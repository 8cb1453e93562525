// The functions of one bank, sorted by begin offset.
#ifndef DBGINFO_DATABASE_FUNCTIONGROUP_H
#define DBGINFO_DATABASE_FUNCTIONGROUP_H

#include <cstdint>
#include <vector>

#include "database/FunctionEntry.h"

// A plain record, owned by the function table; its entries are the table's too.
struct C_FunctionGroup {
  explicit C_FunctionGroup(uint32_t key) : m_Key(key) {}

  // Appends without searching while entries come in address order; otherwise places the
  // entry by its begin offset, an equal begin right after the equal entry the search meets.
  void File(C_FunctionEntry* entry);

  uint32_t m_Key;          // the bank of every entry
  uint32_t m_LastEnd = 0;  // end offset of the entry last appended at the tail
  std::vector<C_FunctionEntry*> m_Entries;
};

#endif
