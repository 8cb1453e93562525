// The loader context: one object per load. It reads the object file's image, lists its
// sections and labels, runs the assembler stab-file pass and the section pass, and
// hands each section to its handler or parser; it holds the section lists, the module
// map and pointers to the database's tables. The parsers are objects of their own
// (src/stab, src/asmstab); where the format names an operation of the loader, a member
// here forwards to them.
#ifndef DBGINFO_LOADER_ELFLOADER_H
#define DBGINFO_LOADER_ELFLOADER_H

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "asmstab/StabFileReader.h"
#include "database/Symbol.h"
#include "loader/ElfImage.h"
#include "stab/StabParserState.h"
#include "stab/TypeParser.h"
#include "util/ByteView.h"
#include "util/Status.h"

class C_CodeMemMap;
struct DbiFile;
struct DbiSymbol;
struct LoadReport;
class C_DBGInfoDB;
class C_FunctionTable;
class C_Scope;
class C_ScopeTable;
class C_SourceFileTable;
class C_SourceLineTable;
class C_StabSectionParser;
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
  static constexpr Status kOk = Status::kOk;
  static constexpr Status kFail = Status::kFail;

  struct SymbolTableDescriptor {
    uint32_t contentsOffset;
    uint32_t size;
    uint32_t stringSectionOffset;
    ByteView symbols;  // the same contents, checked when the table was dispatched
    ByteView strings;
  };
  // A line-table section as the dispatcher hands it over, its parts inside the image.
  struct LineTableSection {
    uint32_t targetIndex;
    elf::SectionHeader target;
    ByteView records;
    ByteView names;
  };

  C_ElfLoader();
  C_ElfLoader(const C_ElfLoader&) = delete;
  C_ElfLoader& operator=(const C_ElfLoader&) = delete;
  ~C_ElfLoader();

  // The load driver: fills db from the ".ocd" file at path.
  Status Load(const std::string& path, C_DBGInfoDB& db);
  // The same on an image already in memory, which must outlive the call. path names
  // the object file: the stab files and the symbol file are found from it.
  Status LoadFromMemory(ByteView image, const std::string& path, C_DBGInfoDB& db);
  // Frees the image, closes the file, forgets the tables and the parsers working on
  // them. Safe to call repeatedly.
  void Reset();
  // Reads the file into the image: the one step of a load that reads the object file.
  Status LoadELF(const std::string& path, int32_t startOffset, uint32_t size);
  // Every label of the symbol tables on the debugger output channel, when it listens.
  void TraceLabels() const;
  // The label index of the stab files: the first label of each name.
  void IndexLabels();
  Status ProcessSections(const std::string& path);
  Status Dispatcher(uint64_t headerOffset, uint32_t sectionIndex);
  // 1 when a ".stab" file with the same drive, directory and name exists.
  int HasStabFile(const std::string& path) const;
  // A file name from the object file, resolved against the source root (the folder above
  // the library's own, unless named otherwise).
  std::string ResolveSourcePath(const std::string& name) const;

  // Handlers; each reports its own failure and leaves the reset to the driver.
  // One symbol table: its entries and its string section.
  Status SYMTAB_Handler(ByteView symbols, ByteView strings);
  Status LINETAB_Handler(const LineTableSection& section);
  // The assembler stab-file pass: 0, or 1 when a listed stab file does not exist.
  uint32_t LoadStabFiles(const std::string& path);
  Status ImportIniSymbols(const std::string& path);

  // Operations of the parsers, forwarded (kFail or null before a load binds them).
  Status InitialTypeTable();
  Status PROGBITS_Stab_Handler(ByteView records, ByteView strings, uint32_t sectionIndex = 0);
  Status ParseStabString(uint8_t recordType, uint16_t desc, uint32_t value, const char* string);
  C_Type* ParseType(const char* name, const char*& cursor, C_Type** out = nullptr);
  // The record bound to a type number, or null.
  C_Type* BoundType(int32_t key) const;

  // Members, in the order of the original design.
  const uint8_t* m_pElfHeader = nullptr;
  C_ScopeTable* m_ScopeTable = nullptr;
  C_FunctionTable* m_FunctionTable = nullptr;
  C_SourceFileTable* m_SourceFileTable = nullptr;
  C_SourceLineTable* m_SourceLineTable = nullptr;
  C_TypeTable* m_TypeTable = nullptr;
  C_CodeMemMap* m_CodeMemMap = nullptr;
  C_StringTable* m_StringTable = nullptr;
  LoadReport* m_LoadReport = nullptr;  // what the load read besides the object file
  ElfImage m_Image;
  std::vector<uint32_t> m_SectionOffsets;
  std::vector<uint32_t> m_SectionAddresses;
  std::vector<uint8_t> m_LineNameMarks;
  int32_t m_ChipFamily = 0;
  uint32_t m_DefaultMemSpace = 0xFFFFFFFF;
  std::vector<uint32_t> m_SectionKinds;
  std::map<uint32_t, std::vector<C_Scope*>> m_ModuleMap;
  // The module map's entries by module number (a symbol's module is one byte), set up
  // by each symbol table pass: one step per symbol instead of a search.
  std::array<const std::vector<C_Scope*>*, 256> m_ScopesOfModule{};
  SymbolList m_DeferredGlobalSymbols;
  std::vector<uint32_t> m_CSectionList;
  std::vector<SymbolTableDescriptor> m_SymbolTableDescriptors;
  // The first label of each name, for the stab files' value operands (emplace keeps the
  // first); made only when there are stab files to read.
  LabelValues m_LabelValues;
  // The parsers, made when a load binds the tables.
  std::unique_ptr<C_TypeParser> m_TypeParser;
  std::unique_ptr<C_StabSectionParser> m_StabParser;
  std::unique_ptr<C_StabFileReader> m_StabFileReader;

 private:
  // Points the table members at db's tables and makes the parsers over them.
  void BindTables(C_DBGInfoDB& db);
  // The checks of a freshly read image, then the passes.
  Status AcceptImage();
  Status LoadSections(const std::string& path);
  // What a previous read left: image, section kinds, parsers' last symbol.
  void ReleaseImage();
  // Reports text through message 256, resets, answers kFail.
  Status Fail(const char* text);
  bool IsFamily(int32_t family) const { return m_ChipFamily == family; }
  void AddCodeSectionScope(const elf::SectionHeader& section, bool trace);
  Status RegisterLineTableNames(uint32_t sectionIndex);
  void ClassifySections();
  Status DispatchStab(const elf::SectionHeader& section, uint32_t sectionIndex);
  Status DispatchSymbolTable(const elf::SectionHeader& section, uint32_t sectionIndex);
  Status DispatchLineTable(const elf::SectionHeader& section, uint32_t sectionIndex);
  // The section's name, or "" when it cannot be read.
  std::string_view NameOf(const elf::SectionHeader& section) const;
  // The folder relative source names are resolved against, asked once per load.
  const std::string& SourceRootFolder() const;
  // Memory-space code of a symbol of section sectionIndex whose address has that low half.
  uint32_t SymbolMemSpace(uint16_t sectionIndex, uint32_t addressLow) const;
  // Address and memory space of the symbol of entry i.
  void PlaceSymbol(C_Symbol& symbol, const elf::Symbol& entry, uint32_t i) const;
  Status EnterSymbol(const C_Symbol& symbol, const elf::Symbol& entry);
  // Files a copy of symbol in every code scope of module; kFail after reporting.
  Status AddLocalSymbol(const C_Symbol& symbol, uint8_t module);
  // What the line-table handler needs of a file name, worked out once per distinct name.
  struct ResolvedName {
    bool readable = false;
    bool hasStabFile = false;
    bool found = false;  // in the source file table
    uint32_t fileIndex = 0;
    bool isC = false;  // the resolved path contains ".c"
  };
  ResolvedName ResolveLineTableName(ByteView names, uint32_t nameOffset) const;
  std::unique_ptr<C_Symbol> MakeIniSymbol(const DbiSymbol& declared);
  const std::vector<C_Scope*>* ModuleScopesOf(const DbiFile& file) const;
  // Base address of a line table's target whose address a symbol gives.
  uint32_t TargetAddressFromSymbol(uint32_t targetIndex, const elf::SectionHeader& target) const;

  // Answers of HasStabFile by path: the file system is asked once per name and load.
  mutable std::unordered_map<std::string, int> m_StabFileCache;
  mutable std::string m_SourceRoot;
  mutable bool m_SourceRootKnown = false;
};

#endif
