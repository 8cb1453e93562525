#include "database/FunctionTable.h"

#include <algorithm>
#include <cstdio>
#include <new>

C_FunctionTable::~C_FunctionTable() = default;

C_FunctionGroup* C_FunctionTable::FindGroup(uint32_t bank, bool create) {
  if (m_LastGroup != nullptr && m_LastGroup->m_Key == bank) return m_LastGroup;
  const auto at = std::lower_bound(
      m_Groups.begin(), m_Groups.end(), bank,
      [](const std::unique_ptr<C_FunctionGroup>& group, uint32_t key) { return group->m_Key < key; });
  if (at != m_Groups.end() && (*at)->m_Key == bank) {
    m_LastGroup = at->get();
    return m_LastGroup;
  }
  if (!create) return nullptr;
  m_LastGroup = m_Groups.insert(at, std::make_unique<C_FunctionGroup>(bank))->get();
  return m_LastGroup;
}

uint32_t C_FunctionTable::FindByAddress(uint32_t bank, uint32_t offset, I_FunctionEntry** entry) {
  C_FunctionEntry* found = nullptr;
  if (const C_FunctionGroup* group = FindGroup(bank, false); group != nullptr) {
    const std::vector<C_FunctionEntry*>& entries = group->m_Entries;
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(entries.size()) - 1;
    while (lo <= hi) {
      const int64_t mid = (lo + hi) / 2;
      if (offset < entries[mid]->m_BeginOffset) {
        hi = mid - 1;
      } else if (offset <= entries[mid]->m_EndOffset) {
        found = entries[mid];
        break;
      } else {
        lo = mid + 1;
      }
    }
  }
  if (entry != nullptr) *entry = found;
  return found != nullptr ? DBGINFO_FOUND : DBGINFO_NOT_FOUND;
}

uint32_t C_FunctionTable::FindByName(const char* name, I_FunctionEntry** entry) {
  // The probe borrows the caller's string; it never owns a name.
  C_FunctionEntry probe;
  probe.m_Name = name;
  auto* found = static_cast<C_FunctionEntry*>(m_NameIndex.Find(&probe));
  if (entry != nullptr) *entry = found;
  return found != nullptr ? DBGINFO_FOUND : DBGINFO_NOT_FOUND;
}

C_FunctionEntry* C_FunctionTable::AddFunction(const char* name, uint32_t beginBank,
                                              uint32_t beginOffset, uint32_t endBank,
                                              uint32_t endOffset, uint32_t bodyBeginBank,
                                              uint32_t bodyBeginOffset, uint32_t bodyEndBank,
                                              uint32_t bodyEndOffset, uint32_t line,
                                              uint32_t fileIndex, uint32_t localSize,
                                              uint32_t frameSize) {
  auto* entry = new (std::nothrow) C_FunctionEntry(
      name, beginBank, beginOffset, endBank, endOffset, bodyBeginBank, bodyBeginOffset, bodyEndBank,
      bodyEndOffset, line, fileIndex, localSize, frameSize);
  if (entry == nullptr) return nullptr;
  InsertByAddress(entry);
  return entry;
}

uint32_t C_FunctionTable::InsertByAddress(C_FunctionEntry* entry) {
  if (entry == nullptr) return DBGINFO_NOT_FOUND;
  m_Owned.emplace_back(entry);
  FindGroup(entry->m_BeginBank, true)->File(entry);
  ++m_EntryCount;
  return DBGINFO_FOUND;
}

bool C_FunctionTable::InsertByName(C_FunctionEntry* entry) {
  if (entry == nullptr) return false;
  // A duplicate name is refused by the index; the first entry stays the one found.
  m_NameIndex.Insert(entry);
  return true;
}

void C_FunctionTable::IndexAllNames() {
  for (const auto& group : m_Groups)
    for (C_FunctionEntry* entry : group->m_Entries)
      if (entry->m_Name != nullptr) m_NameIndex.Insert(entry);
}

void C_FunctionTable::Print() const {
  std::printf("Print function table:\n");
  for (const auto& group : m_Groups) {
    for (const C_FunctionEntry* entry : group->m_Entries) entry->Print();
    std::printf("-------------------------\n");
  }
  std::printf("Function Hash Table:\n");
  m_NameIndex.ForEachElement(
      [](const void* element) { static_cast<const C_FunctionEntry*>(element)->Print(); });
}
