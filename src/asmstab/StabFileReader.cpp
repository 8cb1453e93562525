/*
 * Reads the stab files listed in the release settings next to an object file and turns their
 * directives into entries of the debug-info tables. LoadStabFiles gets the list from
 * GetStabFileList and reads each file whole. ParseStabLines then makes three passes: N_LSYM
 * definitions first, then file statics, then every directive through InterpretStab, which
 * dispatches on the stab type. The handlers share m_State: the stack of open source files, the
 * queue of functions not yet closed, the block stack and the pending locals. A function is closed
 * only when the next function starts or its source file ends. Addresses are label names in the
 * operands, looked up in the caller's label map and split into a bank and an offset.
 */
#include "asmstab/StabFileReader.h"

#include <fstream>

#include "database/DBGInfoDB.h"
#include "platform/platform.h"
#include "util/MessageReporter.h"
#include "util/Profile.h"
#include "util/Trace.h"

namespace {
constexpr std::string_view kReleaseFolder = "Code_Release";
constexpr const char* kSettingsFile = "setting.release";
constexpr const char* kStabFileSection = "Stab File";
constexpr std::size_t kSettingsValueBuffer = 780;
// End offset given to new scopes, functions and line sections; CloseFunction, BlockEnd and
// SetSectionEnd later replace it with the real end.
constexpr uint32_t kOpenEnd = 0xFFFFFFFF;
constexpr uint32_t kLineSize = 100;  // until the next line of the file gives the real one

// The stab types whose string InterpretStab hands to DefineStabSymbol (or to FunctionStart); every
// other type goes to its switch.
bool IsSymbolString(uint8_t type) {
  switch (type) {
    case 0x20: case 0x22: case 0x24: case 0x26: case 0x28: case 0x32: case 0x34:
    case 0x40: case 0x4A: case 0x60: case 0x80: case 0xA0: case 0xFE:
      return true;
    default:
      return false;
  }
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

struct Address {
  uint32_t bank;
  uint32_t offset;
};
// Upper 16 bits are the bank, lower 16 the offset: 0x00021234 gives bank 2, offset 0x1234.
Address Split(uint32_t value) { return {value >> 16, value & 0xFFFF}; }
}  // namespace

std::vector<std::string> C_StabFileReader::SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each line ends at a '\n', or at the end of the text for the last one; an empty text gives no
  // lines, and "a\n" gives just "a".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    // A '\r' is dropped only when a '\n' follows it: "a\r\nb\r" gives "a" and "b\r".
    if (end > start && text[end - 1] == '\r' && end < text.size()) --end;
    lines.emplace_back(text.substr(start, end - start));
    start = next;
  }
  return lines;
}

C_StabFileReader::C_StabFileReader(C_DBGInfoDB& db, const LabelValues& labels)
    : m_ScopeTable(db.m_ScopeTable),
      m_FunctionTable(db.m_FunctionTable),
      m_SourceFileTable(db.m_SourceFileTable),
      m_SourceLineTable(db.m_SourceLineTable),
      m_StringTable(db.m_StringTable),
      m_Report(db.m_LoadReport),
      m_Labels(labels),
      m_TypeReader(db.m_TypeTable, db.m_StringTable) {}

std::vector<std::string> C_StabFileReader::GetStabFileList(const std::string& objectPath) {
  std::vector<std::string> files;
  // The settings file sits directly inside the first "Code_Release" folder found in the path.
  const std::size_t at = objectPath.find(kReleaseFolder);
  if (at == std::string::npos) return files;
  const std::string settings =
      objectPath.substr(0, at + kReleaseFolder.size()) + platform::PathSeparator() + kSettingsFile;
  // Keys File0, File1, ... are read in order until the first one with no value, so a gap in the
  // numbering ends the list.
  for (uint32_t n = 0;; ++n) {
    std::string value = ProfileString(settings, kStabFileSection, "File" + std::to_string(n), "",
                                      kSettingsValueBuffer);
    if (value.empty()) return files;
    files.push_back(std::move(value));
  }
}

uint32_t C_StabFileReader::LoadStabFiles(const std::string& objectPath) {
  for (const std::string& path : GetStabFileList(objectPath)) {
    if (!platform::FileExists(path)) {
      // Returning here leaves the files after this one unread, while those before it are already
      // loaded.
      ReportMessage(kMsgError, "Have Not Stabs Information (*.stab) File!");
      return 1;
    }
    // Set again before each file, so FunctionStart does not close anything when it sees the file's
    // first function.
    m_State.functionScopeFlag = 1;
    ParseStabFile(path);
  }
  return 0;
}

