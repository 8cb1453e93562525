#include "database/SourceFileTable.h"

#include <cstdio>

#include "util/Ascii.h"


C_SourceFileTable::C_SourceFileTable() : m_Names{nullptr} {}

uint32_t C_SourceFileTable::GetFileName(uint32_t index, const char** path) {
  if (index >= static_cast<uint32_t>(GetCount())) {
    if (path != nullptr) *path = nullptr;
    return DBGINFO_NOT_FOUND;
  }
  if (path != nullptr) *path = m_Names[index];
  return DBGINFO_FOUND;
}

uint32_t C_SourceFileTable::GetFileIndex(const char* path, uint32_t* index) {
  if (path == nullptr) return DBGINFO_NOT_FOUND;
  const auto found = m_FirstIndexByFoldedPath.find(AsciiLowerCase(path));
  if (found == m_FirstIndexByFoldedPath.end()) return DBGINFO_NOT_FOUND;
  if (index != nullptr) *index = found->second;
  return DBGINFO_FOUND;
}

const char* const* C_SourceFileTable::GetFileList() { return m_Names.data(); }

uint32_t C_SourceFileTable::AddFile(const char* path) {
  const auto index = static_cast<uint32_t>(GetCount());
  m_Names.back() = path;
  m_Names.push_back(nullptr);
  m_FirstIndexByFoldedPath.try_emplace(AsciiLowerCase(path), index);
  return index;
}

void C_SourceFileTable::Dump() const {
  std::printf("Source File Table:\n");
  for (int32_t i = 0; i < GetCount(); ++i) std::printf("\t%d:%s\n", i, m_Names[i]);
}
