// The binary stab sections of the object file: one walk over the 12-byte records of
// each fills the source files and lines, the functions with their blocks, parameters
// and locals, and (through the type-string parser) the types.
#ifndef DBGINFO_STAB_STABSECTIONPARSER_H
#define DBGINFO_STAB_STABSECTIONPARSER_H

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "stab/StabParserState.h"
#include "util/ByteView.h"
#include "util/Status.h"

class C_DBGInfoDB;
class C_FunctionTable;
class C_ScopeTable;
class C_SourceFileTable;
class C_SourceLineTable;
class C_StringTable;
class C_TypeParser;
struct LoadReport;

class C_StabSectionParser {
 public:
  // Fills the tables of db, reads types with typeParser; both outlive the parser. The
  // symbols it makes carry defaultMemSpace; "G" symbols take their address from the
  // linker's symbols held back in deferredGlobals, which the caller keeps filling.
  C_StabSectionParser(C_DBGInfoDB& db, C_TypeParser& typeParser, uint32_t defaultMemSpace,
                      const SymbolList& deferredGlobals);
  C_StabSectionParser(const C_StabSectionParser&) = delete;
  C_StabSectionParser& operator=(const C_StabSectionParser&) = delete;

  // One stab section (sectionIndex names it in messages): its records and its strings.
  // A record whose string cannot be read is left out, reported and counted; any other
  // failing record ends the walk with its answer. What was filed before it stays.
  Status PROGBITS_Stab_Handler(ByteView records, ByteView strings, uint32_t sectionIndex = 0);
  // One symbol string: leaves its symbol (if any) as the last symbol and its descriptor
  // in the state; defines the types it names.
  Status ParseStabString(uint8_t recordType, uint16_t desc, uint32_t value, const char* string);

  const C_Symbol* LastSymbol() const { return m_pLastSymbol.get(); }
  const StabParserState& State() const { return m_State; }
  // Global and register symbols, in record order, for the end of the section pass.
  const SymbolList& DeferredStabSymbols() const { return m_DeferredStabSymbols; }

 private:
  // How a symbol string was read: whole, not at all for its text, or not for want of
  // memory.
  enum class Reading { kRead, kUnreadable, kFailed };
  Reading ReadSymbolString(uint8_t recordType, uint32_t value, const char* string);
  Reading ReadSymbol(uint8_t recordType, uint32_t value, const char* string);
  // The record's string read as its handler needs it; false when the handler has no
  // more to do, with its answer: kOk for a string left out, kFail for a failure.
  bool ReadRecordString(const StabRecord& record, const char* text, Status& answer);
  void PrescanUnits(ByteView records, ByteView strings);
  Status HandleRecord(ByteView records, ByteView strings, uint64_t& index, char* scratch);
  Status StabDeferred(const StabRecord& record, const char* text);
  Status StabFunction(const StabRecord& record, std::string_view text);
  Status StabStatic(const StabRecord& record, const char* text);
  Status StabSourceLine(const StabRecord& record);
  Status StabSourceFile(std::string_view text);
  Status StabLocal(const StabRecord& record, const char* text);
  Status StabParameter(const StabRecord& record, const char* text);
  Status StabIncludedFile(const StabRecord& record, std::string_view text);
  Status StabBlockBegin(const StabRecord& record);
  Status StabBlockEnd(const StabRecord& record);
  // A source file name pooled without a final ".app"; null when the pool is exhausted.
  const char* PoolFileName(std::string_view name);
  // Registers a stab source file with its line table and makes it current.
  Status AddStabFile(const char* pooled);
  // A copy of the last symbol for a list or scope; null when memory runs out.
  std::unique_ptr<C_Symbol> CopyOfLastSymbol() const;
  const char* StabSymbolName(const char* string, const char* colon);
  bool ParseTypeList(const char*& cursor);
  // The address of a "G" symbol from the linker's symbol "_name", when there is one.
  void TakeLinkerAddress(const char* name, C_Symbol& symbol) const;

  C_ScopeTable& m_ScopeTable;
  C_FunctionTable& m_FunctionTable;
  C_SourceFileTable& m_SourceFileTable;
  C_SourceLineTable& m_SourceLineTable;
  C_StringTable& m_StringTable;
  C_TypeParser& m_TypeParser;
  const uint32_t m_DefaultMemSpace;
  const SymbolList& m_DeferredGlobalSymbols;

  LoadReport& m_Report;
  uint32_t m_SectionIndex = 0;
  uint64_t m_RecordIndex = 0;

  StabParserState m_State;
  // The file index of each included-file name met in the section being read (views
  // into its strings): a name comes back in many records, and matching it in the
  // source file table folds every letter.
  std::unordered_map<std::string_view, uint32_t> m_FileIndexByText;
  std::unique_ptr<C_Symbol> m_pLastSymbol;
  SymbolList m_DeferredStabSymbols;
};

#endif
