#include "database/SymbolTable.h"

#include <cstdio>
#include <cstring>

#include "memory/ElfHash.h"

namespace {
// Type flag of unsigned types.
constexpr uint32_t kUnsignedFlag = 2;

const char* NameOf(const void* element) {
  const char* name = static_cast<const C_Symbol*>(element)->m_Name;
  return name != nullptr ? name : "";
}
}  // namespace

uint32_t C_SymbolTable::HashOf(const char* name) { return ElfHash(name != nullptr ? name : ""); }

uint32_t C_SymbolTable::Hash(const void* element) const { return ElfHash(NameOf(element)); }

bool C_SymbolTable::IsEqual(const void* stored, const void* key) const {
  return std::strcmp(NameOf(stored), NameOf(key)) == 0;
}

C_Symbol* C_SymbolTable::FindByName(const char* name) const {
  C_Symbol key;
  key.m_Name = name;
  return static_cast<C_Symbol*>(Find(&key));
}

void C_SymbolTable::Dump(const C_Symbol& symbol) {
  I_Type* type = symbol.m_Type;
  const char* typeName = type != nullptr && type->GetName() != nullptr ? type->GetName() : "";
  std::printf("Symbol Name:%s\n", symbol.m_Name != nullptr ? symbol.m_Name : "");
  if (type != nullptr && (type->GetFlags() & kUnsignedFlag) != 0)
    std::printf("Symbol Type: unsigned %s\n", typeName);
  else
    std::printf("Symbol Type:%s\n", typeName);
  std::printf("Symbol Address:%x:%x bitbegin: %d\n\n", symbol.m_AddressHigh, symbol.m_AddressLow,
              static_cast<int>(symbol.m_BitOffset));
}
