#include "database/SourceLineTable.h"

#include <algorithm>
#include <cstdio>
#include <new>

std::size_t C_SourceLineTable::FindBank(uint32_t number, bool& found) const {
  const auto at = std::lower_bound(
      m_Banks.begin(), m_Banks.end(), number,
      [](const std::unique_ptr<C_Bank>& bank, uint32_t value) { return bank->m_Number < value; });
  found = at != m_Banks.end() && (*at)->m_Number == number;
  return static_cast<std::size_t>(at - m_Banks.begin());
}

uint32_t C_SourceLineTable::NewSection(uint32_t bank, uint32_t beginOffset, uint32_t endOffset) {
  bool found;
  const std::size_t at = FindBank(bank, found);
  if (!found) m_Banks.insert(m_Banks.begin() + at, std::make_unique<C_Bank>(bank));
  m_CurrentBank = m_Banks[at].get();
  m_CurrentBank->AddSection(beginOffset, endOffset);
  return 0;
}

uint32_t C_SourceLineTable::SetSectionEnd(uint32_t endOffset) {
  if (m_CurrentBank != nullptr && m_CurrentBank->m_Current != nullptr)
    m_CurrentBank->m_Current->m_End = endOffset;
  return 0;
}

uint32_t C_SourceLineTable::AddFileLineTable() {
  auto table = std::unique_ptr<C_HashLineTable>(new (std::nothrow) C_HashLineTable(m_BucketCount));
  if (!table) return 0;
  m_FileTables.push_back(std::move(table));
  return 1;
}

LineRecord* C_SourceLineTable::Insert(uint32_t fileIndex, uint32_t line, uint32_t bank,
                                      uint32_t offset, uint32_t size, uint32_t firstOnly) {
  if (m_CurrentBank == nullptr || m_CurrentBank->m_Current == nullptr) return nullptr;
  while (fileIndex >= m_FileTables.size())
    if (AddFileLineTable() != 1) return nullptr;

  try {
    LineRecord& record = m_Records.emplace_back();
    record.fileIndex = fileIndex;
    record.line = line;
    record.bank = bank;
    record.offset = offset;
    record.size = size;
    C_Section& section = *m_CurrentBank->m_Current;
    const bool lineAlreadyHere = firstOnly != 0 && section.HasLine(line);
    section.Append(&record);
    if (!lineAlreadyHere) m_FileTables[fileIndex]->Add(&record);
    return &record;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

uint32_t C_SourceLineTable::WriteAddress(const LineRecord* record, uint32_t* bank,
                                         uint32_t* offset, uint32_t* size) {
  if (bank != nullptr) *bank = record->bank;
  if (offset != nullptr) *offset = record->offset;
  if (size != nullptr) *size = record->size;
  return DBGINFO_FOUND;
}

uint32_t C_SourceLineTable::GetLineByAddress(uint32_t bank, uint32_t offset, uint32_t* fileIndex,
                                             uint32_t* line, uint32_t* outBank,
                                             uint32_t* outOffset, uint32_t* size) {
  // Offsets in the common range are shared by every bank and filed in bank 0.
  const bool common = m_CommonEnd != 0 && m_CommonBegin <= offset && offset <= m_CommonEnd;
  bool found;
  const std::size_t at = FindBank(common ? 0 : bank, found);
  if (!found) return DBGINFO_NOT_FOUND;
  const LineRecord* record = m_Banks[at]->Find(offset);
  if (record == nullptr) return DBGINFO_NOT_FOUND;
  if (fileIndex != nullptr) *fileIndex = record->fileIndex;
  if (line != nullptr) *line = record->line;
  if (outBank != nullptr) *outBank = common ? bank : record->bank;
  if (outOffset != nullptr) *outOffset = record->offset;
  if (size != nullptr) *size = record->size;
  return DBGINFO_FOUND;
}

uint32_t C_SourceLineTable::GetAddressByLine(uint32_t fileIndex, uint32_t line, uint32_t* bank,
                                             uint32_t* offset, uint32_t* size) {
  return GetAddressByLineNth(fileIndex, line, 0, bank, offset, size);
}

uint32_t C_SourceLineTable::GetAddressByLineNth(uint32_t fileIndex, uint32_t line, uint32_t n,
                                                uint32_t* bank, uint32_t* offset,
                                                uint32_t* size) {
  if (fileIndex >= m_FileTables.size()) return DBGINFO_NOT_FOUND;
  m_CurrentFile = fileIndex;
  const LineRecord* record = m_FileTables[fileIndex]->FindNth(line, n == 0xFFFFFFFF ? 0 : n);
  if (record == nullptr) return DBGINFO_NOT_FOUND;
  return WriteAddress(record, bank, offset, size);
}

uint32_t C_SourceLineTable::SetCommonRange(uint32_t beginOffset, uint32_t endOffset) {
  if (beginOffset > endOffset) {
    m_CommonBegin = m_CommonEnd = 0;
    return DBGINFO_NOT_FOUND;
  }
  m_CommonBegin = beginOffset;
  m_CommonEnd = endOffset;
  return DBGINFO_FOUND;
}

uint32_t C_SourceLineTable::GetNextAddress(uint32_t* bank, uint32_t* offset, uint32_t* size) {
  if (m_CurrentFile >= m_FileTables.size()) return DBGINFO_NOT_FOUND;
  const LineRecord* record = m_FileTables[m_CurrentFile]->Next();
  if (record == nullptr) return DBGINFO_NOT_FOUND;
  return WriteAddress(record, bank, offset, size);
}

void C_SourceLineTable::Dump() const {
  for (const auto& bank : m_Banks) {
    std::printf("Bank Number: 0x%x\n", bank->m_Number);
    for (const auto& section : bank->m_Sections) {
      std::printf("Section: %x, %x\n", section->m_Begin, section->m_End);
      for (const LineRecord* r : section->m_Records)
        std::printf("File Index: %d line: %d, Address: %x,%x Size: %d\n", r->fileIndex, r->line,
                    r->bank, r->offset, r->size);
    }
  }
}
