#include <new>
#include <string>

#include "database/Scope.h"
#include "database/Type.h"
#include "database/ScopeTable.h"
#include "database/StringTable.h"
#include "loader/ElfLoader.h"
#include "util/MessageReporter.h"

namespace {
constexpr uint8_t kBindingLocal = 0;
constexpr uint8_t kBindingGlobal = 1;
constexpr uint16_t kStorageAbsolute = 2;
constexpr int32_t kSymbolTypeKey = 1;  // the unsigned character type

constexpr uint32_t kSpaceFamily9LowPage = 0x10000000;
constexpr uint32_t kFamily9LowPageEnd = 0x80;

bool IsSpecialSection(uint16_t index) {
  return index == elf::kUndefinedSection || index == elf::kAbsoluteSection ||
         index == elf::kCommonSection || index == elf::kNoSection;
}
}  // namespace

uint32_t C_ElfLoader::SymbolMemSpace(uint16_t sectionIndex, uint32_t addressLow) const {
  const bool dspData = !IsSpecialSection(sectionIndex) && sectionIndex < m_SectionKinds.size() &&
                       m_SectionKinds[sectionIndex] == kSectionDspData;
  switch (m_ChipFamily) {
    case 1:
    case 2:
    case 5:
      return 0x10030000;
    case 3:
      return dspData ? 0x10020000 : 0x10010000;
    case 4:
      return dspData ? 0x10050000 : 0x10060000;
    case 6:
      return m_DefaultMemSpace;
    case 9:
      return addressLow <= kFamily9LowPageEnd ? kSpaceFamily9LowPage : 0x10010000;
    case 11:
      return 0x10050000;
    default:  // 0, 7, 8 and 10
      return 0x10040000;
  }
}

Status C_ElfLoader::AddLocalSymbol(const C_Symbol& symbol, uint8_t module) {
  const std::vector<C_Scope*>* const scopes = m_ScopesOfModule[module];
  if (scopes == nullptr) {
    // Family 6 gives scopes only to some sections: a local elsewhere is not entered.
    if (IsFamily(6)) return kOk;
    return ReportError("Insert local symbol error!");
  }
  const uint32_t hash = C_SymbolTable::HashOf(symbol.m_Name);
  for (std::size_t j = 0; j < scopes->size(); ++j) {
    C_Scope* const scope = (*scopes)[j];
    const uint16_t status =
        scope != nullptr ? scope->InsertCopy(symbol, hash) : C_DyLHashT::kInsertRefused;
    if (status == C_DyLHashT::kInsertRefused) {
      ReportMessage(kMsgError, "Insert local symbol error!");
      WriteMessageLine("i = %d\n", static_cast<int>(j));
      return kFail;
    }
  }
  return kOk;
}

Status C_ElfLoader::SYMTAB_Handler(ByteView symbols, ByteView strings) {
  C_Type* const type = BoundType(kSymbolTypeKey);
  if (const uint64_t partial = symbols.size() % elf::kSymbolSize; partial != 0) {
    const std::string text = "symbol table ends with a partial entry of " +
                             std::to_string(partial) + " bytes, ignored";
    ReportMessage(kMsgError, text.c_str());
  }
  m_ScopesOfModule.fill(nullptr);
  for (const auto& [module, scopes] : m_ModuleMap)
    if (module < m_ScopesOfModule.size()) m_ScopesOfModule[module] = &scopes;
  const uint64_t entries = symbols.size() / elf::kSymbolSize;
  for (uint32_t i = 1; i < entries; ++i) {
    const auto entry = ElfImage::SymbolAt(symbols, i);
    if (!entry || entry->Type() != 0) continue;
    const auto name = strings.CString(entry->name);
    if (!name) {
      const std::string text = "symbol " + std::to_string(i) +
                               ": name outside its string section or unterminated, skipped";
      ReportMessage(kMsgError, text.c_str());
      continue;
    }
    const char* pooled = m_StringTable->AllocString(*name);
    if (pooled == nullptr) return ReportError("m_StringTable->AllocMemory error!");
    // The scopes file copies of it; only the deferred globals keep one of their own.
    C_Symbol symbol;
    symbol.m_Name = pooled;
    symbol.m_Type = type;
    symbol.m_StorageClass = kStorageAbsolute;
    PlaceSymbol(symbol, *entry, i);
    if (const Status answer = EnterSymbol(symbol, *entry); answer != kOk) return answer;
  }
  return kOk;
}

void C_ElfLoader::PlaceSymbol(C_Symbol& symbol, const elf::Symbol& entry, uint32_t i) const {
  const uint16_t index = entry.sectionIndex;
  if (index == elf::kAbsoluteSection) {
    symbol.m_AddressLow = entry.value;
  } else if (IsSpecialSection(index)) {
    symbol.m_AddressLow = 0;
  } else if (index >= m_SectionOffsets.size()) {  // one entry per section header
    // The address stays unset: the low half is 0 like that of an undefined symbol.
    ReportMessage(kMsgErrorNumber, "symbol st_shndx out of range in symbol : ",
                  static_cast<int>(i));
  } else {
    symbol.m_AddressHigh = entry.value >> 16;
    symbol.m_AddressLow = entry.value & 0xFFFF;
  }
  symbol.m_MemSpace = SymbolMemSpace(index, symbol.m_AddressLow);
}

// Globals to every top-level scope (family 6: after the last section), locals to the
// code scopes of their module.
Status C_ElfLoader::EnterSymbol(const C_Symbol& symbol, const elf::Symbol& entry) {
  const uint8_t binding = entry.Binding();
  if (binding == kBindingGlobal) {
    if (IsFamily(6)) {
      auto deferred = std::unique_ptr<C_Symbol>(new (std::nothrow) C_Symbol(symbol));
      if (deferred == nullptr) return ReportError("new C_Symbol error!");
      m_DeferredGlobalSymbols.push_back(std::move(deferred));
    } else {
      m_ScopeTable->AddGlobalSymbol(symbol);
    }
    return kOk;
  }
  if (binding != kBindingLocal) return kOk;
  const uint16_t index = entry.sectionIndex;
  if (IsFamily(6) && index < m_SectionKinds.size() && m_SectionKinds[index] == kSectionC)
    return kOk;
  return AddLocalSymbol(symbol, entry.other);
}
