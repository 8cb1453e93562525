// Functions of the program, found by address (bank, then offset within the bank) and
// by name.
#ifndef DBGINFO_DATABASE_FUNCTIONTABLE_H
#define DBGINFO_DATABASE_FUNCTIONTABLE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "database/FunctionEntry.h"
#include "database/FunctionGroup.h"
#include "database/HashFunc.h"
#include "dbginfo/dbginfo.h"

class C_FunctionTable : public I_FunctionTable {
 public:
  C_FunctionTable() = default;
  // initialSize and loadFactor are those of the name index.
  C_FunctionTable(uint32_t initialSize, uint16_t loadFactor)
      : m_NameIndex(initialSize, loadFactor) {}
  C_FunctionTable(const C_FunctionTable&) = delete;
  C_FunctionTable& operator=(const C_FunctionTable&) = delete;

  uint32_t FindByAddress(uint32_t bank, uint32_t offset, I_FunctionEntry** entry) override;
  // name is only read.
  uint32_t FindByName(const char* name, I_FunctionEntry** entry) override;
  // The name index frees only its nodes; the entries go with the table.
  virtual ~C_FunctionTable();

  // Makes an entry (its name stays in the string pool) and files it by address only.
  // Null when the entry cannot be allocated.
  C_FunctionEntry* AddFunction(const char* name, uint32_t beginBank, uint32_t beginOffset,
                               uint32_t endBank, uint32_t endOffset, uint32_t bodyBeginBank,
                               uint32_t bodyBeginOffset, uint32_t bodyEndBank,
                               uint32_t bodyEndOffset, uint32_t line, uint32_t fileIndex,
                               uint32_t localSize, uint32_t frameSize);
  // Takes entry and files it under its begin address: 1 for a null entry, else 0.
  uint32_t InsertByAddress(C_FunctionEntry* entry);
  // Enters entry in the name index: false for a null entry, else true, also when the
  // index already holds that name (the first one entered stays).
  bool InsertByName(C_FunctionEntry* entry);
  // Enters every named entry, banks in order, entries in address order.
  void IndexAllNames();
  void Print() const;

  // Number of entries filed by address.
  uint32_t GetCount() const { return m_EntryCount; }
  // The banks in ascending order, each with its entries in address order.
  const std::vector<std::unique_ptr<C_FunctionGroup>>& GetGroups() const { return m_Groups; }

 private:
  C_FunctionGroup* FindGroup(uint32_t bank, bool create);

  std::vector<std::unique_ptr<C_FunctionEntry>> m_Owned;  // every entry, in filing order
  std::vector<std::unique_ptr<C_FunctionGroup>> m_Groups;  // ascending by key, keys unique
  // Consecutive look-ups and insertions in one bank skip the bank search.
  C_FunctionGroup* m_LastGroup = nullptr;
  C_HashFunc m_NameIndex;
  uint32_t m_EntryCount = 0;
};

#endif