void C_StabFileReader::ParseStabFile(const std::string& path) {
  // A file that cannot be read has no lines; one read in one step, not a character at a
  // time.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // Opened at the end, so tellg gives the size; -1 when the file could not be opened.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (!text.empty()) {
    in.seekg(0);
    in.read(text.data(), size);
    // gcount trims the text when fewer bytes were read than the size promised.
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  ParseStabLines(path, SplitLines(text));
}

void C_StabFileReader::ParseStabLines(const std::string& path,
                                      const std::vector<std::string>& lines) {
  // Statics belong to one file; without this, the statics of earlier files would be added to this
  // file's function scopes.
  m_State.fileStatics.clear();
  // Types first, so that the directives may refer to types defined further down.
  for (const std::string& line : lines) {
    if (!Contains(line, ".stabs")) continue;
    // Only N_LSYM records are defined here, with prePass set; N_LSYM is also a symbol-string type,
    // so the third pass defines them again with prePass off, and that is when locals get queued.
    if (const auto record = ParseStabLine(line); record && record->type == N_LSYM)
      DefineStabSymbol(record->valueText, record->stabString, record->type, true);
  }
  for (const std::string& line : lines) {
    if (!Contains(line, ".stabs")) continue;
    // Every ".stabs" record is offered, but ReadStaticSymbol keeps only strings whose descriptor
    // is 'S'.
    if (const auto record = ParseStabLine(line)) ReadStaticSymbol(record->stabString);
  }
  m_TypeReader.ClearBindings();

  LoadReport::StabFile& report = m_Report.stabFiles.emplace_back();
  report.path = path;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool tooFewFields = false;
    // Lines that are not directives give no record and leave tooFewFields false, so they are
    // skipped without a message.
    if (const auto record = ParseStabLine(lines[i], &tooFewFields)) {
      ++report.directives;
      InterpretStab(*record);
    } else if (tooFewFields) {
      // The reported line number counts from 1 (i + 1).
      const std::string text = "stab file " + path + " line " + std::to_string(i + 1) +
                               ": directive without all its operands, skipped";
      ReportMessage(kMsgError, text.c_str());
    }
    // Every line is traced, whether or not it was a directive.
    TraceLine("%s\n", lines[i].c_str());
  }
}

uint32_t C_StabFileReader::ResolveLabelValue(std::string_view valueText) const {
  // For "L5-Ltext" only "L5" is looked up; with no '-', find gives npos and the whole text is
  // used.
  const std::string_view name = valueText.substr(0, valueText.find('-'));
  const auto label = m_Labels.find(name);
  return label != m_Labels.end() ? label->second : 0;
}

void C_StabFileReader::InterpretStab(const C_StabLine& record) {
  if (IsSymbolString(record.type)) {
    const std::size_t colon = record.stabString.find(':');
    // A string like "main:F1" names a function. Only an N_FUN record starts one; any other symbol
    // type with an 'F' or 'f' descriptor is dropped here and never reaches DefineStabSymbol.
    if (colon != std::string::npos && colon + 1 < record.stabString.size() &&
        (record.stabString[colon + 1] == 'F' || record.stabString[colon + 1] == 'f')) {
      if (record.type == N_FUN) FunctionStart(record);
      return;
    }
    DefineStabSymbol(record.valueText, record.stabString, record.type, false);
    return;
  }
  switch (record.type) {
    case N_SLINE:
      return SourceLine(record);
    case N_SO:
      return SourceFile(record);
    case N_BINCL:
      return IncludeBegin(record);
    case N_SOL:
      return IncludedFileName(record);
    case N_EINCL:
      // Pops the entry IncludeBegin pushed; an end with no open file is ignored.
      if (!m_State.fileStack.empty()) m_State.fileStack.pop_back();
      return;
    case N_LBRAC:
      return BlockBegin(record);
    case N_RBRAC:
      return BlockEnd(record);
    default:
      return;
  }
}

