// The assembler stab files of a program: plain-text files of ".stabs" and ".stabn"
// directives, one per assembly source, listed by the release settings of the project.
// Each is read in three passes (types, file statics, then every directive), filling the
// source files and lines, the functions with their scopes, the block scopes, the
// symbols and the types.
#ifndef DBGINFO_ASMSTAB_STABFILEREADER_H
#define DBGINFO_ASMSTAB_STABFILEREADER_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asmstab/StabFileState.h"
#include "asmstab/StabLine.h"
#include "asmstab/StabTypeReader.h"

class C_DBGInfoDB;
class C_FunctionTable;
class C_ScopeTable;
class C_SourceFileTable;
class C_SourceLineTable;
class C_StringTable;
class C_Type;
class StabTextCursor;
struct LoadReport;

// Label name to value: the first label of each name, in the order of the symbol tables.
using LabelValues = std::unordered_map<std::string_view, uint32_t>;

class C_StabFileReader {
 public:
  // Stab type codes the reader acts on.
  enum : uint8_t {
    N_FUN = 0x24,
    N_SLINE = 0x44,
    N_SO = 0x64,
    N_LSYM = 0x80,
    N_BINCL = 0x82,
    N_SOL = 0x84,
    N_EINCL = 0xA2,
    N_LBRAC = 0xC0,
    N_RBRAC = 0xE0,
  };

  // Fills the tables of db and reports each file read in its load report; labels are
  // the object file's, kept by the caller for the reader's lifetime.
  C_StabFileReader(C_DBGInfoDB& db, const LabelValues& labels);
  C_StabFileReader(const C_StabFileReader&) = delete;
  C_StabFileReader& operator=(const C_StabFileReader&) = delete;

  // Reads every listed stab file: 0 when all were read (or none is listed), 1 when one
  // does not exist (reported; the files after it are not read).
  uint32_t LoadStabFiles(const std::string& objectPath);
  // The stab files listed in "setting.release" of the "Code_Release" folder that holds
  // the object file; empty when it lies in none.
  static std::vector<std::string> GetStabFileList(const std::string& objectPath);
  // The three passes over one stab file.
  void ParseStabFile(const std::string& path);
  // The same over the lines of a file already read; path names it in messages.
  void ParseStabLines(const std::string& path, const std::vector<std::string>& lines);
  // A file's text in lines as text mode reads them: a carriage return before the line
  // feed is not part of the line.
  static std::vector<std::string> SplitLines(std::string_view text);

  void InterpretStab(const C_StabLine& record);
  // The value of the label that the text before any "-" names; 0 when none does.
  uint32_t ResolveLabelValue(std::string_view valueText) const;
  // Makes sure the file is in the source file table and (but for an included file's
  // name) pushes it on the file stack; 1 when it was added now.
  uint32_t EnterSourceFile(uint8_t type, const char* name, uint32_t& index);
  // Ends the oldest open function, and the two scopes of a function, at bank:offset.
  void CloseFunction(uint32_t bank, uint32_t offset);

  // One stab string: the symbol, type or typedef it defines (prePass: the types pass,
  // which leaves locals alone).
  void DefineStabSymbol(std::string_view valueText, std::string_view stabString, uint8_t type,
                        bool prePass);
  // One stab string of the statics pass: keeps only file statics.
  void ReadStaticSymbol(std::string_view stabString);
  // Position of the colon that ends the symbol's name, or npos.
  static std::size_t ScanSymbolName(std::string_view stabString);
  // A symbol of a storage class at a value: the memory space follows from the value.
  static void FillStabSymbol(C_Symbol& symbol, uint16_t storageClass, const char* name,
                             C_Type* type, uint32_t value, bool negative);

  const StabFileState& State() const { return m_State; }

 private:
  void FunctionStart(const C_StabLine& record);
  void SourceLine(const C_StabLine& record);
  void SourceFile(const C_StabLine& record);
  void IncludeBegin(const C_StabLine& record);
  void IncludedFileName(const C_StabLine& record);
  void BlockBegin(const C_StabLine& record);
  void BlockEnd(const C_StabLine& record);
  // A pooled copy of text; null when the pool is exhausted, reported with failure when
  // there is one.
  const char* Pool(std::string_view text, const char* failure);
  // The name's colon after any "::" pairs, or npos after reporting a bad string.
  std::size_t NameEnd(std::string_view text, bool report) const;
  void ReadParameterList(StabTextCursor& cursor);
  // The storage class of a "c" constant, or 0 when it makes nothing.
  static uint16_t ConstantClass(StabTextCursor& cursor);
  std::unique_ptr<C_Symbol> MakeSymbol(uint16_t storageClass, const char* name, C_Type* type,
                                       uint32_t value, bool negative = false) const;
  void AddGlobal(std::unique_ptr<C_Symbol> symbol);
  void AddCurrent(std::unique_ptr<C_Symbol> symbol);

  C_ScopeTable& m_ScopeTable;
  C_FunctionTable& m_FunctionTable;
  C_SourceFileTable& m_SourceFileTable;
  C_SourceLineTable& m_SourceLineTable;
  C_StringTable& m_StringTable;
  LoadReport& m_Report;
  const LabelValues& m_Labels;
  C_StabTypeReader m_TypeReader;
  StabFileState m_State;
};

#endif
