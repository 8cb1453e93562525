// The binary stab section: one walk over its 12-byte records fills the source files
// and lines, the functions with their blocks, parameters and locals, and the types.
#include "stab/StabSectionParser.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "database/DBGInfoDB.h"
#include "database/FunctionTable.h"
#include "database/Scope.h"
#include "database/ScopeTable.h"
#include "database/SourceFileTable.h"
#include "database/SourceLineTable.h"
#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeTable.h"
#include "memory/HeapMem.h"
#include "stab/TypeParser.h"
#include "util/MessageReporter.h"

namespace {
constexpr uint64_t kRecordSize = 12;
constexpr uint32_t kScratchSize = 65536;
constexpr uint32_t kScratchAlignment = 16;

enum StabType : uint8_t {
  kGlobal = 0x20,
  kFunction = 0x24,
  kStatic = 0x26,
  kLocalCommon = 0x28,
  kRegister = 0x40,
  kSourceLine = 0x44,
  kSourceFile = 0x64,
  kLocal = 0x80,
  kIncludeBegin = 0x82,
  kIncludedFile = 0x84,
  kParameter = 0xA0,
  kIncludeEnd = 0xA2,
  kBlockBegin = 0xC0,
  kBlockEnd = 0xE0,
};

// Record index of a walk bounded by the number of whole records.
StabRecord RecordAt(ByteView records, uint64_t index) {
  const auto bytes = records.Record<kRecordSize>(index * kRecordSize);
  if (!bytes) return StabRecord{};
  StabRecord r;
  r.string = bytes->Field<uint32_t, 0>();
  r.type = bytes->Field<uint8_t, 4>();
  // byte 5, "other", is not used
  r.desc = bytes->Field<uint16_t, 6>();
  r.value = bytes->Field<uint32_t, 8>();
  return r;
}

// A file name ending in a separator names the compilation directory, not a file.
bool IsDirectory(std::string_view name) {
  return !name.empty() && (name.back() == '\\' || name.back() == '/');
}

// The name without a final ".app".
std::string_view WithoutAppSuffix(std::string_view name) {
  constexpr std::string_view kSuffix = ".app";
  if (name.size() >= kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix)
    name.remove_suffix(kSuffix.size());
  return name;
}

// The string of record index into buffer, NUL-ended. While the first backslash of a
// string is doubled, the string goes on in the next record: it is joined without those
// two characters and index moves on. False when a string cannot be read or the text
// does not fit the buffer.
bool JoinContinued(ByteView records, ByteView strings, uint64_t& index, char* buffer) {
  const uint64_t count = records.size() / kRecordSize;
  std::size_t length = 0;
  for (;;) {
    const auto piece = strings.CString(RecordAt(records, index).string);
    if (!piece) return false;
    const std::size_t slash = piece->find('\\');
    const bool continued = slash != std::string_view::npos && slash + 1 < piece->size() &&
                           (*piece)[slash + 1] == '\\' && index + 1 < count;
    const std::string_view part = continued ? piece->substr(0, piece->size() - 2) : *piece;
    if (length + part.size() + 1 >= kScratchSize) return false;
    std::memcpy(buffer + length, part.data(), part.size());
    length += part.size();
    if (!continued) break;
    ++index;
  }
  buffer[length] = '\0';
  return true;
}

// Hands symbol to scope; it stays in the slot unless the scope files it (a null scope
// files nothing).
void FileSymbol(std::unique_ptr<C_Symbol>& symbol, C_Scope* scope) {
  if (symbol == nullptr || scope == nullptr) return;
  if (scope->InsertSymbol(symbol.get()) == C_DyLHashT::kInsertFiled) symbol.release();
}

}  // namespace

C_StabSectionParser::C_StabSectionParser(C_DBGInfoDB& db, C_TypeParser& typeParser,
                                         uint32_t defaultMemSpace,
                                         const SymbolList& deferredGlobals)
    : m_ScopeTable(db.m_ScopeTable),
      m_FunctionTable(db.m_FunctionTable),
      m_SourceFileTable(db.m_SourceFileTable),
      m_SourceLineTable(db.m_SourceLineTable),
      m_StringTable(db.m_StringTable),
      m_TypeParser(typeParser),
      m_DefaultMemSpace(defaultMemSpace),
      m_DeferredGlobalSymbols(deferredGlobals),
      m_Report(db.m_LoadReport) {}

const char* C_StabSectionParser::PoolFileName(std::string_view name) {
  return m_StringTable.AllocString(WithoutAppSuffix(name));
}

Status C_StabSectionParser::AddStabFile(const char* pooled) {
  m_State.currentFile = m_SourceFileTable.AddFile(pooled);
  if (m_SourceLineTable.AddFileLineTable() != 1)
    return ReportError("m_SourceLineTable->AddFileLineTable error!");
  return Status::kOk;
}