void C_StabFileReader::FunctionStart(const C_StabLine& record) {
  StabFileState& s = m_State;
  // A function outside every source file has no file to belong to: left out.
  if (s.fileStack.empty()) return;
  // Both flags are 0 once a function has opened its scopes, so every function after the first one
  // in a file sets closePendingFlag and closes the one before it.
  if (s.functionScopeFlag == s.closePendingFlag) s.closePendingFlag = 1;
  // Set on every call, so the scope block below runs for each function, not only the first.
  s.functionScopeFlag = 1;
  const uint32_t fileIndex = s.fileStack.back().fileIndex;
  const Address at = Split(ResolveLabelValue(record.valueText));
  const std::string name = record.stabString.substr(0, record.stabString.find(':'));

  C_FunctionEntry* function = C_FunctionEntry::CreateWithNameCopy(
      name.c_str(), at.bank, at.offset, 0, kOpenEnd, 0, 0, 0, 0, 0, fileIndex, 0, 0);
  if (function != nullptr) {
    m_FunctionTable.InsertByAddress(function);
    m_FunctionTable.InsertByName(function);
    // The queue is pushed before the previous function is closed, so the queue holds both
    // functions for a moment and CloseFunction pops the older one.
    s.functionQueue.push_back(function);
  }
  if (s.closePendingFlag == 1) {
    s.closePendingFlag = 0;
    // The previous function ends one byte before this one starts: a function at offset 0x200
    // closes its predecessor at 0x1FF.
    CloseFunction(at.bank, at.offset - 1);
  }
  if (s.functionScopeFlag == 1) {
    s.functionScopeFlag = 0;
    const auto current = static_cast<uint16_t>(s.currentFile.value_or(0));
    // The first of the two scopes every function opens; it is tagged with the current file and
    // receives the file statics. CloseFunction ends both scopes.
    m_ScopeTable.AddScope(at.bank, at.offset, at.bank, kOpenEnd, current);
    for (const auto& symbol : s.fileStatics) m_ScopeTable.AddFileSymbol(*symbol, current);
    m_SourceLineTable.NewSection(at.bank, at.offset, kOpenEnd);
    // The second scope, tagged with the file on top of the stack, which may be an included file
    // rather than the current one.
    m_ScopeTable.AddScope(at.bank, at.offset, at.bank, kOpenEnd, static_cast<uint16_t>(fileIndex));
    // After a close above, the front of the queue is the function just created.
    if (!s.functionQueue.empty()) s.functionQueue.front()->m_FileIndex = fileIndex;
  }
  TraceLine("addr, FuncEntry beg =0x%x\n", at.offset);
}

void C_StabFileReader::CloseFunction(uint32_t bank, uint32_t offset) {
  if (!m_State.functionQueue.empty()) {
    C_FunctionEntry* oldest = m_State.functionQueue.front();
    m_State.functionQueue.pop_front();
    // Body end and end are the same position.
    oldest->m_EndBank = oldest->m_BodyEndBank = bank;
    oldest->m_EndOffset = oldest->m_BodyEndOffset = offset;
  }
  // Twice, matching the two scopes FunctionStart opened.
  m_ScopeTable.EndScope(bank, offset);
  m_ScopeTable.EndScope(bank, offset);
  m_SourceLineTable.SetSectionEnd(offset);
}

void C_StabFileReader::SourceLine(const C_StabLine& record) {
  StabFileState& s = m_State;
  if (s.fileStack.empty()) return;  // a line of no file: left out
  const uint32_t fileIndex = s.fileStack.back().fileIndex;
  const Address at = Split(ResolveLabelValue(record.valueText));
  // The previous line's size is the distance to this line: a line at 0x10 followed by one at 0x18
  // gets size 8. Only offsets are compared, not banks.
  if (s.lastLine != nullptr) s.lastLine->size = at.offset - s.lastLine->offset;
  // desc holds the source line number; the new line keeps kLineSize until the next line arrives.
  s.lastLine = m_SourceLineTable.Insert(fileIndex, record.desc, at.bank, at.offset, kLineSize, 1);
}

void C_StabFileReader::SourceFile(const C_StabLine& record) {
  StabFileState& s = m_State;
  const Address at = Split(ResolveLabelValue(record.valueText));
  // An N_SO with an empty string ends the current source file.
  if (record.stabString.empty()) {
    // The end of a source file closes its last function, when one was started.
    if (s.functionScopeFlag == s.closePendingFlag && !s.fileStack.empty()) {
      CloseFunction(at.bank, at.offset - 1);
      s.fileStack.pop_back();
    }
    return;
  }
  const char* name = Pool(record.stabString, "N_SO m_pStringTable->AllocMemory error!");
  // Only names containing ".c" are entered (this includes ".cpp"), although the pool copy is made
  // first.
  if (name == nullptr || !Contains(record.stabString, ".c")) return;
  // EnterSourceFile always overwrites index, either from the table or from AddFile.
  uint32_t index = s.currentFile.value_or(0);
  EnterSourceFile(N_SO, name, index);
  s.currentFile = index;
}

