// The binary stab section: one walk over its 12-byte records fills the source files
// and lines, the functions with their blocks, parameters and locals, and the types.
#include <cstring>
#include <new>
#include <string>

#include "database/FunctionTable.h"
#include "database/Scope.h"
#include "database/ScopeTable.h"
#include "database/SourceFileTable.h"
#include "database/SourceLineTable.h"
#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeTable.h"
#include "loader/ElfLoader.h"
#include "util/MessageReporter.h"
#include "memory/HeapMem.h"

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

StabRecord RecordAt(ByteView records, uint64_t index) {
  const uint64_t at = index * kRecordSize;
  return {*records.U32(at), *records.U8(at + 4), *records.U16(at + 6), *records.U32(at + 8)};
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

std::unique_ptr<C_Symbol> CopyOf(const C_Symbol& symbol) {
  return std::unique_ptr<C_Symbol>(new (std::nothrow) C_Symbol(symbol));
}
}  // namespace

const char* C_ElfLoader::PoolFileName(std::string_view name) {
  const std::string copy(WithoutAppSuffix(name));
  return m_StringTable->AllocString(copy.c_str());
}

uint32_t C_ElfLoader::AddStabFile(const char* pooled) {
  m_Stab.currentFile = m_SourceFileTable->AddFile(pooled);
  if (m_SourceLineTable->AddFileLineTable() != 1)
    return Fail("m_SourceLineTable->AddFileLineTable error!");
  return kOk;
}

void C_ElfLoader::FileSymbol(std::unique_ptr<C_Symbol>& symbol, C_Scope* scope) {
  if (symbol == nullptr || scope == nullptr) return;
  if (scope->InsertSymbol(symbol.get()) == C_DyLHashT::kInsertFiled) symbol.release();
}

uint32_t C_ElfLoader::PROGBITS_Stab_Handler(ByteView records, ByteView strings) {
  C_AdaptiveHeapMem scratch;
  if (scratch.Alloc(kScratchSize, kScratchAlignment) == 0) return kFail;
  char* const buffer = static_cast<char*>(scratch.GetBuffer());

  StabParserState& s = m_Stab;
  s.currentLine = 0;
  m_TypeBase = static_cast<int32_t>(m_TypeTable->GetCount()) - 1;
  InitialTypeTable();
  s.firstUnit = true;

  const uint64_t count = records.size() / kRecordSize;
  const auto stringOf = [&](const StabRecord& r) { return strings.CString(r.string); };

  for (uint64_t i = 0; i < count; ++i) {
    const StabRecord r = RecordAt(records, i);
    if (r.type != kSourceFile) continue;
    const auto text = stringOf(r);
    if (!text) continue;
    if (text->empty())
      s.unitEnd = r.value - 1;
    else
      s.unitStart = r.value;
  }

  for (uint64_t i = 0; i < count; ++i) {
    const StabRecord r = RecordAt(records, i);
    const auto text = stringOf(r);
    // A record whose string lies outside the string section is left out.
    if (!text) continue;
    uint32_t answer = kOk;
    switch (r.type) {
      case kGlobal:
      case kRegister:
        answer = ParseStabString(r.type, r.desc, r.value, text->data());
        if (answer == kOk && m_pLastSymbol != nullptr) {
          auto copy = CopyOf(*m_pLastSymbol);
          if (copy == nullptr) return kFail;
          copy->m_BitOffset = 0;
          if (r.type == kRegister) copy->m_AddressHigh = r.value;
          m_DeferredStabSymbols.push_back(std::move(copy));
        }
        break;
      case kFunction:
        answer = StabFunction(r, *text);
        break;
      case kStatic:
      case kLocalCommon:
        answer = StabStatic(r, text->data());
        break;
      case kSourceLine:
        answer = StabSourceLine(r);
        break;
      case kSourceFile:
        answer = StabSourceFile(r, *text);
        break;
      case kLocal: {
        if (!JoinContinued(records, strings, i, buffer)) return kFail;
        answer = ParseStabString(r.type, r.desc, r.value, buffer);
        if (answer == kOk && s.function != nullptr && m_pLastSymbol != nullptr) {
          auto local = CopyOf(*m_pLastSymbol);
          if (local == nullptr) return kFail;
          local->m_AddressLow -= 1;
          const uint32_t typeBytes = local->m_Type != nullptr ? local->m_Type->GetSize() / 8 : 0;
          if (typeBytes + local->m_AddressLow > s.frameSize)
            s.frameSize = typeBytes + local->m_AddressLow;
          s.locals.push_back(std::move(local));
        }
        break;
      }
      case kIncludeBegin:
      case kIncludedFile:
        answer = StabIncludedFile(r, *text);
        break;
      case kParameter:
        answer = ParseStabString(r.type, r.desc, r.value, text->data());
        if (answer == kOk && m_pLastSymbol != nullptr) {
          auto parameter = CopyOf(*m_pLastSymbol);
          if (parameter == nullptr) return kFail;
          parameter->m_AddressLow -= 1;
          s.parameters.push_back(std::move(parameter));
        }
        break;
      case kIncludeEnd:
        if (!s.includes.empty()) {
          s.currentFile = s.includes.back();
          s.includes.pop_back();
        }
        break;
      case kBlockBegin:
        answer = StabBlockBegin(r);
        break;
      case kBlockEnd:
        answer = StabBlockEnd(r);
        break;
      default:
        break;
    }
    if (answer != kOk) return answer;
  }
  return kOk;
}