std::unique_ptr<C_Symbol> C_StabSectionParser::CopyOfLastSymbol() const {
  return std::unique_ptr<C_Symbol>(new (std::nothrow) C_Symbol(*m_pLastSymbol));
}

Status C_StabSectionParser::PROGBITS_Stab_Handler(ByteView records, ByteView strings,
                                                  uint32_t sectionIndex) {
  m_SectionIndex = sectionIndex;
  C_AdaptiveHeapMem scratch;
  if (scratch.Alloc(kScratchSize, kScratchAlignment) == 0) return Status::kFail;
  char* const buffer = static_cast<char*>(scratch.GetBuffer());

  m_State.currentLine = 0;
  m_FileIndexByText.clear();
  m_TypeParser.StartSection();
  (void)m_TypeParser.InitialTypeTable();  // its failure shows in the types it leaves unbound
  m_State.firstUnit = true;
  PrescanUnits(records, strings);

  const uint64_t count = records.size() / kRecordSize;
  for (uint64_t i = 0; i < count; ++i)
    if (const Status answer = HandleRecord(records, strings, i, buffer); answer != Status::kOk)
      return answer;
  return Status::kOk;
}

// The unit's range: the last named "SO" gives its start, the last empty one its end.
void C_StabSectionParser::PrescanUnits(ByteView records, ByteView strings) {
  const uint64_t count = records.size() / kRecordSize;
  for (uint64_t i = 0; i < count; ++i) {
    const StabRecord r = RecordAt(records, i);
    if (r.type != kSourceFile) continue;
    const auto text = strings.CString(r.string);
    if (!text) continue;
    if (text->empty())
      m_State.unitEnd = r.value - 1;
    else
      m_State.unitStart = r.value;
  }
}

// Record index; a continued "LSYM" string moves index past the records it joins.
Status C_StabSectionParser::HandleRecord(ByteView records, ByteView strings, uint64_t& index,
                                         char* scratch) {
  const StabRecord r = RecordAt(records, index);
  m_RecordIndex = index;
  const auto text = strings.CString(r.string);
  // A record whose string lies outside the string section is left out.
  if (!text) return Status::kOk;
  switch (r.type) {
    case kGlobal:
    case kRegister:
      return StabDeferred(r, text->data());
    case kFunction:
      return StabFunction(r, *text);
    case kStatic:
    case kLocalCommon:
      return StabStatic(r, text->data());
    case kSourceLine:
      return StabSourceLine(r);
    case kSourceFile:
      return StabSourceFile(*text);
    case kLocal:
      if (!JoinContinued(records, strings, index, scratch)) return Status::kFail;
      return StabLocal(r, scratch);
    case kIncludeBegin:
    case kIncludedFile:
      return StabIncludedFile(r, *text);
    case kParameter:
      return StabParameter(r, text->data());
    case kIncludeEnd:
      if (!m_State.includes.empty()) {
        m_State.currentFile = m_State.includes.back();
        m_State.includes.pop_back();
      }
      return Status::kOk;
    case kBlockBegin:
      return StabBlockBegin(r);
    case kBlockEnd:
      return StabBlockEnd(r);
    default:
      return Status::kOk;
  }
}

bool C_StabSectionParser::ReadRecordString(const StabRecord& r, const char* text,
                                           Status& answer) {
  switch (ReadSymbolString(r.type, r.value, text)) {
    case Reading::kRead:
      return true;
    case Reading::kFailed:
      answer = Status::kFail;
      return false;
    case Reading::kUnreadable:
      break;
  }
  // The record is left out; the section goes on.
  constexpr std::size_t kShownLength = 200;
  const std::string_view shown = std::string_view(text).substr(0, kShownLength);
  char where[96];
  std::snprintf(where, sizeof where, "stab section %u, record %llu (type 0x%02X)", m_SectionIndex,
                static_cast<unsigned long long>(m_RecordIndex), r.type);
  const std::string message =
      std::string(where) + ": string not readable, record skipped: \"" + std::string(shown) + "\"";
  ReportMessage(kMsgError, message.c_str());
  if (m_Report.skippedRecords++ == 0) m_Report.firstSkipped = message;
  answer = Status::kOk;
  return false;
}

// Globals and register variables reach the scopes only at the end of the section pass.
Status C_StabSectionParser::StabDeferred(const StabRecord& r, const char* text) {
  if (Status answer = Status::kOk; !ReadRecordString(r, text, answer)) return answer;
  if (m_pLastSymbol == nullptr) return Status::kOk;
  auto copy = CopyOfLastSymbol();
  if (copy == nullptr) return Status::kFail;
  copy->m_BitOffset = 0;
  if (r.type == kRegister) copy->m_AddressHigh = r.value;
  m_DeferredStabSymbols.push_back(std::move(copy));
  return Status::kOk;
}