void C_StabFileReader::IncludeBegin(const C_StabLine& record) {
  const char* name = Pool(record.stabString, " N_BINCL m_pStringTable->AllocMemory error!");
  if (name == nullptr) return;
  // Names with neither ".c" nor ".h" are pooled but not pushed, so a later N_EINCL pops whatever
  // entry is on top.
  if (!Contains(record.stabString, ".c") && !Contains(record.stabString, ".h")) return;
  uint32_t index = m_State.currentFile.value_or(0);
  EnterSourceFile(N_BINCL, name, index);
  m_State.currentFile = index;
}

void C_StabFileReader::IncludedFileName(const C_StabLine& record) {
  StabFileState& s = m_State;
  if (!Contains(record.stabString, ".c") && !Contains(record.stabString, ".h")) return;
  // N_SOL does not push: it renames the top entry in place, so the following N_SLINE lines are
  // credited to this file.
  StabFileEntry* top = s.fileStack.empty() ? nullptr : &s.fileStack.back();
  uint32_t index = 0;
  const char* name = nullptr;
  if (m_SourceFileTable.GetFileIndex(record.stabString.c_str(), &index) == DBGINFO_FOUND) {
    const char* known = nullptr;
    // A known file reuses the table's copy of the name, so no second pooled copy is made.
    m_SourceFileTable.GetFileName(index, &known);
    name = known;
  } else {
    // Passing no failure text means pool exhaustion is not reported here.
    name = Pool(record.stabString, nullptr);
    // EnterSourceFile returns 0 when the line table could not be added; the name is then left
    // unused.
    if (name == nullptr || EnterSourceFile(N_SOL, name, index) == 0) return;
  }
  if (top != nullptr) {
    *top = {N_SOL, index, name};
    s.currentFile = index;
  }
}

uint32_t C_StabFileReader::EnterSourceFile(uint8_t type, const char* name, uint32_t& index) {
  uint32_t result = 0;
  // An existing file keeps its index and returns 0, so repeated N_SO or N_BINCL records for one
  // file share a single table entry.
  if (m_SourceFileTable.GetFileIndex(name, &index) != DBGINFO_FOUND) {
    index = m_SourceFileTable.AddFile(name);
    TraceLine("file table : %u, %s\n", index, name);
    if (m_SourceLineTable.AddFileLineTable() != 1) {
      ReportMessage(kMsgError, "m_pSourceFileTable->AddFileLineTable error!");
      return 0;
    }
    result = 1;
  }
  // Not reached when the line table fails, so a failed file is never pushed.
  if (type != N_SOL) m_State.fileStack.push_back({type, index, name});
  return result;
}

void C_StabFileReader::BlockBegin(const C_StabLine& record) {
  StabFileState& s = m_State;
  const Address at = Split(ResolveLabelValue(record.valueText));
  // The outermost block of a function opens no scope: its symbols go into the
  // function's inner scope.
  if (!s.blockStack.empty())
    m_ScopeTable.AddScope(at.bank, at.offset, at.bank, kOpenEnd,
                          static_cast<uint16_t>(s.currentFile.value_or(0)));
  for (auto& local : s.pendingLocals)
    if (m_ScopeTable.AddSymbol(local.get()) == C_DyLHashT::kInsertFiled) local.release();
  s.blockStack.push_back(N_LBRAC);
  s.pendingLocals.clear();
}

void C_StabFileReader::BlockEnd(const C_StabLine& record) {
  StabFileState& s = m_State;
  const Address at = Split(ResolveLabelValue(record.valueText));
  // The position is resolved first, so the label is looked up even when the end is ignored.
  if (s.blockStack.empty()) return;  // an end without its begin
  s.blockStack.pop_back();
  // Pairs with BlockBegin: popping the outermost block ends no scope, because that block opened
  // none.
  if (!s.blockStack.empty()) m_ScopeTable.EndScope(at.bank, at.offset - 1);
}

const char* C_StabFileReader::Pool(std::string_view text, const char* failure) {
  const char* pooled = m_StringTable.AllocString(text);
  // Passing nullptr as failure keeps a null result silent.
  if (pooled == nullptr && failure != nullptr) ReportMessage(kMsgError, failure);
  return pooled;
}
