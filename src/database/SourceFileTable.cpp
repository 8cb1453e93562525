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

std::size_t C_SourceFileTable::FoldedHash::operator()(std::string_view path) const {
  // FNV-1a over the folded bytes.
  uint64_t hash = 14695981039346656037u;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(AsciiToLower(c));
    hash *= 1099511628211u;
  }
  return static_cast<std::size_t>(hash);
}

bool C_SourceFileTable::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
  return EqualsIgnoringAsciiCase(a, b);
}

std::optional<uint32_t> C_SourceFileTable::FindFile(std::string_view path) const {
  const auto found = m_FirstIndexByPath.find(path);
  if (found == m_FirstIndexByPath.end()) return std::nullopt;
  return found->second;
}

uint32_t C_SourceFileTable::GetFileIndex(const char* path, uint32_t* index) {
  if (path == nullptr) return DBGINFO_NOT_FOUND;
  const auto found = FindFile(path);
  if (!found) return DBGINFO_NOT_FOUND;
  if (index != nullptr) *index = *found;
  return DBGINFO_FOUND;
}

const char* const* C_SourceFileTable::GetFileList() { return m_Names.data(); }

uint32_t C_SourceFileTable::AddFile(const char* path) {
  const auto index = static_cast<uint32_t>(GetCount());
  m_Names.back() = path;
  m_Names.push_back(nullptr);
  m_FirstIndexByPath.try_emplace(path, index);
  return index;
}

void C_SourceFileTable::Dump() const {
  std::printf("Source File Table:\n");
  for (int32_t i = 0; i < GetCount(); ++i) std::printf("\t%d:%s\n", i, m_Names[i]);
}
