// The optional symbol file beside the object file ("dbi"): typed memory symbols, global
// or belonging to the code of one source file, added at the end of the section pass.
#include <memory>
#include <new>

#include "database/DBGInfoDB.h"
#include "ini/DbiSymbolFile.h"
#include "loader/ElfLoader.h"
#include "util/MessageReporter.h"

namespace {
constexpr uint16_t kStorageFrame = 8;
constexpr uint32_t kMemSpace = 0x10000000;
constexpr uint32_t kTypeFlags = DBGINFO_TYPE_UNSIGNED;
constexpr uint32_t kLastLineSearched = 999;

const char* TypeNameOf(uint32_t kind) {
  switch (kind) {
    case C_DbiSymbolFile::kKindByte:
      return "merge_byte";
    case C_DbiSymbolFile::kKindWord:
      return "merge_word";
    default:
      return "merge_dword";
  }
}
}  // namespace

// The symbol a line of the file declares, its name pooled; null when the pool is out.
std::unique_ptr<C_Symbol> C_ElfLoader::MakeIniSymbol(const DbiSymbol& declared) {
  const char* name = m_StringTable->AllocString(declared.name.c_str());
  if (name == nullptr) return nullptr;
  auto symbol = std::make_unique<C_Symbol>();
  symbol->m_Name = name;
  symbol->m_Type = m_TypeTable->FindType(TypeNameOf(declared.kind), kTypeFlags);
  symbol->m_StorageClass = kStorageFrame;
  symbol->m_MemSpace = kMemSpace;
  symbol->m_AddressHigh = declared.bank;
  symbol->m_AddressLow = declared.offset;
  return symbol;
}

// The code scopes of the module that holds the file's first line with an address.
const std::vector<C_Scope*>* C_ElfLoader::ModuleScopesOf(const DbiFile& file) const {
  uint32_t fileIndex = 0;
  if (m_SourceFileTable->GetFileIndex(file.name.c_str(), &fileIndex) != DBGINFO_FOUND)
    return nullptr;
  uint32_t bank = 0, offset = 0, size = 0;
  bool placed = false;
  for (uint32_t line = 1; line <= kLastLineSearched && !placed; ++line)
    placed = m_SourceLineTable->GetAddressByLine(fileIndex, line, &bank, &offset, &size) ==
             DBGINFO_FOUND;
  if (!placed) return nullptr;
  const I_Scope* scope = m_ScopeTable->FindScope(bank, offset);
  for (const auto& [module, scopes] : m_ModuleMap)
    for (const C_Scope* candidate : scopes)
      if (candidate == scope) return &scopes;
  return nullptr;
}

Status C_ElfLoader::ImportIniSymbols(const std::string& path) {
  C_DbiSymbolFile file;
  if (!file.Read(path)) return kOk;
  LoadReport& report = *m_LoadReport;
  report.symbolFile = C_DbiSymbolFile::PathFor(path);
  for (const DbiSymbol& declared : file.Globals()) {
    const auto symbol = MakeIniSymbol(declared);
    if (symbol == nullptr) continue;
    m_ScopeTable->AddGlobalSymbol(*symbol);
    ++report.symbolsImported;
  }
  for (const DbiFile& source : file.Files()) {
    const std::vector<C_Scope*>* scopes = ModuleScopesOf(source);
    if (scopes == nullptr) continue;
    for (const DbiSymbol& declared : source.symbols) {
      for (std::size_t j = 0; j < scopes->size(); ++j) {
        C_Scope* scope = (*scopes)[j];
        if (scope == nullptr) continue;
        auto symbol = MakeIniSymbol(declared);
        const uint16_t status =
            symbol != nullptr ? scope->InsertSymbol(symbol.get()) : C_DyLHashT::kInsertRefused;
        if (status == C_DyLHashT::kInsertFiled) symbol.release();
        if (status == C_DyLHashT::kInsertRefused) {
          ReportMessage(kMsgError, "Insert local symbol error!");
          WriteMessageLine("i = %d\n", static_cast<int>(j));
          return kFail;
        }
      }
      ++report.symbolsImported;
    }
  }
  return kOk;
}