uint32_t C_ElfLoader::StabFunction(const StabRecord& r, std::string_view text) {
  StabParserState& s = m_Stab;
  s.haveFunctionBase = true;
  s.baseBank = r.value >> 16;
  s.baseOffset = r.value & 0xFFFF;
  if (text.empty()) {
    if (s.function == nullptr) return kFail;
    s.function->m_EndOffset = r.value;
    s.function = nullptr;
    return kOk;
  }
  s.locals.clear();
  s.parameters.clear();
  s.blocks.clear();
  s.localMark = 0;
  s.frameSize = 0;
  if (const uint32_t answer = ParseStabString(r.type, r.desc, r.value, text.data()); answer != kOk)
    return answer;
  if ((s.descriptor != 'F' && s.descriptor != 'f') || m_pLastSymbol == nullptr) return kFail;
  m_FirstLineSwitch = 1;
  s.function = m_FunctionTable->AddFunction(
      m_pLastSymbol->m_Name, s.baseBank, s.baseOffset, s.baseBank, kFunctionEndUnknown,
      s.baseBank, s.baseOffset, s.baseBank, kFunctionEndUnknown, s.currentLine, s.currentFile, 0, 0);
  if (s.function != nullptr) s.blocks.push_back(0);
  return kOk;
}

uint32_t C_ElfLoader::StabStatic(const StabRecord& r, const char* text) {
  StabParserState& s = m_Stab;
  if (const uint32_t answer = ParseStabString(r.type, r.desc, r.value, text); answer != kOk)
    return answer;
  if (m_pLastSymbol == nullptr) return kOk;  // the string made no symbol
  auto symbol = CopyOf(*m_pLastSymbol);
  if (symbol == nullptr) return kFail;
  symbol->m_BitOffset = 0;
  if (r.type == kLocalCommon) symbol->m_AddressLow = r.value;
  if (s.descriptor == 'S') {
    FileSymbol(symbol, s.fileScope);  // before the first file there is no file scope: skipped
    return kOk;
  }
  if (s.descriptor == 'V') {
    FileSymbol(symbol, m_ScopeTable->Current());
    return kOk;
  }
  return kFail;
}

uint32_t C_ElfLoader::StabSourceLine(const StabRecord& r) {
  StabParserState& s = m_Stab;
  // Lines need a function to be relative to and a file with its own line table.
  if (!s.haveFunctionBase ||
      s.currentFile >= static_cast<uint32_t>(m_SourceLineTable->GetFileTableCount()))
    return kOk;
  const bool firstLine = m_FirstLineSwitch != 0;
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
    s.previousLine = m_SourceLineTable->Insert(s.currentFile, s.currentLine, bank, offset,
                                               s.unitEnd + 1 - address, 0);
  }
  if (firstLine) {
    if (s.function != nullptr) s.function->m_Line = s.currentLine;
    m_FirstLineSwitch = 0;
  }
  // Only a refused insertion leaves no previous line here.
  if (s.previousLine == nullptr) return Fail("m_SourceLineTable->Insert error!");
  return kOk;
}

uint32_t C_ElfLoader::StabSourceFile(const StabRecord& r, std::string_view text) {
  StabParserState& s = m_Stab;
  if (text.empty()) {
    m_ScopeTable->EndScope(s.unitEnd >> 16, s.unitEnd & 0xFFFF);
    m_SourceLineTable->SetSectionEnd(s.unitEnd & 0xFFFF);
    return kOk;
  }
  if (s.firstUnit) {
    s.fileScope = m_ScopeTable->BeginScope(s.unitStart >> 16, s.unitStart & 0xFFFF, 0);
    m_SourceLineTable->NewSection(s.unitStart >> 16, s.unitStart & 0xFFFF, 0xFFFFFFFF);
    s.firstUnit = false;
  }
  if (IsDirectory(text)) return kOk;
  const char* pooled = PoolFileName(text);
  if (pooled == nullptr) return kFail;
  return AddStabFile(pooled);
}

uint32_t C_ElfLoader::StabIncludedFile(const StabRecord& r, std::string_view text) {
  StabParserState& s = m_Stab;
  if (text.empty() || IsDirectory(text)) return kOk;
  const char* pooled = PoolFileName(text);
  if (pooled == nullptr) return kFail;
  // An include's begin keeps the including file for its end to restore.
  if (r.type == kIncludeBegin) s.includes.push_back(s.currentFile);
  uint32_t index = 0;
  if (m_SourceFileTable->GetFileIndex(pooled, &index) == DBGINFO_FOUND) {
    s.currentFile = index;
  } else if (const uint32_t answer = AddStabFile(pooled); answer != kOk) {
    return answer;
  }
  if (s.function != nullptr) s.function->m_FileIndex = s.currentFile;
  return kOk;
}

uint32_t C_ElfLoader::StabBlockBegin(const StabRecord& r) {
  StabParserState& s = m_Stab;
  if (s.function == nullptr) return kFail;
  const uint32_t offset = s.baseOffset + r.value;
  C_Scope* scope = m_ScopeTable->BeginScope(s.baseBank, offset, 0);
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
  return kOk;
}

uint32_t C_ElfLoader::StabBlockEnd(const StabRecord& r) {
  StabParserState& s = m_Stab;
  if (s.function == nullptr || s.blocks.empty()) return kFail;
  s.blocks.pop_back();
  const uint32_t offset = s.baseOffset + r.value;
  const uint32_t bank = s.baseBank + (offset >> 16);
  const bool outermost = s.blocks.size() == 1;
  m_ScopeTable->EndScope(bank, outermost ? offset : offset - 1);
  if (outermost) {
    C_FunctionEntry& f = *s.function;
    f.m_BodyEndOffset = offset;
    f.m_EndOffset = offset + 7;
    f.m_BodyEndBank = s.baseBank + ((offset + 8) >> 16);
    f.m_EndBank = s.baseBank + ((offset + 7) >> 16);
    s.function = nullptr;
  }
  return kOk;
}