Status C_StabSectionParser::StabFunction(const StabRecord& r, std::string_view text) {
  StabParserState& s = m_State;
  s.haveFunctionBase = true;
  s.baseBank = r.value >> 16;
  s.baseOffset = r.value & 0xFFFF;
  if (text.empty()) {
    if (s.function == nullptr) return s.functionSkipped ? Status::kOk : Status::kFail;
    s.function->m_EndOffset = r.value;
    s.function = nullptr;
    return Status::kOk;
  }
  s.locals.clear();
  s.parameters.clear();
  s.blocks.clear();
  s.localMark = 0;
  s.frameSize = 0;
  s.functionSkipped = false;
  if (Status answer = Status::kOk; !ReadRecordString(r, text.data(), answer)) {
    // A function left out takes its blocks along: they have no function to belong to.
    s.functionSkipped = answer == Status::kOk;
    s.function = nullptr;
    return answer;
  }
  if ((s.descriptor != 'F' && s.descriptor != 'f') || m_pLastSymbol == nullptr)
    return Status::kFail;
  s.firstLine = true;
  s.function = m_FunctionTable.AddFunction(
      m_pLastSymbol->m_Name, s.baseBank, s.baseOffset, s.baseBank, kFunctionEndUnknown,
      s.baseBank, s.baseOffset, s.baseBank, kFunctionEndUnknown, s.currentLine, s.currentFile, 0, 0);
  if (s.function != nullptr) s.blocks.push_back(0);
  return Status::kOk;
}

Status C_StabSectionParser::StabStatic(const StabRecord& r, const char* text) {
  if (Status answer = Status::kOk; !ReadRecordString(r, text, answer)) return answer;
  if (m_pLastSymbol == nullptr) return Status::kOk;  // the string made no symbol
  auto symbol = CopyOfLastSymbol();
  if (symbol == nullptr) return Status::kFail;
  symbol->m_BitOffset = 0;
  if (r.type == kLocalCommon) symbol->m_AddressLow = r.value;
  if (m_State.descriptor == 'S') {
    FileSymbol(symbol, m_State.fileScope);  // before the first file there is no file scope
    return Status::kOk;
  }
  if (m_State.descriptor == 'V') {
    FileSymbol(symbol, m_ScopeTable.Current());
    return Status::kOk;
  }
  return Status::kFail;
}

Status C_StabSectionParser::StabSourceLine(const StabRecord& r) {
  StabParserState& s = m_State;
  // Lines need a function to be relative to and a file with its own line table.
  if (!s.haveFunctionBase ||
      s.currentFile >= static_cast<uint32_t>(m_SourceLineTable.GetFileTableCount()))
    return Status::kOk;
  const bool firstLine = s.firstLine;
  if (s.previousLine == nullptr || s.previousLine->fileIndex != s.currentFile ||
      s.currentLine != r.desc) {
    const uint32_t bank = s.baseBank;
    const uint32_t offset = firstLine ? s.baseOffset : s.baseOffset + r.value;
    if (LineRecord* previous = s.previousLine; previous != nullptr) {
      // A line in another bank or below the previous one starts a new run of code: the
      // previous line keeps the size it was filed with instead of a wrapped difference.
      if (previous->bank == bank && offset >= previous->offset)
        previous->size = offset - previous->offset;
    }
    s.currentLine = r.desc;
    const uint32_t address = bank * 0x10000 + offset;
    s.previousLine = m_SourceLineTable.Insert(s.currentFile, s.currentLine, bank, offset,
                                              s.unitEnd + 1 - address, 0);
  }
  if (firstLine) {
    if (s.function != nullptr) s.function->m_Line = s.currentLine;
    s.firstLine = false;
  }
  // Only a refused insertion leaves no previous line here.
  if (s.previousLine == nullptr) return ReportError("m_SourceLineTable->Insert error!");
  return Status::kOk;
}

Status C_StabSectionParser::StabSourceFile(std::string_view text) {
  StabParserState& s = m_State;
  if (text.empty()) {
    m_ScopeTable.EndScope(s.unitEnd >> 16, s.unitEnd & 0xFFFF);
    m_SourceLineTable.SetSectionEnd(s.unitEnd & 0xFFFF);
    return Status::kOk;
  }
  if (s.firstUnit) {
    s.fileScope = m_ScopeTable.BeginScope(s.unitStart >> 16, s.unitStart & 0xFFFF, 0);
    m_SourceLineTable.NewSection(s.unitStart >> 16, s.unitStart & 0xFFFF, 0xFFFFFFFF);
    s.firstUnit = false;
  }
  if (IsDirectory(text)) return Status::kOk;
  const char* pooled = PoolFileName(text);
  if (pooled == nullptr) return Status::kFail;
  return AddStabFile(pooled);
}

