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
#include "stab/Boundary.h"
#include "stab/StabParserState.h"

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
  // One symbol string: leaves its symbol (if any) in m_pLastSymbol and its descriptor
  // in the parser state; defines the types it names.
  uint32_t ParseStabString(uint8_t recordType, uint16_t desc, uint32_t value, const char* string);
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
  StabParserState m_Stab;

  // Type-string parser. Reads one stabs type string from cursor, which moves past what
  // was read and never past the string's NUL, into records of the type table, and binds
  // the type numbers it defines at key = index + m_TypeBase. A name handed in is not
  // copied by every record that carries it: it must live as long as the type table.
  struct TypeNumber {
    int32_t file = -1;
    int32_t index = -1;  // (-1, -1) for a string that names no number
  };
  // Deepest nesting of type strings read; a string nested deeper fails like a malformed
  // one. Real strings stay far below it.
  static constexpr uint32_t kMaxTypeDepth = 256;
  // A range's size in bits picks its kind: the first limit above the size gives char,
  // int or long (kinds 3 to 5) for integers and float, double or long double (6 to 8)
  // for floating types; a size above all three gives kind 0. The limits fit the
  // targets' 8-bit char, 16-bit int and 32-bit long, and place the GNU i386 ranges too:
  // char, short and int land on 3, 4 and 5, float, double and long double (96 bits)
  // on 6, 7 and 8. A 16-bit DSP char counts as int-sized.
  static constexpr uint32_t kIntegerKindLimits[3] = {9, 17, 33};
  static constexpr uint32_t kFloatingKindLimits[3] = {33, 65, 129};

  // The record the string denotes, or null when it cannot be read; out, when given, is
  // set to null. Records entered before a failure stay entered and bound.
  C_Type* ParseType(const char* name, const char*& cursor, C_Type** out = nullptr);
  // "(file,index)" or a bare index with file 0; false when the "," or ")" is missing.
  static bool ParseTypeNumber(const char*& cursor, TypeNumber& number);
  // A number as strtoul reads it with base 0, in 32 bits: "0x" hexadecimal, a leading 0
  // octal, a minus sign negates. One that does not fit 32 bits reads as 0 and sets
  // overflow. Without digits it is 0 and the cursor stays.
  static uint32_t ReadNumber(const char*& cursor, bool* overflow = nullptr);
  // The descriptor after the number and its "=" (or the string's start when it has no
  // number), as the parts below read it.
  C_Type* ParseTypeDefinition(const char* name, const TypeNumber& number, const char*& cursor);
  // A number without a definition: its record, or under a name a named copy of it.
  C_Type* ParseReference(const char* name, int32_t key);
  C_Type* ParsePointer(int32_t key, const char*& cursor);
  C_Type* ParseRange(const char* name, int32_t key, const char*& cursor);
  C_Type* ParseArray(int32_t key, const char*& cursor);
  // Reads over the enumerators; answers the enumeration's base, the built-in "int".
  C_Type* ParseEnum(const char*& cursor);
  C_Type* ParseStruct(const char* name, char descriptor, int32_t key, const char*& cursor);
  bool ParseFields(C_Type& record, const char*& cursor);
  bool ParseField(C_Type& record, const char* colon, const char*& cursor);
  C_Type* ParseCrossReference(const char* name, int32_t key, const char*& cursor);
  C_Type* MakeFunctionType(C_Type* result);
  C_Type* MakeVoidType(int32_t key);
  // Binds key to type when there is one; answers type.
  C_Type* Bind(int32_t key, C_Type* type);
  int32_t TypeKey(int32_t index) const;
  C_Type* BoundType(int32_t key) const;
  // Inserts and binds a record whose insertion is not checked.
  void EnterType(C_Type* type, int32_t key);
  // Inserts a record whose making and insertion are checked: a record that could not
  // be made is reported with message 2, a refused one with message 256. Null then.
  C_Type* InsertCheckedType(C_Type* type);
  // A pooled copy of length characters of text; null, reported, when the pool is out.
  const char* PoolText(const char* text, std::size_t length);

  int32_t m_TypeBase = 0;
  C_Boundary m_UpperBoundary;
  C_Boundary m_LowerBoundary;
  uint32_t m_TypeDepth = 0;  // ParseType calls in progress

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
  // Record handlers of the stab section parser.
  uint32_t StabFunction(const StabRecord& record, std::string_view text);
  uint32_t StabStatic(const StabRecord& record, const char* text);
  uint32_t StabSourceLine(const StabRecord& record);
  uint32_t StabSourceFile(const StabRecord& record, std::string_view text);
  uint32_t StabIncludedFile(const StabRecord& record, std::string_view text);
  uint32_t StabBlockBegin(const StabRecord& record);
  uint32_t StabBlockEnd(const StabRecord& record);
  // A source file name pooled without a final ".app"; null when the pool is exhausted.
  const char* PoolFileName(std::string_view name);
  // Registers a stab source file with its line table and makes it current.
  uint32_t AddStabFile(const char* pooled);
  // Hands symbol to scope; it stays in the slot unless the scope files it (a null scope
  // files nothing).
  void FileSymbol(std::unique_ptr<C_Symbol>& symbol, C_Scope* scope);
  const char* StabSymbolName(const char* string, const char* colon);
  bool ParseTypeList(const char*& cursor);
  // Base address of a line table's target whose address a symbol gives.
  uint32_t TargetAddressFromSymbol(uint32_t targetIndex, const elf::SectionHeader& target) const;

  // Answers of HasStabFile by path: the file system is asked once per name and load.
  mutable std::unordered_map<std::string, int> m_StabFileCache;
  mutable std::string m_OwnDirectory;
  mutable bool m_OwnDirectoryKnown = false;
};

#endif
