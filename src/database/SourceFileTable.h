// Numbers the source files of the loaded program from 0 and translates between a
// file index and its path. The paths live in the string pool.
#ifndef DBGINFO_DATABASE_SOURCEFILETABLE_H
#define DBGINFO_DATABASE_SOURCEFILETABLE_H

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbginfo/dbginfo.h"

class C_SourceFileTable : public I_SourceFileTable {
 public:
  C_SourceFileTable();

  uint32_t GetFileName(uint32_t index, const char** path) override;
  uint32_t GetFileIndex(const char* path, uint32_t* index) override;
  const char* const* GetFileList() override;
  virtual ~C_SourceFileTable() = default;

  // Appends path (not copied: it must live as long as the table) and answers its
  // index. No duplicate check.
  uint32_t AddFile(const char* path);
  // The first index of path, compared with ASCII letters folded, as GetFileIndex.
  std::optional<uint32_t> FindFile(std::string_view path) const;
  int32_t GetCount() const { return static_cast<int32_t>(m_Names.size()) - 1; }
  void Dump() const;

 private:
  // The paths in index order followed by a null pointer, so that the host can take
  // the sequence as it is.
  std::vector<const char*> m_Names;
  // Hash and equality of paths with their ASCII letters folded to lower case.
  struct FoldedHash {
    std::size_t operator()(std::string_view path) const;
  };
  struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const;
  };
  // First index of each path (the stored paths themselves are the keys): answers
  // GetFileIndex as the scan in index order would, without scanning.
  std::unordered_map<std::string_view, uint32_t, FoldedHash, FoldedEqual> m_FirstIndexByPath;
};

#endif