// A local, or a type definition (which leaves no symbol). Locals wait in their list for
// the block that takes them.
Status C_StabSectionParser::StabLocal(const StabRecord& r, const char* text) {
  if (Status answer = Status::kOk; !ReadRecordString(r, text, answer)) return answer;
  StabParserState& s = m_State;
  if (s.function == nullptr || m_pLastSymbol == nullptr) return Status::kOk;
  auto local = CopyOfLastSymbol();
  if (local == nullptr) return Status::kFail;
  local->m_AddressLow -= 1;
  const uint32_t typeBytes = local->m_Type != nullptr ? local->m_Type->GetSize() / 8 : 0;
  if (typeBytes + local->m_AddressLow > s.frameSize) s.frameSize = typeBytes + local->m_AddressLow;
  s.locals.push_back(std::move(local));
  return Status::kOk;
}

Status C_StabSectionParser::StabParameter(const StabRecord& r, const char* text) {
  if (Status answer = Status::kOk; !ReadRecordString(r, text, answer)) return answer;
  if (m_pLastSymbol == nullptr) return Status::kOk;
  auto parameter = CopyOfLastSymbol();
  if (parameter == nullptr) return Status::kFail;
  parameter->m_AddressLow -= 1;
  m_State.parameters.push_back(std::move(parameter));
  return Status::kOk;
}

Status C_StabSectionParser::StabIncludedFile(const StabRecord& r, std::string_view text) {
  StabParserState& s = m_State;
  if (text.empty() || IsDirectory(text)) return Status::kOk;
  // An include's begin keeps the including file for its end to restore.
  if (r.type == kIncludeBegin) s.includes.push_back(s.currentFile);
  // A name met before is not pooled again.
  const auto [seen, isNew] = m_FileIndexByText.try_emplace(text, 0);
  if (isNew) {
    if (const auto index = m_SourceFileTable.FindFile(WithoutAppSuffix(text))) {
      s.currentFile = *index;
    } else {
      const char* pooled = PoolFileName(text);
      const Status answer = pooled != nullptr ? AddStabFile(pooled) : Status::kFail;
      if (answer != Status::kOk) {
        m_FileIndexByText.erase(seen);
        return answer;
      }
    }
    seen->second = s.currentFile;
  } else {
    s.currentFile = seen->second;
  }
  if (s.function != nullptr) s.function->m_FileIndex = s.currentFile;
  return Status::kOk;
}

Status C_StabSectionParser::StabBlockBegin(const StabRecord& r) {
  StabParserState& s = m_State;
  if (s.function == nullptr) return s.functionSkipped ? Status::kOk : Status::kFail;
  const uint32_t offset = s.baseOffset + r.value;
  C_Scope* scope = m_ScopeTable.BeginScope(s.baseBank, offset, 0);
  if (s.blocks.size() == 1) {
    C_FunctionEntry& f = *s.function;
    f.m_BodyBeginOffset = offset;
    f.m_BodyBeginBank = s.baseBank + (offset >> 16);
    f.m_BeginBank = f.m_BodyBeginBank;
    for (auto& parameter : s.parameters) {
      f.AddParameter(parameter->m_Name, parameter->m_Type);
      FileSymbol(parameter, scope);
    }
    for (auto& local : s.locals) FileSymbol(local, scope);
    f.m_LocalSize += s.frameSize;
    f.m_FrameSize = f.m_LocalSize;
    f.m_FrameFlag = 1;
  } else {
    for (std::size_t j = s.localMark; j < s.locals.size(); ++j) FileSymbol(s.locals[j], scope);
  }
  s.localMark = static_cast<uint32_t>(s.locals.size());
  s.blocks.push_back(s.localMark);
  return Status::kOk;
}

Status C_StabSectionParser::StabBlockEnd(const StabRecord& r) {
  StabParserState& s = m_State;
  if (s.function == nullptr || s.blocks.empty())
    return s.function == nullptr && s.functionSkipped ? Status::kOk : Status::kFail;
  s.blocks.pop_back();
  const uint32_t offset = s.baseOffset + r.value;
  const uint32_t bank = s.baseBank + (offset >> 16);
  const bool outermost = s.blocks.size() == 1;
  m_ScopeTable.EndScope(bank, outermost ? offset : offset - 1);
  if (outermost) {
    C_FunctionEntry& f = *s.function;
    f.m_BodyEndOffset = offset;
    f.m_EndOffset = offset + 7;
    f.m_BodyEndBank = s.baseBank + ((offset + 8) >> 16);
    f.m_EndBank = s.baseBank + ((offset + 7) >> 16);
    s.function = nullptr;
  }
  return Status::kOk;
}
