#include "database/Scope.h"

#include <string>

#include "database/ScopeTable.h"
#include "database/SymbolArena.h"
#include "util/Ascii.h"

namespace {
std::string Folded(const char* name, int32_t caseType) {
  return caseType == C_ScopeTable::kCaseUpper ? AsciiUpperCase(name) : AsciiLowerCase(name);
}

C_Symbol* FindInChain(C_Scope* from, const char* name) {
  for (C_Scope* scope = from; scope != nullptr; scope = scope->m_Parent)
    if (C_Symbol* symbol = scope->FindOwnSymbol(name)) return symbol;
  return nullptr;
}
}  // namespace

C_Scope::C_Scope(AddressPair begin, AddressPair end, uint16_t fileIndex, C_SymbolArena& arena)
    : m_Begin(begin),
      m_End(end),
      m_FileIndex(fileIndex),
      m_Arena(arena),
      m_Symbols(kSymbolTableSize, kSymbolLoadFactor, nullptr, &arena.Storage()) {}

I_Symbol* C_Scope::FindSymbol(const char* name) {
  if (name == nullptr) return nullptr;
  // The exact name through the whole chain first: an outer exact match wins over an
  // inner folded one.
  if (C_Symbol* symbol = FindInChain(this, name)) return symbol;
  const int32_t caseType = C_ScopeTable::CaseType();
  if (caseType != C_ScopeTable::kCaseUpper && caseType != C_ScopeTable::kCaseLower) return nullptr;
  return FindInChain(this, Folded(name, caseType).c_str());
}

uint32_t C_Scope::Contains(uint32_t bank, uint32_t offset) {
  const AddressPair address{bank, offset};
  return m_Begin <= address && address <= m_End ? 1 : 0;
}

uint16_t C_Scope::InsertSymbol(C_Symbol* symbol) {
  if (symbol == nullptr) return C_DyLHashT::kInsertRefused;
  const uint16_t status = InsertCopy(*symbol, C_SymbolTable::HashOf(symbol->m_Name));
  if (status == C_DyLHashT::kInsertFiled) delete symbol;
  return status;
}

uint16_t C_Scope::InsertCopy(const C_Symbol& symbol, uint32_t hash) {
  C_Symbol* copy = m_Arena.Copy(symbol);
  if (copy == nullptr) return C_DyLHashT::kInsertRefused;
  const uint16_t status = m_Symbols.InsertSymbol(copy, hash);
  if (status == C_DyLHashT::kInsertFiled)
    ++m_SymbolCount;
  else
    m_Arena.Unmake(copy);
  return status;
}
