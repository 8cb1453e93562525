// The loader context: one object per load. Every loading routine is an operation of
// it; it holds the image, the section lists, the module map, the type-number map,
// the parsers' working state and pointers to the database's tables.
#ifndef DBGINFO_LOADER_ELFLOADER_H
#define DBGINFO_LOADER_ELFLOADER_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/Symbol.h"
#include "loader/ElfImage.h"

class C_CodeMemMap;
class C_DBGInfoDB;
class C_FunctionTable;
class C_Scope;
class C_ScopeTable;
class C_SourceFileTable;
class C_SourceLineTable;
class C_StringTable;
class C_Type;
class C_TypeTable;

// Kinds of sections, from their names.
enum SectionKind : uint32_t {
  kSectionOrdinary = 0,
  kSectionDspCode = 1,  // "ZebDspCODE"
  kSectionDspData = 2,  // "ZebDspDATA"
  kSectionC = 3,        // a name beginning with "C_"
};

SectionKind SectionKindOfName(std::string_view name);

class C_ElfLoader {
 public:
  static constexpr uint32_t kOk = 0;
  static constexpr uint32_t kFail = 0x80004005;

  struct SymbolTableDescriptor {
    uint32_t contentsOffset;
    uint32_t size;
    uint32_t stringSectionOffset;
    uint32_t stringSectionIndex;
  };
  struct Label {
    const char* name;  // points into the image: valid until the load ends
    uint32_t value;
  };

  C_ElfLoader() = default;
  C_ElfLoader(const C_ElfLoader&) = delete;
  C_ElfLoader& operator=(const C_ElfLoader&) = delete;
  ~C_ElfLoader();

  // The load driver: fills db from the ".ocd" file at path.
  uint32_t Load(const std::string& path, C_DBGInfoDB& db);
  // Frees the image, closes the file, forgets the tables. Safe to call repeatedly.
  void Reset();
  uint32_t LoadELF(const std::string& path, int32_t startOffset, uint32_t size);
  void CollectLabels();
  uint32_t ProcessSections(const std::string& path);
  uint32_t Dispatcher(uint64_t headerOffset, uint32_t sectionIndex);
  // 1 when a ".stab" file with the same drive, directory and name exists.
  int HasStabFile(const std::string& path) const;
  // A file name from the object file, resolved against the library's own folder.
  std::string ResolveSourcePath(const std::string& name) const;

  // Passes and handlers.
  uint32_t InitialTypeTable();
  uint32_t PROGBITS_Stab_Handler(ByteView records, ByteView strings);
  // One symbol table: its entries and its string section.
  uint32_t SYMTAB_Handler(ByteView symbols, ByteView strings);
  uint32_t LINETAB_Handler(const elf::SectionHeader& lineTable,
                           const elf::SectionHeader& nameStrings);
  uint32_t LoadStabFiles(const std::string& path);
  void ImportIniSymbols(const std::string& path);

  // Members, in the order of the original design.
  const uint8_t* m_pElfHeader = nullptr;
  C_ScopeTable* m_ScopeTable = nullptr;
  C_FunctionTable* m_FunctionTable = nullptr;
  C_SourceFileTable* m_SourceFileTable = nullptr;
  C_SourceLineTable* m_SourceLineTable = nullptr;
  C_TypeTable* m_TypeTable = nullptr;
  C_CodeMemMap* m_CodeMemMap = nullptr;
  C_StringTable* m_StringTable = nullptr;
  uint32_t m_StabWorkValue = 0;
  ElfImage m_Image;
  std::FILE* m_pFile = nullptr;
  std::vector<uint32_t> m_SectionOffsets;
  std::vector<uint32_t> m_SectionAddresses;
  std::vector<uint8_t> m_LineNameMarks;
  int32_t m_StabWork1 = -1;
  int32_t m_StabWork2 = -1;
  uint8_t m_FirstLineSwitch = 1;
  uint8_t m_FunctionScopeFlag = 1;
  uint8_t m_ClosePendingFlag = 0;
  uint8_t m_StabSwitch = 0;
  int32_t m_ChipFamily = 0;
  uint32_t m_DefaultMemSpace = 0xFFFFFFFF;
  std::vector<uint32_t> m_SectionKinds;
  std::map<uint32_t, std::vector<C_Scope*>> m_ModuleMap;
  std::vector<std::unique_ptr<C_Symbol>> m_DeferredGlobalSymbols;
  std::vector<std::unique_ptr<C_Symbol>> m_DeferredStabSymbols;
  std::vector<uint32_t> m_CSectionList;
  std::unique_ptr<C_Symbol> m_pLastSymbol;
  uint32_t m_ParsePhase = 0;
  std::map<int32_t, C_Type*> m_TypeNumberMap;
  std::vector<SymbolTableDescriptor> m_SymbolTableDescriptors;
  uint32_t m_StabFilePhase = 0;
  std::vector<Label> m_Labels;

 private:
  // What a previous read left: image, open file, section kinds, last symbol.
  void ReleaseImage();
  // Reports text through message 256, resets, answers kFail.
  uint32_t Fail(const char* text);
  bool IsFamily(int32_t family) const { return m_ChipFamily == family; }
  void AddCodeSectionScope(const elf::SectionHeader& section, bool trace);
  uint32_t RegisterLineTableNames(uint32_t sectionIndex);
  void ClassifySections();
  // The section's name, or "" when it cannot be read.
  std::string_view NameOf(const elf::SectionHeader& section) const;
  // The library's folder, asked of the system once per load.
  const std::string& OwnDirectory() const;
  // Memory-space code of a symbol of section sectionIndex whose address has that low half.
  uint32_t SymbolMemSpace(uint16_t sectionIndex, uint32_t addressLow) const;
  // Files a copy of symbol in every code scope of module; kFail after reporting.
  uint32_t AddLocalSymbol(const C_Symbol& symbol, uint8_t module);
  // Base address of a line table's target whose address a symbol gives.
  uint32_t TargetAddressFromSymbol(uint32_t targetIndex, const elf::SectionHeader& target) const;

  // Answers of HasStabFile by path: the file system is asked once per name and load.
  mutable std::unordered_map<std::string, int> m_StabFileCache;
  mutable std::string m_OwnDirectory;
  mutable bool m_OwnDirectoryKnown = false;
};

#endif
